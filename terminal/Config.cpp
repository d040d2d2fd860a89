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

// The settings dialog as lines of text, row by row.
std::string Form(const core::DialogSettings& shown) {
    std::string out = "== Zindle ==\n";
    out += std::string("  ") + (shown.enabled ? "[x]" : "[ ]") + " Open MD files\n";
    out += "  --------\n";
    out += "  Show objects by:\n";
    for (int i = 0; i < 3; ++i) out += std::string("  ") + (shown.forName == i + 1 ? "(*) " : "( ) ") + kNameLabels[i] + "\n";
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
    if (wanted.Any()) {
        // The dialog opened on the stored settings, the wanted ones set in it, and confirmed.
        const core::PluginSettings stored = core::ReadPluginSettings(key);
        core::DialogSettings chosen = core::AsDialogShows(stored);
        if (wanted.enabled) chosen.enabled = *wanted.enabled;
        if (wanted.nameChoice) chosen.forName = *wanted.nameChoice + 1;
        core::WritePluginSettings(key, core::AsDialogStores(stored, chosen));
    }
    // What counts is what the plugin reads at its next start.
    const core::DialogSettings now = core::AsDialogShows(core::ReadPluginSettings(key));
    if ((wanted.enabled && now.enabled != *wanted.enabled) || (wanted.nameChoice && now.forName != *wanted.nameChoice + 1))
        throw Failure("the settings read back otherwise from the registry");
    WriteOut(Form(now));
    WriteOut(std::string("enabled: ") + (now.enabled ? "yes" : "no") +
             "\nnames: " + (now.forName >= 1 ? kNameChoices[now.forName - 1] : "(none chosen)") + "\n");
    return 0;
}

}  // namespace zhost
