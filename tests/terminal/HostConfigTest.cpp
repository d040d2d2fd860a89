// config: the settings shown and changed through the plugin's own dialog, kept in the registry
// under the host's branch, and what they do to the panel.
#include <windows.h>

#include "common/Win32Handles.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Runs the host program's config command against the registry and checks three things together:
// the exit status, the printed lines and the values left under rootKey_. Settings outlive a single
// Host call, so within a test each run starts from what the previous one stored. The tests of
// rejected and read-only runs therefore check that the key is absent before anything has written
// it. The panel test goes one step further and reads the stored settings back through ls.
class HostConfig : public HostProgramTest {
protected:
    // A value of the plugin's settings key; -1 when there is none.
    int Setting(const char* name) {
        // Opens the key for query only and never creates it, so a check cannot bring into being
        // the key that KeyExists looks for. A missing key, a missing value and a value longer than
        // four bytes all come back as -1, which matches none of the expected settings.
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
    // Compares whole lines, so "names: comment" is not satisfied by a longer line that merely
    // contains it.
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
