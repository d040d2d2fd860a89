// config: the plugin's two settings read and written in the registry as the plugin reads and
// writes them (core/Settings.h), shown as a text form of its settings dialog.
#include <algorithm>
#include <optional>

#include "core/Settings.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// The name choices in the order of the dialog's radio buttons: the first, third and second
// string of an object's record, stored as ForName 1, 2 and 3.
const char* const kNameChoices[] = {"identifier", "synonym", "comment"};
const char* const kNameLabels[] = {"Identifier", "Synonym", "Comment"};

struct Wanted {
    std::optional<bool> enabled;
    std::optional<int> nameChoice;  // index into kNameChoices
    bool Any() const { return enabled || nameChoice; }
};

// What the dialog shows for the settings: the check box on only for Enabled 1, and no radio
// button on for a ForName outside 1..3 (set by hand).
struct Shown {
    bool enabled = false;
    int nameChoice = -1;
};

Shown ShownFor(const core::PluginSettings& s) {
    Shown shown;
    shown.enabled = s.enabled == 1;
    if (s.forName >= 1 && s.forName <= 3) shown.nameChoice = s.forName - 1;
    return shown;
}

// The settings dialog as lines of text, row by row.
std::string Form(const Shown& shown) {
    std::string out = "== Zindle ==\n";
    out += std::string("  ") + (shown.enabled ? "[x]" : "[ ]") + " Open MD files\n";
    out += "  --------\n";
    out += "  Show objects by:\n";
    for (int i = 0; i < 3; ++i) out += std::string("  ") + (shown.nameChoice == i ? "(*) " : "( ) ") + kNameLabels[i] + "\n";
    out += "  --------\n";
    out += "  [ OK ]  [ Cancel ]\n";
    return out;
}

}  // namespace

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

    const std::string key = core::SettingsKeyName(options.rootKey.c_str());
    const core::PluginSettings before = core::ReadPluginSettings(key);
    if (wanted.Any()) {
        // As the dialog confirmed: both values stored, the check box's state and the chosen name
        // (the stored one when no button is on).
        core::PluginSettings next = before;
        next.enabled = wanted.enabled ? (*wanted.enabled ? 1 : 0) : (ShownFor(before).enabled ? 1 : 0);
        if (wanted.nameChoice) next.forName = *wanted.nameChoice + 1;
        core::WritePluginSettings(key, next);
        // What counts is what the plugin reads at its next start.
        const Shown now = ShownFor(core::ReadPluginSettings(key));
        if ((wanted.enabled && now.enabled != *wanted.enabled) || (wanted.nameChoice && now.nameChoice != *wanted.nameChoice))
            throw Failure("the settings read back otherwise from the registry");
    }
    const Shown now = ShownFor(core::ReadPluginSettings(key));
    WriteOut(Form(now));
    WriteOut(std::string("enabled: ") + (now.enabled ? "yes" : "no") +
             "\nnames: " + (now.nameChoice >= 0 ? kNameChoices[now.nameChoice] : "(none chosen)") + "\n");
    return 0;
}

}  // namespace zhost
