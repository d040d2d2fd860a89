// config: the plugin's settings dialog, opened through Configure as from the host's plugin
// configuration menu, shown as a text form and answered as a user would.
#include <algorithm>
#include <map>
#include <optional>

#include <windows.h>

#include "host/Text.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// The name choices in the order of the dialog's radio buttons: the first, third and second
// string of an object's record.
const char* const kNameChoices[] = {"identifier", "synonym", "comment"};

struct Wanted {
    std::optional<bool> enabled;
    std::optional<int> nameChoice;  // index into kNameChoices
    bool Any() const { return enabled || nameChoice; }
};

std::string ItemText(const FarDialogItem& item) {
    std::string oem(item.Data, strnlen(item.Data, sizeof item.Data));
    oem.erase(std::remove(oem.begin(), oem.end(), '&'), oem.end());  // hot-key marks
    return host::OemToUtf8(oem);
}

// The dialog as lines of text, row by row.
std::string Form(const FarDialogItem* items, int n) {
    std::map<int, std::vector<const FarDialogItem*>> rows;
    std::string title;
    for (int i = 0; i < n; ++i) {
        if (items[i].Type == DI_DOUBLEBOX)
            title = ItemText(items[i]);
        else
            rows[items[i].Y1].push_back(&items[i]);
    }
    std::string out = "== " + title + " ==\n";
    for (auto& [y, row] : rows) {
        std::string line;
        for (const FarDialogItem* item : row) {
            std::string text = ItemText(*item);
            std::string cell;
            switch (item->Type) {
                case DI_CHECKBOX: cell = std::string(item->Selected ? "[x] " : "[ ] ") + text; break;
                case DI_RADIOBUTTON: cell = std::string(item->Selected ? "(*) " : "( ) ") + text; break;
                case DI_BUTTON: cell = "[ " + text + " ]"; break;
                default: cell = (item->Flags & DIF_SEPARATOR) ? "--------" : text; break;
            }
            line += (line.empty() ? "" : "  ") + cell;
        }
        out += "  " + line + "\n";
    }
    return out;
}

struct Seen {
    bool shown = false;
    bool enabled = false;
    int nameChoice = -1;  // -1: no radio button on
    std::string form;
};

void Read(const FarDialogItem* items, int n, Seen& seen) {
    seen.shown = true;
    seen.form = Form(items, n);
    int radio = 0;
    for (int i = 0; i < n; ++i) {
        if (items[i].Type == DI_CHECKBOX) seen.enabled = items[i].Selected != 0;
        if (items[i].Type == DI_RADIOBUTTON) {
            if (items[i].Selected && radio < 3) seen.nameChoice = radio;
            ++radio;
        }
    }
}

// Opens the dialog once: records what it showed, makes the wanted changes, and closes it with the
// default button when there are any, else with Esc.
Seen RunDialog(const HostOptions& options, const Wanted& wanted, int& configureResult) {
    auto plugin = LoadPlugin(options);
    Seen seen;
    plugin->DialogHandler = [&](host::DialogCall&, FarDialogItem* items, int n) -> int {
        if (!items || n <= 0) return -1;
        Read(items, n, seen);
        if (!wanted.Any()) return -1;
        int radio = 0, confirm = -1;
        for (int i = 0; i < n; ++i) {
            FarDialogItem& item = items[i];
            if (item.Type == DI_CHECKBOX && wanted.enabled) item.Selected = *wanted.enabled ? 1 : 0;
            if (item.Type == DI_RADIOBUTTON) {
                if (wanted.nameChoice) item.Selected = radio == *wanted.nameChoice ? 1 : 0;
                ++radio;
            }
            if (item.Type == DI_BUTTON && item.DefaultButton && confirm < 0) confirm = i;
        }
        return confirm;
    };
    configureResult = plugin->Configure();
    plugin->Exit();
    return seen;
}

}  // namespace

std::optional<bool> PluginSwitchedOn(host::PluginHost& plugin) {
    Seen seen;
    auto before = plugin.DialogHandler;
    plugin.DialogHandler = [&](host::DialogCall&, FarDialogItem* items, int n) -> int {
        if (items && n > 0) Read(items, n, seen);
        return -1;  // Esc: nothing changes
    };
    plugin.Configure();
    plugin.DialogHandler = before;
    if (!seen.shown) return std::nullopt;
    return seen.enabled;
}

int Config(const HostOptions& options, const Args& args) {
    Wanted wanted;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--enable" || a == "--disable") {
            // Both at once would leave the result to their order: refused before anything is set.
            bool on = a == "--enable";
            if (wanted.enabled && *wanted.enabled != on)
                throw Failure("config: --enable and --disable contradict each other; nothing changed", 2);
            wanted.enabled = on;
        } else if (a == "--name-by" || a.rfind("--name-by=", 0) == 0) {
            std::string value = a == "--name-by" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(10);
            auto it = std::find(std::begin(kNameChoices), std::end(kNameChoices), value);
            if (it == std::end(kNameChoices)) throw Failure("config: --name-by takes identifier, comment or synonym", 2);
            int choice = static_cast<int>(it - std::begin(kNameChoices));
            if (wanted.nameChoice && *wanted.nameChoice != choice)
                throw Failure("config: --name-by is given twice with different names; nothing changed", 2);
            wanted.nameChoice = choice;
        } else {
            throw Failure("config: unknown argument " + a, 2);
        }
    }

    int result = 0;
    Seen before = RunDialog(options, wanted, result);
    if (!before.shown) throw Failure("the plugin showed no settings dialog");
    if (wanted.Any() && result != 1) throw Failure("the plugin did not take the new settings");
    // What counts is what the plugin finds at its next start.
    Seen now = wanted.Any() ? RunDialog(options, Wanted{}, result) : before;
    if (!now.shown) throw Failure("the plugin showed no settings dialog");
    if ((wanted.enabled && now.enabled != *wanted.enabled) ||
        (wanted.nameChoice && now.nameChoice != *wanted.nameChoice))
        throw Failure("the settings read back otherwise after a restart of the plugin");

    WriteOut(now.form);
    WriteOut(std::string("enabled: ") + (now.enabled ? "yes" : "no") +
             "\nnames: " + (now.nameChoice >= 0 ? kNameChoices[now.nameChoice] : "(none chosen)") + "\n");
    return 0;
}

}  // namespace zhost
