// The registry routines behind the settings, against Wine's registry.
#include <string>
#include <tuple>

#include "common/Win32Handles.h"
#include "shell/ModuleState.h"
#include "shell/Settings.h"
#include "tests/support/SpineFixture.h"

namespace {

using spine_testing::Dword;
using spine_testing::KeyExists;
using spine_testing::PutValue;

// Runs the settings routines against a root key of the test's own under HKEY_CURRENT_USER. The
// routines take their place in the registry from g_Module.SettingsKeyName, which
// FormSettingsKeyName must fill before any read or write. PutValue and KeyExists reach the
// registry by full key name, so a wrong key name in the routines shows up as a mismatch.
class SettingsRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing_support::UniqueRootKey();
        testing_support::DeleteRegistryTree(root_);
        // The reset comes before the key name is formed, as it would otherwise wipe the name.
        g_Module = ModuleState{};
        FormSettingsKeyName(root_.c_str());
    }
    void TearDown() override {
        // Deletes the whole tree under root_, so whatever a test writes has to lie below that key.
        testing_support::DeleteRegistryTree(root_);
        g_Module = ModuleState{};
    }
    std::string Key() const { return root_ + "\\Zindle"; }
    std::string root_;
};

TEST_F(SettingsRoutinesTest, TheKeyNameIsTheRootKeyAndZindle) {
    EXPECT_EQ(g_Module.SettingsKeyName, root_ + "\\Zindle");
    // 600 characters plus the 7 of "\Zindle" must come out as 607, with nothing cut off.
    std::string longRoot(600, 'r');
    FormSettingsKeyName(longRoot.c_str());
    EXPECT_EQ(g_Module.SettingsKeyName, longRoot + "\\Zindle");
}

TEST_F(SettingsRoutinesTest, ReadingAMissingKeyGivesTheDefaultAndCreatesNothing) {
    // The 55 must give way to 9: the default is stored even though the routine returns 0.
    DWORD value = 55;
    EXPECT_EQ(ReadDwordValue(HKEY_CURRENT_USER, "", "Enabled", &value, 9), 0);
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(GetDwordSetting(HKEY_CURRENT_USER, "", "ForName", 3), 3u);
    EXPECT_FALSE(KeyExists(root_));
}

TEST_F(SettingsRoutinesTest, OnlyValuesOfExactlyFourBytesAreRead) {
    // The size decides, not the type. Bytes 01 02 03 04 read low byte first as 0x04030201, and
    // "abc" with its terminator is also four bytes, 0x00636261. Any other size gives 0 and the
    // default 77.
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;
        int read;
        DWORD value;
    } cases[] = {
        {"dword", REG_DWORD, Dword(0x12345678), 1, 0x12345678},
        {"binary", REG_BINARY, std::string("\x01\x02\x03\x04", 4), 1, 0x04030201},
        {"string of 3 letters", REG_SZ, std::string("abc", 4), 1, 0x00636261},
        {"8 bytes", REG_BINARY, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0, 77},
        {"5 bytes", REG_BINARY, std::string("\x01\x02\x03\x04\x05", 5), 0, 77},
        {"3 bytes", REG_BINARY, std::string("\x01\x02\x03", 3), 0, 77},
        {"no bytes", REG_BINARY, std::string(), 0, 77},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PutValue(Key(), "Value", c.type, c.bytes)) << c.what;
        // A filler that no case expects. If three bytes were read straight into it, the result
        // would be 0xDD030201 and not 77.
        DWORD value = 0xDDDDDDDD;
        EXPECT_EQ(ReadDwordValue(HKEY_CURRENT_USER, "", "Value", &value, 77), c.read) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
    DWORD value = 0;
    EXPECT_EQ(ReadDwordValue(HKEY_CURRENT_USER, "", "Absent", &value, 77), 0);
    EXPECT_EQ(value, 77u);
}

TEST_F(SettingsRoutinesTest, WritingCreatesTheKeyWithAFourByteDword) {
    WriteDwordValue(HKEY_CURRENT_USER, "", "ForName", 3);
    // The second argument names a subkey of the settings key, and an empty one means the settings
    // key itself.
    WriteDwordValue(HKEY_CURRENT_USER, "Sub", "Enabled", 0);
    for (const auto& [key, name, want] : {std::make_tuple(Key(), "ForName", 3u),
                                          std::make_tuple(Key() + "\\Sub", "Enabled", 0u)}) {
        RegistryKey k;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, k.Receive()), ERROR_SUCCESS) << key;
        DWORD type = 0, data = 0xFFFF, size = 8;
        EXPECT_EQ(RegQueryValueExA(k.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(data, want);
    }
    DWORD value = 0;
    // The default 1 differs from the stored 3, so a 3 can only come from the registry.
    EXPECT_EQ(ReadDwordValue(HKEY_CURRENT_USER, "", "ForName", &value, 1), 1);
    EXPECT_EQ(value, 3u);
}

TEST_F(SettingsRoutinesTest, AVeryLongKeyIsWrittenAndReadWhole) {
    // Far beyond 80 characters, yet within what Wine's registry takes for a whole key path.
    std::string longRoot = root_ + "\\" + std::string(200 - root_.size(), 'a');
    // The padding brings the root to 201 characters whatever the length of root_, and the full key
    // to 208. It starts with root_, so TearDown removes it too.
    FormSettingsKeyName(longRoot.c_str());
    WriteDwordValue(HKEY_CURRENT_USER, "", "Enabled", 0);
    EXPECT_TRUE(KeyExists(longRoot + "\\Zindle"));
    // The default is 1, so 0 proves the stored value was found.
    EXPECT_EQ(GetDwordSetting(HKEY_CURRENT_USER, "", "Enabled", 1), 0u);
}

TEST_F(SettingsRoutinesTest, LoadingFillsBothSettingsWithDefaultsForWhatIsMissing) {
    LoadSettings();
    EXPECT_EQ(g_Module.Enabled, 1);
    EXPECT_EQ(g_Module.ForName, 1);
    EXPECT_FALSE(KeyExists(root_));

    ASSERT_TRUE(PutValue(Key(), "Enabled", REG_DWORD, Dword(0)));
    ASSERT_TRUE(PutValue(Key(), "ForName", REG_DWORD, Dword(3)));
    LoadSettings();
    EXPECT_EQ(g_Module.Enabled, 0);
    EXPECT_EQ(g_Module.ForName, 3);

    // Eight bytes are not a valid setting, so loading puts the default 1 in place of the 3 loaded
    // before.
    ASSERT_TRUE(PutValue(Key(), "ForName", REG_BINARY, std::string(8, '\x02')));
    LoadSettings();
    EXPECT_EQ(g_Module.ForName, 1);
}

}  // namespace
