// Form layouts and the metadata text as texts of the panel: "<form text> (диалог)" beside each
// form text that has a layout, "Метаданные" at the root, each the bytes after its stream's length
// prefix. Found by the host's find; read-only: a save into one is refused and changes nothing.
#include <string>
#include <vector>

#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/archive/PanelTree.h"
#include "tests/support/MdObjects.h"
#include "tests/support/MetadataTextBytes.h"

namespace {

using archive_testing::FileLabel;
using archive_testing::GatherTree;
using archive_testing::PanelFileTest;
using archive_testing::PanelTree;
using testing_support::AfterLengthPrefix;
using testing_support::MdPanelTest;
using testing_support::NamesOf;

const std::string kLayoutSuffix = " (диалог)";

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The file's bytes, read while the plugin holds it open.
std::string SharedBytes(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(cannot be read)";
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()))
        bytes = "(read short)";
    CloseHandle(h);
    return bytes;
}

// Stands in the text's folder, listed; the text's item.
const host::Item* GoToText(host::Panel& panel, const std::string& path) {
    const size_t cut = path.rfind('\\');
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut);
    if (panel.SetDirectory("\\" + folder, 0) != 1 || panel.List() != 1) return nullptr;
    return panel.Find(cut == std::string::npos ? path : path.substr(cut + 1));
}

class ReadOnlyTexts : public PanelFileTest {};

// The metadata text and one layout of each file: F4 extracts them read-only; a save of a
// changed file is refused with the warning, answers 0 and leaves the MD file byte-identical.
TEST_P(ReadOnlyTexts, F4ExtractsThemReadOnlyAndASaveIsRefusedChangingNothing) {
    const PanelTree tree = GatherTree(*panel_);
    ASSERT_TRUE(tree.problems.empty());
    std::string layoutPath;
    for (const auto& [path, text] : tree.texts) {
        if (EndsWith(testing_support::Utf8(path), kLayoutSuffix)) {
            layoutPath = path;
            break;
        }
    }
    ASSERT_FALSE(layoutPath.empty()) << "every file here has a form with a layout";
    for (const std::string& path : {host::Oem("Метаданные"), layoutPath}) {
        const std::string label = testing_support::Utf8(path);
        const host::Item* item = GoToText(*panel_, path);
        ASSERT_NE(item, nullptr) << label;
        const std::string before = SharedBytes(file_);
        host::Panel::EditResult edit = panel_->BeginEdit(*item);
        ASSERT_EQ(edit.getResult, 1) << label;
        const DWORD attributes = GetFileAttributesA(edit.file.c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << label;
        EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << label << ": the editor must warn before a change";
        std::string text;
        ASSERT_TRUE(host::ReadWholeFile(edit.file, text));
        EXPECT_TRUE(text == tree.texts.at(path)) << label;
        // The user goes on past the editor's warning and saves.
        ASSERT_TRUE(SetFileAttributesA(edit.file.c_str(), FILE_ATTRIBUTE_NORMAL));
        ASSERT_TRUE(host::WriteWholeFile(edit.file, text + "\r\n// изменено"));
        const size_t warnings = Warnings();
        EXPECT_EQ(panel_->EndEdit(edit), 0) << label;
        ASSERT_EQ(Warnings(), warnings + 1) << label;
        const auto& box = host_->Messages.back().items;
        ASSERT_GE(box.size(), 2u);
        EXPECT_NE(box[1].find("read-only in Zindle"), std::string::npos) << box[1];
        EXPECT_NE(box[1].find("the text was not saved"), std::string::npos) << box[1];
        EXPECT_FALSE(edit.file.empty()) << label << ": the host keeps the user's file";
        host::RemoveTree(edit.folder);
        EXPECT_TRUE(before == SharedBytes(file_)) << label << ": the refused save changed the MD file";
    }
}

// Every layout of the file beside its form text, and the metadata text at the root.
TEST_P(ReadOnlyTexts, EachLayoutStandsBesideItsFormTextAndTheRootHoldsTheMetadataText) {
    const PanelTree tree = GatherTree(*panel_);
    ASSERT_TRUE(tree.problems.empty());
    size_t layouts = 0;
    for (const auto& [path, text] : tree.texts) {
        const std::string utf8 = testing_support::Utf8(path);
        if (!EndsWith(utf8, kLayoutSuffix)) continue;
        ++layouts;
        const std::string form = host::Oem(utf8.substr(0, utf8.size() - kLayoutSuffix.size()));
        EXPECT_EQ(tree.texts.count(form), 1u) << utf8 << " has no form text beside it";
        EXPECT_EQ(text.compare(0, 10, "{\"Dialogs\""), 0) << utf8;
    }
    EXPECT_GT(layouts, 0u);
    ASSERT_EQ(tree.texts.count(host::Oem("Метаданные")), 1u);
    const std::string snapshot = scratch_.File("snapshot.md");
    ASSERT_TRUE(host::WriteWholeFile(snapshot, SharedBytes(file_)));
    std::string stream;
    ASSERT_TRUE(archive_testing::ReadStreamOfFile(snapshot, "Metadata/Main MetaData Stream", stream));
    EXPECT_TRUE(tree.texts.at(host::Oem("Метаданные")) == AfterLengthPrefix(stream));
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyTexts, ::testing::ValuesIn(archive_testing::kPanelFiles), FileLabel);

class LayoutTexts : public MdPanelTest {};

// A control's identifier that no module holds: find reaches it in the layout alone.
TEST_F(LayoutTexts, FindReachesAnIdentifierThatOnlyALayoutHolds) {
    host::MdConfig c = archive_testing::EveryKindWithTwins();
    c.documents[0].layout = "{\"Dialogs\",\r\n{\"Controls\",\r\n{\"КнопкаПровестиОсобо\",\"BUTTON\",\"#Провести()\"}}}";
    const std::string file = WriteFixture(c);
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const host::WalkReport report = panel->FindWalk(true);
    EXPECT_TRUE(report.problems.empty());
    std::vector<std::string> holding;
    for (const auto& text : report.texts) {
        EXPECT_EQ(text.result, 1) << testing_support::Utf8(text.path);
        if (text.bytes.find(host::Ansi("КнопкаПровестиОсобо")) != std::string::npos)
            holding.push_back(testing_support::Utf8(text.path));
    }
    EXPECT_EQ(holding, std::vector<std::string>{"Документы\\Приход\\Модуль формы (диалог)"});
    EXPECT_EQ(Warnings(), 0u);
}

// A workbook without a layout stream shows its form text alone.
TEST_F(LayoutTexts, AFormWithoutALayoutStreamHasNoLayoutItem) {
    host::MdConfig c = archive_testing::EveryKindWithTwins();
    c.containerStreams = false;  // no "Dialog Stream" in any workbook
    auto panel = OpenPanel(WriteFixture(c));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Документы"), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Приход"), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Модуль формы", "Модуль документа", "Описание"}));
}

}  // namespace
