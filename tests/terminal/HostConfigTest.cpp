// config: the settings shown as the plugin's dialog shows them and changed as it stores them,
// kept in the registry under the host's branch, and what they do to the panel.
#include <windows.h>

#include "common/Win32Handles.h"
#include "host/PluginHost.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

class HostConfig : public HostProgramTest {
protected:
    // A value of the plugin's settings key; -1 when there is none.
    int Setting(const char* name) {
        RegistryKey key;
        std::string path = rootKey_ + "\\Zindle";
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
            return -1;
        DWORD value = 0, size = sizeof value;
        LONG r = RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return r == ERROR_SUCCESS ? static_cast<int>(value) : -1;
    }
    bool KeyExists() {
        RegistryKey key;
        std::string path = rootKey_ + "\\Zindle";
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
            return false;
        return true;
    }
    // Stores the two values as given; -1: the value is not there.
    void Store(int enabled, int forName) {
        testing_support::DeleteRegistryTree(rootKey_);
        RegistryKey key;
        const std::string path = rootKey_ + "\\Zindle";
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        for (const auto& [name, value] : {std::pair<const char*, int>{"Enabled", enabled}, {"ForName", forName}}) {
            const DWORD v = static_cast<DWORD>(value);
            if (value >= 0) {
                ASSERT_EQ(RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v),
                          ERROR_SUCCESS);
            }
        }
    }
    // The plugin's own settings dialog, opened from the host's configuration menu on this
    // test's branch: what it shows (the check box, the radio button on: 0 for none), and, with a
    // choice given, that choice made and the dialog confirmed.
    struct Dialog {
        bool shown = false, enabled = false;
        int forName = 0;
    };
    Dialog PluginDialog(int chooseForName = 0) {
        host::PluginHost::Options o;
        o.pluginDir = testing_support::DistDir();
        o.rootKey = rootKey_;
        host::PluginHost plugin(o);
        EXPECT_TRUE(plugin.Loaded()) << plugin.Error();
        Dialog seen;
        plugin.DialogHandler = [&](host::DialogCall&, FarDialogItem* items, int n) -> int {
            seen.shown = true;
            int radio = 0, confirm = -1;
            for (int i = 0; i < n; ++i) {
                if (items[i].Type == DI_CHECKBOX) seen.enabled = items[i].Selected != 0;
                if (items[i].Type == DI_RADIOBUTTON) {
                    ++radio;
                    if (items[i].Selected) seen.forName = radio;
                    if (chooseForName) items[i].Selected = radio == chooseForName;
                }
                if (items[i].Type == DI_BUTTON && items[i].DefaultButton && confirm < 0) confirm = i;
            }
            return chooseForName ? confirm : -1;
        };
        plugin.Configure();
        plugin.Exit();
        return seen;
    }
    static bool Has(const Outcome& r, const std::string& line) {
        for (const auto& l : r.OutLines())
            if (l == line) return true;
        return false;
    }
};

TEST_F(HostConfig, ShowsTheDialogsStatesAndChangesNothing) {
    Outcome r = Host({"config"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "enabled: yes")) << r.out;
    EXPECT_TRUE(Has(r, "names: identifier")) << r.out;
    // The form: one check box, three radio buttons with the first chosen.
    EXPECT_NE(r.out.find("[x] "), std::string::npos) << r.out;
    // Only the order of the marks is checked here. If no "( ) " were printed, other would be npos
    // and the comparison would still hold; the search from other + 1 then wraps to 0, finds
    // nothing and fails the test.
    size_t first = r.out.find("(*) "), other = r.out.find("( ) ");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_LT(first, other);
    EXPECT_NE(r.out.find("( ) ", other + 1), std::string::npos) << r.out;
    // Showing the settings must not write the defaults down as a side effect.
    EXPECT_FALSE(KeyExists());
}

TEST_F(HostConfig, OptionsAreSetInTheDialogAndStored) {
    // The order of the cases matters, because each starts from the settings the one before left.
    // The first gives only --disable yet expects ForName 1, the default. The third gives only a
    // name and keeps Enabled at 1 from the second; the last keeps ForName at 1 from the fourth.
    struct Case {
        std::vector<std::string> options;
        int enabled, forName;
        const char* names;
    } cases[] = {
        {{"--disable"}, 0, 1, "identifier"},
        {{"--enable", "--name-by", "synonym"}, 1, 2, "synonym"},
        {{"--name-by=comment"}, 1, 3, "comment"},
        {{"--disable", "--name-by", "identifier"}, 0, 1, "identifier"},
        {{"--enable"}, 1, 1, "identifier"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> args = {"config"};
        args.insert(args.end(), k.options.begin(), k.options.end());
        Outcome r = Host(args);
        ASSERT_EQ(r.status, 0) << k.options[0] << ": " << r.err;
        EXPECT_EQ(Setting("Enabled"), k.enabled) << k.options[0];
        EXPECT_EQ(Setting("ForName"), k.forName) << k.options[0];
        EXPECT_TRUE(Has(r, std::string("enabled: ") + (k.enabled ? "yes" : "no"))) << r.out;
        EXPECT_TRUE(Has(r, std::string("names: ") + k.names)) << r.out;
    }
}

TEST_F(HostConfig, TheSettingsTakeEffectInThePanel) {
    std::string book = Utf8(Fixture(SmallConfig()));
    struct Case {
        const char* option;
        const char* value;
        const char* shown;  // the document's folder
    } cases[] = {
        {"--name-by", "synonym", "Счет на оплату"},
        {"--name-by", "comment", "Счет покупателю"},
        {"--name-by", "identifier", "Счет"},
    };
    // The section is asked for as "Документы" every time: the setting changes the name of the
    // document's folder, not of the section above it. The output is compared whole, so an
    // additional entry would fail too.
    for (const auto& k : cases) {
        ASSERT_EQ(Host({"config", k.option, k.value}).status, 0);
        Outcome r = Host({"ls", book, "Документы"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, DirLine(k.shown) + "\n") << k.value;
    }
    ASSERT_EQ(Host({"config", "--disable"}).status, 0);
    Outcome off = Host({"ls", book});
    EXPECT_EQ(off.status, 1);
    EXPECT_NE(off.err.find("switched off"), std::string::npos) << off.err;
    // Turning the plugin back on shows that the refusal came from the setting and not from the
    // file.
    ASSERT_EQ(Host({"config", "--enable"}).status, 0);
    EXPECT_EQ(Host({"ls", book}).status, 0);
}

// config shows what the plugin's settings dialog shows, and stores what it stores once
// confirmed, for every kind of stored value: none, each choice, and values set by hand that the
// dialog has no state for.
TEST_F(HostConfig, ShowsAndStoresWhatThePluginsOwnDialogDoes) {
    const char* const names[] = {"(none chosen)", "identifier", "synonym", "comment"};
    const char* const labels[] = {"", "Identifier", "Synonym", "Comment"};
    const struct {
        int enabled, forName;
    } stored[] = {{-1, -1}, {1, 1}, {0, 3}, {1, 2}, {2, 1}, {1, 7}, {0, 0}};
    for (const auto& k : stored) {
        const std::string what = std::to_string(k.enabled) + "/" + std::to_string(k.forName);
        Store(k.enabled, k.forName);
        const Dialog dialog = PluginDialog();
        ASSERT_TRUE(dialog.shown) << what;
        Outcome r = Host({"config"});
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_TRUE(Has(r, std::string("enabled: ") + (dialog.enabled ? "yes" : "no"))) << what << ": " << r.out;
        EXPECT_TRUE(Has(r, std::string("names: ") + names[dialog.forName])) << what << ": " << r.out;
        EXPECT_EQ(Has(r, "  [x] Open MD files"), dialog.enabled) << what << ": " << r.out;
        int on = 0;
        for (int i = 1; i <= 3; ++i)
            if (Has(r, std::string("  (*) ") + labels[i])) on = i;
        EXPECT_EQ(on, dialog.forName) << what << ": " << r.out;

        // A name chosen and confirmed: the plugin's dialog and config store the same two values.
        for (int choice = 1; choice <= 3; ++choice) {
            Store(k.enabled, k.forName);
            PluginDialog(choice);
            const int pluginEnabled = Setting("Enabled"), pluginForName = Setting("ForName");
            Store(k.enabled, k.forName);
            ASSERT_EQ(Host({"config", "--name-by", names[choice]}).status, 0) << what;
            EXPECT_EQ(Setting("Enabled"), pluginEnabled) << what << " " << names[choice];
            EXPECT_EQ(Setting("ForName"), pluginForName) << what << " " << names[choice];
        }
    }
}

TEST_F(HostConfig, BadOptionsAreUsageErrors) {
    // The vector type is spelled out for each element because a range-for cannot deduce it from
    // nested braces.
    for (std::vector<std::string> args : {std::vector<std::string>{"config", "--name-by", "title"},
                                          std::vector<std::string>{"config", "--name-by"},
                                          std::vector<std::string>{"config", "--on"},
                                          // Options that contradict each other: neither wins.
                                          std::vector<std::string>{"config", "--enable", "--disable"},
                                          std::vector<std::string>{"config", "--disable", "--name-by", "comment", "--enable"},
                                          std::vector<std::string>{"config", "--name-by", "comment", "--name-by=synonym"}}) {
        Outcome r = Host(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // One check after the loop covers all the runs: even the valid --name-by comment between two
    // contradicting options must not be stored.
    EXPECT_FALSE(KeyExists());
    // The same option twice is no contradiction.
    Outcome twice = Host({"config", "--disable", "--disable"});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(Setting("Enabled"), 0);
}

}  // namespace
}  // namespace host_program
