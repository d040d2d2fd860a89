// Damaged MD files through the plugin: the file is accepted (its header says compound file),
// but the listing refuses it with a warning, at once, without handing it to the platform's
// storage, which would spin for good on a cycle; the file stays as it was. Files the plugin
// itself has saved into pass the same check.
#include "mdfile/storage/CompoundCheck.h"
#include "tests/storage/CompoundDamage.h"
#include "tests/support/MdPanelTest.h"

namespace {

using testing_support::CompoundImage;
using testing_support::Damage;
using testing_support::EnterFolder;
using testing_support::ItemNamed;
using testing_support::MdPanelTest;
using testing_support::ReadBytes;

const std::vector<std::string> kDamagedWarning = {"MD File", "The MD file is damaged.", "Continue"};

class DamagedFile : public MdPanelTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, ListingIsRefusedWithTheWarningAndTheFileStaysAsItWas) {
    const std::string path = WriteFixture(testing_support::DamageFixture());
    CompoundImage image(ReadBytes(path));
    ASSERT_TRUE(GetParam().apply(image));
    ASSERT_TRUE(testing_support::WriteBytes(path, image.Bytes()));

    auto panel = host_->OpenFile(path);
    if (!panel) {
        // Declined at the offer: only a header that says it is no compound file.
        EXPECT_STREQ(GetParam().fault, "BadSignature");
        EXPECT_EQ(Warnings(), 0u);
        return;
    }
    EXPECT_EQ(panel->List(), 0);
    EXPECT_TRUE(panel->Items().empty());
    ASSERT_EQ(Warnings(), 1u);
    EXPECT_EQ(host_->Messages[0].flags, FMSG_WARNING);
    EXPECT_EQ(host_->Messages[0].items, kDamagedWarning);
    // Each attempt is refused again.
    EXPECT_EQ(panel->List(), 0);
    EXPECT_EQ(Warnings(), 2u);
    panel.reset();
    EXPECT_EQ(ReadBytes(path), image.Bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(testing_support::Damages()),
                         [](const auto& info) { return std::string(info.param.what); });

class SavedFile : public MdPanelTest {
protected:
    void Save(host::Panel& panel, const char* name, const std::string& text) {
        const host::Item* item = ItemNamed(panel, name);
        ASSERT_NE(item, nullptr) << name;
        auto edit = panel.BeginEdit(*item);
        ASSERT_EQ(edit.getResult, 1) << name;
        ASSERT_TRUE(host::WriteWholeFile(edit.file, text));
        ASSERT_EQ(panel.EndEdit(edit), 1) << name;
    }
};

// A save that moves a text out of the mini stream into sectors of its own, and one that moves a
// text back: the platform rewrites chains and the directory, and the file still passes.
TEST_F(SavedFile, PassesTheCheckAfterTextsChangeSize) {
    const std::string path = WriteFixture(testing_support::DamageFixture());
    std::string big;
    for (uint32_t i = 0, x = 7; i < 30000; ++i) big += static_cast<char>('A' + ((x = x * 69069u + 1) >> 24) % 26);
    {
        auto panel = OpenPanel(path);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->List(), 1);
        Save(*panel, "Глобальный модуль", big);
        ASSERT_EQ(EnterFolder(*panel, "Документы"), 1);
        ASSERT_EQ(EnterFolder(*panel, "Накладная"), 1);
        Save(*panel, "Модуль формы", "// коротко");
        Save(*panel, "Модуль документа", "");
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(CompoundFaultName(CheckCompoundBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
              std::string("None"));
    auto panel = OpenPanel(path);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
