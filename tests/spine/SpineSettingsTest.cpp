// The settings as the DLL reads them from Wine's registry when the host starts it: the key
// under the host's branch, the values' sizes and types, and that reading writes nothing.
#include <string>

#include "tests/support/SpineFixture.h"

namespace {

using spine_testing::Dword;
using spine_testing::KeyExists;
using spine_testing::MakeCompoundFile;
using spine_testing::OfferTest;
using spine_testing::PutValue;

class SettingsTest : public OfferTest {
protected:
    void SetUp() override {
        OfferTest::SetUp();
        ASSERT_TRUE(MakeCompoundFile(scratch_.File("BOOK.MD")));
    }
    std::string Key() const { return rootKey_ + "\\Zindle"; }
    // Starts the plugin again, so that it reads the registry, and offers BOOK.MD.
    bool AcceptsAfterStart() {
        RestartPlugin();
        return Accepts(scratch_.File("BOOK.MD"), scratch_.Path());
    }
};

TEST_F(SettingsTest, WithoutTheKeyFilesAreAcceptedAndNothingIsWritten) {
    ASSERT_FALSE(KeyExists(rootKey_));
    EXPECT_TRUE(AcceptsAfterStart());
    EXPECT_FALSE(KeyExists(rootKey_));

    // The host's branch exists, the plugin's key below it does not: still nothing written.
    ASSERT_TRUE(PutValue(rootKey_, "Other", REG_DWORD, Dword(7)));
    EXPECT_TRUE(AcceptsAfterStart());
    EXPECT_FALSE(KeyExists(Key()));
    EXPECT_TRUE(host_->Messages.empty());
}

// Enabled decides acceptance: only a value read as 0 refuses.
TEST_F(SettingsTest, EnabledIsReadFromAnyValueOfExactlyFourBytes) {
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"dword 0", REG_DWORD, Dword(0), false},
        {"dword 1", REG_DWORD, Dword(1), true},
        {"dword 2", REG_DWORD, Dword(2), true},
        {"dword -1", REG_DWORD, Dword(0xFFFFFFFF), true},
        {"dword 0x80000000", REG_DWORD, Dword(0x80000000), true},
        {"binary 00 00 00 00", REG_BINARY, Dword(0), false},
        {"binary 00 01 00 00", REG_BINARY, Dword(0x100), true},
        {"big-endian dword 0", REG_DWORD_BIG_ENDIAN, Dword(0), false},
        // Any other length counts as missing, and the default 1 holds.
        {"binary of 8 zero bytes", REG_BINARY, std::string(8, '\0'), true},
        {"qword 0", REG_QWORD, std::string(8, '\0'), true},
        {"binary of 3 zero bytes", REG_BINARY, std::string(3, '\0'), true},
        {"binary of 2 zero bytes", REG_BINARY, std::string(2, '\0'), true},
        {"empty binary", REG_BINARY, std::string(), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PutValue(Key(), "Enabled", c.type, c.bytes)) << c.what;
        EXPECT_EQ(AcceptsAfterStart(), c.accepted) << c.what;
    }
    EXPECT_TRUE(host_->Messages.empty());
}

// Only <RootKey>\Zindle under HKEY_CURRENT_USER is read.
TEST_F(SettingsTest, TheKeyIsTheHostBranchWithZindleBelowIt) {
    const std::string elsewhere[] = {rootKey_, Key() + "\\Zindle", Key() + "\\Sub", rootKey_ + "\\Zindle2"};
    for (const auto& key : elsewhere) ASSERT_TRUE(PutValue(key, "Enabled", REG_DWORD, Dword(0))) << key;
    EXPECT_TRUE(AcceptsAfterStart());

    ASSERT_TRUE(PutValue(rootKey_ + "\\ZINDLE", "Enabled", REG_DWORD, Dword(0)));  // registry names have no case
    EXPECT_FALSE(AcceptsAfterStart());
}

// A branch longer than any fixed key buffer is used whole.
TEST_F(SettingsTest, AVeryLongRootKeyIsHeldWhole) {
    // Far beyond 80 characters, yet within what Wine's registry takes for a whole key path.
    std::string longRoot = rootKey_ + "\\" + std::string(200 - rootKey_.size(), 'a');
    ASSERT_TRUE(PutValue(longRoot + "\\Zindle", "Enabled", REG_DWORD, Dword(0)));
    // Where a key name cut to 79 characters would lead.
    std::string cut = longRoot.substr(0, 79);
    ASSERT_TRUE(PutValue(cut + "\\Zindle", "Enabled", REG_DWORD, Dword(1)));
    auto options = DefaultOptions();
    options.pluginDir = PluginFolder();
    options.rootKey = longRoot;
    Restart(options);
    EXPECT_FALSE(Accepts(scratch_.File("BOOK.MD"), scratch_.Path()));
    testing_support::DeleteRegistryTree(cut);
}

// The settings are read when the host hands over its services, and only then.
TEST_F(SettingsTest, AChangeInTheRegistryCountsFromTheNextStart) {
    ASSERT_TRUE(PutValue(Key(), "Enabled", REG_DWORD, Dword(0)));
    EXPECT_FALSE(AcceptsAfterStart());
    ASSERT_TRUE(PutValue(Key(), "Enabled", REG_DWORD, Dword(1)));
    EXPECT_FALSE(Accepts(scratch_.File("BOOK.MD"), scratch_.Path()));
    EXPECT_TRUE(AcceptsAfterStart());
}

}  // namespace
