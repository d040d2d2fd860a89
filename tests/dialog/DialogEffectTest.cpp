// What a confirmed settings dialog changes at once, with an MD file open or offered next: the
// name an object's folder shows, and whether files are accepted at all.
#include <memory>
#include <string>

#include "host/Text.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using host::DialogAnswer;
using testing_support::PluginTest;

constexpr int kEnabledItem = 2;
constexpr int kConfirmItem = 8;

class DialogEffect : public PluginTest {
protected:
    // One document whose three name strings differ.
    std::string WriteBook() {
        host::MdConfig config;
        host::MdObject doc;
        doc.id = 31;
        doc.names[0] = "Invoice";
        doc.names[1] = u8"Счет покупателю";
        doc.names[2] = "Sales side";
        doc.module = "Procedure Post()\r\nEndProcedure\r\n";
        config.documents.push_back(doc);
        std::string path = scratch_.File("BOOK.MD");
        EXPECT_TRUE(host::WriteMdFile(config, path));
        return path;
    }

    int Confirm(std::vector<std::pair<int, int>> changes) {
        host_->DialogAnswers.push_back({std::move(changes), kConfirmItem});
        return host_->Configure();
    }
};

TEST_F(DialogEffect, TheChosenNameShowsAtTheNextCategoryListOfAnOpenPanel) {
    std::unique_ptr<host::Panel> panel = host_->OpenFile(WriteBook());
    ASSERT_TRUE(panel);
    ASSERT_GT(panel->List(), 0);
    ASSERT_EQ(panel->Enter(host::Oem(u8"Документы")), 1);
    ASSERT_EQ(panel->Items().size(), 1u);
    EXPECT_EQ(panel->Items()[0].name, "Invoice");

    // Radio items 4, 5, 6 choose the first, third and second name string.
    const struct {
        int radioItem;
        std::string shown;
    } choices[] = {{5, "Sales side"}, {6, host::Oem(u8"Счет покупателю")}, {4, "Invoice"}};
    for (const auto& c : choices) {
        ASSERT_EQ(Confirm({{c.radioItem, 1}}), 1);
        ASSERT_GT(panel->List(), 0);
        ASSERT_EQ(panel->Items().size(), 1u);
        EXPECT_EQ(panel->Items()[0].name, c.shown) << "radio item " << c.radioItem;
        EXPECT_EQ(panel->Items()[0].raw.PackSizeHigh, 31u);
    }
}

TEST_F(DialogEffect, ClearingTheCheckBoxRefusesTheNextFileAndSettingItAcceptsAgain) {
    std::string book = WriteBook();
    std::unique_ptr<host::Panel> open = host_->OpenFile(book);
    ASSERT_TRUE(open) << "a file must be accepted before the setting changes";

    ASSERT_EQ(Confirm({{kEnabledItem, 0}}), 1);
    EXPECT_FALSE(host_->OpenFile(book));
    // A panel opened before stays usable.
    EXPECT_GT(open->List(), 0);

    ASSERT_EQ(Confirm({{kEnabledItem, 1}}), 1);
    EXPECT_TRUE(host_->OpenFile(book));
}

}  // namespace
