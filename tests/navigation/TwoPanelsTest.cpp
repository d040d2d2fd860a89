// Two panels of the plugin in one host, as the file manager shows them side by side: MD files of
// one name in two folders, the settings dialog between two openings, one file in both panels,
// and what each panel is told of itself.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Win32Handles.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::PluginTest;

constexpr int kConfirmItem = 8;  // the settings dialog's OK

std::string MetadataText() {
    return "{\r\n"
           "{\"MainDataContDef\",\"45\",\"10011\",\"7120\"},\r\n"
           "{\"TaskItem\",\r\n"
           "{\"1\",\"Two\",\"\",\"\",\"\",\"1\",\"0\",\"0\",\"1\",\"0\"}},\r\n"
           "{\"SbCnts\"},\r\n"
           "{\"Documents\",\r\n"
           "{\"27\",\"Invoice\",\"\",\"\",\"5\",\"0\",\r\n{\"Head Fields\"},\r\n{\"Table Fields\"}}},\r\n"
           "{\"Journalisters\"},\r\n"
           "{\"ReportList\"},\r\n"
           "{\"CJ\"},\r\n"
           "{\"Algorithms\"},\r\n"
           "{\"CalcVars\"},\r\n"
           "{\"CRC\",\"1\"}}";
}

// An MD file whose global module is `global`: the root's listing tells the files apart.
bool WriteFile(const std::string& path, const std::string& global) {
    host::CompoundFileWriter w;
    w.Stream("Metadata/Main MetaData Stream", host::MetadataStream(MetadataText()));
    w.Stream("TypedText/ModuleText_Number1/MD Programm text", host::RawDeflate(global));
    w.Stream("Document/Document_Number27/WorkBook/MD Programm text", host::RawDeflate("// form"));
    return w.Write(path);
}

// The length of the one text of the root's listing (the global module).
uint32_t GlobalModuleLength(const host::Panel& panel) {
    for (const host::Item& item : panel.Items()) {
        if (!item.IsFolder()) return item.Size();
    }
    return 0;
}

class TwoPanels : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        folderA_ = scratch_.File("a");
        folderB_ = scratch_.File("b");
        ASSERT_TRUE(CreateDirectoryA(folderA_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folderB_.c_str(), nullptr));
        fileA_ = host::JoinPath(folderA_, "1CV7.MD");
        fileB_ = host::JoinPath(folderB_, "1CV7.MD");
        ASSERT_TRUE(WriteFile(fileA_, "// a"));
        ASSERT_TRUE(WriteFile(fileB_, "// the other file"));
    }
    std::vector<std::string> LinesSince(size_t mark) const {
        std::vector<std::string> lines;
        for (size_t i = mark; i < host_->Messages.size(); ++i) {
            const auto& items = host_->Messages[i].items;
            std::string said;
            for (size_t k = 0; k + 1 < items.size(); ++k) said += (k ? (k == 1 ? ": " : " ") : "") + items[k];
            lines.push_back(said);
        }
        return lines;
    }
    std::string folderA_, folderB_, fileA_, fileB_;
};

// Seen in the file manager: right panel on b/1CV7.MD, left on a/1CV7.MD left by ".." at its
// root, the settings dialog confirmed: the host updates the open panel with b's folder current,
// and offers a/1CV7.MD by its full name without making a's folder current.
// The file offered is the one opened, not the one of that name in the current directory.
TEST_F(TwoPanels, AFileOfferedAfterTheSettingsDialogIsTheOneNamedNotTheOneInTheCurrentFolder) {
    auto right = host_->OpenFile(fileB_);
    ASSERT_TRUE(right);
    ASSERT_EQ(right->List(), 1);
    const uint32_t lengthB = GlobalModuleLength(*right);
    {
        auto left = host_->OpenFile(fileA_);
        ASSERT_TRUE(left);
        ASSERT_EQ(left->List(), 1);
        EXPECT_FALSE(left->Up());  // ".." at the root closes the panel
    }
    host_->DialogAnswers.push_back({{}, kConfirmItem});
    ASSERT_EQ(host_->Configure(), 1);
    ASSERT_EQ(right->List(), 1);
    // The listings open the file by its full path and leave the current folder alone: here it
    // is b's as the host left it.
    ASSERT_TRUE(SetCurrentDirectoryA(folderB_.c_str()));

    const size_t mark = host_->Messages.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto left = host_->OpenFileWhereverCurrent(fileA_);
        ASSERT_TRUE(left) << attempt;
        EXPECT_EQ(left->List(), 1) << attempt;
        EXPECT_EQ(GlobalModuleLength(*left), 4u) << attempt;  // "// a"
        EXPECT_EQ(left->CurDir(), "");
        left->Close();
    }
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});
    // The other panel still shows its own file.
    ASSERT_EQ(right->List(), 1);
    EXPECT_EQ(GlobalModuleLength(*right), lengthB);
}

// A bare name is still looked for in the current directory; a name whose folder is not there
// names no file.
TEST_F(TwoPanels, ABareNameIsLookedForInTheCurrentFolderAndAMissingFolderNamesNoFile) {
    ASSERT_TRUE(SetCurrentDirectoryA(folderA_.c_str()));
    auto bare = host_->OpenFileWhereverCurrent("1CV7.MD");
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->List(), 1);
    EXPECT_EQ(GlobalModuleLength(*bare), 4u);
    bare->Close();
    ASSERT_TRUE(SetCurrentDirectoryA(folderA_.c_str()));
    EXPECT_FALSE(host_->OpenFileWhereverCurrent(scratch_.File("nowhere\\1CV7.MD")));
    EXPECT_EQ(host::CurrentDirectory(), folderA_);  // an offer leaves it as it was
}

// One file in both panels: no panel holds the file between the host's calls, so both list it
// (the other panel's "in use" box is left for a panel caught holding it for a save). A file
// held by another program is still said to be, and is listed once let go.
TEST_F(TwoPanels, OneFileInBothPanelsIsListedByBothAndAnotherProgramsHoldIsSaidSo) {
    auto first = host_->OpenFile(fileA_);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->List(), 1);
    auto second = host_->OpenFile(fileA_);
    ASSERT_TRUE(second);
    size_t mark = host_->Messages.size();
    EXPECT_EQ(second->List(), 1);
    EXPECT_EQ(GlobalModuleLength(*second), 4u);
    EXPECT_EQ(first->List(), 1);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});

    auto third = host_->OpenFile(fileB_);
    ASSERT_TRUE(third);
    {
        const FileHandle other(
            CreateFileA(fileB_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(other.Valid());
        mark = host_->Messages.size();
        EXPECT_EQ(third->List(), 0);
        EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"MD File: The MD file is in use by another program."});
    }
    mark = host_->Messages.size();
    EXPECT_EQ(third->List(), 1);
    EXPECT_EQ(GlobalModuleLength(*third), 17u);  // "// the other file"
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});
}

// One file in both panels and a text stored in one: the other panel's item, listed before the
// store, still carries the text's old packed size, and names the text by its folder and name
// all the same. F3 and F4 there show the text as stored, without a word and without listing
// the panel again (before, both did nothing until Ctrl+R).
TEST_F(TwoPanels, ATextStoredInOnePanelIsViewedAndEditedInTheOtherAsStored) {
    auto first = host_->OpenFile(fileA_);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->List(), 1);
    auto second = host_->OpenFile(fileA_);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->List(), 1);
    auto textOf = [](const host::Panel& panel) {
        for (const host::Item& item : panel.Items()) {
            if (!item.IsFolder()) return item;
        }
        return host::Item{};
    };
    const host::Item listed = textOf(*second);
    ASSERT_FALSE(listed.name.empty());

    const std::string stored = "// a, stored by the first panel with a text of another length\r\n";
    host::Panel::EditResult edit = first->BeginEdit(textOf(*first));
    ASSERT_EQ(edit.getResult, 1);
    ASSERT_TRUE(host::WriteWholeFile(edit.file, stored));
    ASSERT_EQ(first->EndEdit(edit), 1);
    ASSERT_NE(textOf(*first).PackedSize(), listed.PackedSize());

    const size_t mark = host_->Messages.size();
    for (const int mode : {host::kViewMode, host::kQuickViewMode, host::kFindFileMode, host::kEditMode}) {
        host::Panel::EditResult got = second->Extract(listed, mode);
        EXPECT_EQ(got.getResult, 1) << mode;
        std::string bytes;
        EXPECT_TRUE(host::ReadWholeFile(got.file, bytes)) << mode;
        EXPECT_EQ(bytes, stored) << mode;
        host::RemoveTree(got.folder);
    }
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});
}

// What GetOpenPluginInfo hands over is the panel's own: the host reads one panel's title and key
// bar after it has asked the other panel for its own.
TEST_F(TwoPanels, EachPanelKeepsItsOwnTitleAndKeyBar) {
    auto left = host_->OpenFile(fileA_);
    auto right = host_->OpenFile(fileB_);
    ASSERT_TRUE(left && right);
    ASSERT_EQ(left->List(), 1);
    ASSERT_EQ(right->List(), 1);
    const std::string documents = host::Oem("Документы");
    ASSERT_EQ(left->Enter(documents), 1);
    const OpenPluginInfo leftInfo = left->Info();
    const OpenPluginInfo rightInfo = right->Info();
    ASSERT_NE(leftInfo.PanelTitle, nullptr);
    ASSERT_NE(rightInfo.PanelTitle, nullptr);
    EXPECT_EQ(std::string(leftInfo.PanelTitle), " MD:a\\1CV7.MD\\" + documents + " ");
    EXPECT_EQ(std::string(rightInfo.PanelTitle), " MD:b\\1CV7.MD ");
    EXPECT_NE(leftInfo.KeyBar, rightInfo.KeyBar);
    // Closing one leaves the other's as it was told.
    left->Close();
    EXPECT_EQ(std::string(rightInfo.PanelTitle), " MD:b\\1CV7.MD ");
    ASSERT_NE(rightInfo.KeyBar, nullptr);
    ASSERT_NE(rightInfo.KeyBar->Titles[3], nullptr);
    EXPECT_STRNE(rightInfo.KeyBar->Titles[3], "");
}

}  // namespace
