// Panel navigation through the plugin's exports: SetDirectory finds the folder by its name among
// the items of the folder it stands in (the host's cursor decides nothing), keeps the path text
// and a stack of the folders entered; GetOpenPluginInfo describes the panel. Which folder the
// instance stands in is seen from what the next listing shows.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::PluginTest;

const std::string kLongName(127, 'L');  // the longest name an object's record holds

// Three documents whose form modules are as long as their ids, so that an object's listing
// tells which object it is; one has the longest name a record holds. Every other category
// is empty; the root holds a global module.
std::string MetadataText() {
    auto document = [](const char* id, const std::string& name) {
        return "{\"" + std::string(id) + "\",\"" + name + "\",\"\",\"\",\"5\",\"0\",\r\n{\"Head Fields\"},\r\n{\"Table Fields\"}}";
    };
    return "{\r\n"
           "{\"MainDataContDef\",\"45\",\"10011\",\"7120\"},\r\n"
           "{\"TaskItem\",\r\n"
           "{\"1\",\"Nav\",\"\",\"\",\"\",\"1\",\"0\",\"0\",\"1\",\"0\"}},\r\n"
           "{\"SbCnts\"},\r\n"
           "{\"Documents\",\r\n" +
           document("27", "Invoice") + ",\r\n" + document("36", "Receipt") + ",\r\n" + document("45", kLongName) +
           "},\r\n"
           "{\"Journalisters\"},\r\n"
           "{\"ReportList\"},\r\n"
           "{\"CJ\"},\r\n"
           "{\"Algorithms\"},\r\n"
           "{\"CalcVars\"},\r\n"
           "{\"CRC\",\"1\"}}";
}

constexpr uintptr_t kDocumentsLevel = 3;
constexpr uintptr_t kDocumentLevel = 11;

bool WriteNavigationFile(const std::string& path) {
    host::CompoundFileWriter w;
    w.Stream("Metadata/Main MetaData Stream", host::MetadataStream(MetadataText()));
    w.Stream("TypedText/ModuleText_Number1/MD Programm text", host::RawDeflate("// global"));
    for (int id : {27, 36, 45}) {
        w.Stream("Document/Document_Number" + std::to_string(id) + "/WorkBook/MD Programm text",
                 host::RawDeflate(std::string(static_cast<size_t>(id), 'i')));
    }
    return w.Write(path);
}

// (UserData, PackSizeHigh) of each folder item, in panel order.
std::vector<std::pair<uintptr_t, uint32_t>> Folders(const host::Panel& panel) {
    std::vector<std::pair<uintptr_t, uint32_t>> out;
    for (const host::Item& item : panel.Items()) {
        if (item.IsFolder()) out.emplace_back(item.raw.UserData, item.raw.PackSizeHigh);
    }
    return out;
}

std::vector<uint32_t> FileSizes(const host::Panel& panel) {
    std::vector<uint32_t> out;
    for (const host::Item& item : panel.Items()) {
        if (!item.IsFolder()) out.push_back(item.Size());
    }
    return out;
}

// The cursor position of an item: its index in [".."] + the items; -1 when absent.
int CursorOn(const host::Panel& panel, const std::string& name) {
    const auto& items = panel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i) + 1;
    }
    return -1;
}

const std::string kDocuments = host::Oem("Документы");
const std::string kGlobalModule = host::Oem("Глобальный модуль");

class Navigation : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        file_ = scratch_.File("NAV.MD");
        ASSERT_TRUE(WriteNavigationFile(file_));
        panel_ = host_->OpenFile(file_);
        ASSERT_TRUE(panel_) << "the plugin declined the file";
    }
    void TearDown() override {
        panel_.reset();
        PluginTest::TearDown();
    }

    // Which folder the next listing shows: "root", "docs", or the id of the document.
    std::string Where() {
        if (panel_->List() != 1) return "nothing listed";
        const auto folders = Folders(*panel_);
        if (panel_->Find(kDocuments) && panel_->Find(kGlobalModule)) return "root";
        if (folders.size() == 3 && folders[0] == std::make_pair(kDocumentLevel, 27u)) return "docs";
        const auto sizes = FileSizes(*panel_);
        if (folders.empty() && sizes.size() == 1) return std::to_string(sizes[0]);
        return "something else";
    }

    std::string file_;
    std::unique_ptr<host::Panel> panel_;
};

TEST_F(Navigation, ANameLeadsToTheFolderOfThatNameWhereverTheCursorStands) {
    ASSERT_EQ(Where(), "root");
    // The cursor on the host's "..", on the global module, on the documents themselves.
    const int cursors[] = {0, CursorOn(*panel_, kGlobalModule), CursorOn(*panel_, kDocuments)};
    for (int cursor : cursors) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        ASSERT_EQ(Where(), "root");
        EXPECT_EQ(panel_->SetDirectory(kDocuments, cursor), 1) << cursor;
        EXPECT_EQ(panel_->CurDir(), kDocuments);
        EXPECT_EQ(Where(), "docs");
        // The cursor on the receipt, the name the invoice's: the invoice is entered.
        EXPECT_EQ(panel_->SetDirectory("Invoice", CursorOn(*panel_, "Receipt")), 1);
        EXPECT_EQ(Where(), "27");
        EXPECT_EQ(panel_->CurDir(), kDocuments + "\\Invoice");
    }
    // A name typed in another case finds the folder; the path shows the name as listed.
    ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
    EXPECT_EQ(panel_->SetDirectory(host::Oem("ДОКУМЕНТЫ\\receipt"), 0), 1);
    EXPECT_EQ(panel_->CurDir(), kDocuments + "\\Receipt");
    EXPECT_EQ(Where(), "36");
}

TEST_F(Navigation, DotDotClimbsToTheTopAndRefusesToGoHigher) {
    ASSERT_EQ(panel_->SetDirectory(kDocuments + "\\Invoice", 0), 1);
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_EQ(Where(), "docs");
    EXPECT_EQ(panel_->CurDir(), kDocuments);
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_EQ(Where(), "root");
    EXPECT_EQ(panel_->CurDir(), "");
    EXPECT_EQ(panel_->SetDirectory("..", 0), 0);
    EXPECT_EQ(Where(), "root");
    EXPECT_EQ(panel_->CurDir(), "");
}

TEST_F(Navigation, ANameTheFolderDoesNotHoldChangesNothing) {
    ASSERT_EQ(panel_->SetDirectory(kDocuments, 0), 1);
    ASSERT_EQ(Where(), "docs");
    const std::string names[] = {
        "Somewhere",
        "Invoice\\Nothing",           // the first step exists, the second does not
        "..\\..\\" + kDocuments,      // above the root
        "\\Somewhere\\Invoice",
        host::Oem("Справочники\\Invoice"),  // a folder of the root, but not this one's
    };
    for (const std::string& name : names) {
        for (int cursor : {-1, 0, 1, 2, 1000}) {
            EXPECT_EQ(panel_->SetDirectory(name, cursor), 0) << name << " " << cursor;
            EXPECT_EQ(panel_->CurDir(), kDocuments) << name;
            EXPECT_EQ(Where(), "docs") << name;
        }
    }
    // A text's name is no folder's.
    ASSERT_EQ(panel_->SetDirectory("Invoice", 0), 1);
    ASSERT_EQ(Where(), "27");
    const std::string text = panel_->Items()[0].name;
    EXPECT_EQ(panel_->SetDirectory(text, 1), 0);
    EXPECT_EQ(panel_->CurDir(), kDocuments + "\\Invoice");
    EXPECT_EQ(Where(), "27");
    ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
    EXPECT_EQ(panel_->SetDirectory(kGlobalModule, CursorOn(*panel_, kDocuments)), 0);
    EXPECT_EQ(Where(), "root");
    EXPECT_TRUE(host_->Messages.empty());
}

TEST_F(Navigation, TypedCdWithTheCursorOnATextEntersTheFolderNamed) {
    ASSERT_EQ(Where(), "root");
    const int onText = CursorOn(*panel_, kGlobalModule);
    ASSERT_GT(onText, 0);
    const std::string catalogs = host::Oem("Справочники");
    EXPECT_EQ(panel_->SetDirectory(catalogs, onText), 1);
    EXPECT_EQ(panel_->CurDir(), catalogs);
    EXPECT_EQ(panel_->List(), 1);  // the (empty) list of catalogs
    EXPECT_TRUE(panel_->Items().empty());
    EXPECT_TRUE(host_->Messages.empty());
}

TEST_F(Navigation, ThePathTextFollowsEveryKindOfName) {
    const std::string d = kDocuments;
    struct Case {
        std::string from;  // entered from the top to reach the start
        std::string name;
        int result;
        std::string path;
        std::string where;
    };
    const Case cases[] = {
        {"", d, 1, d, "docs"},
        {d, "Invoice", 1, d + "\\Invoice", "27"},
        {d + "\\Invoice", "..", 1, d, "docs"},
        {d, "..", 1, "", "root"},
        {"", "..", 0, "", "root"},
        {d + "\\Invoice", "\\", 1, "", "root"},
        {d + "\\Invoice", "", 1, "", "root"},
        {"", "\\", 1, "", "root"},
        {d + "\\Invoice", "\\" + d, 1, d, "docs"},
        {d, "\\" + d + "\\Receipt", 1, d + "\\Receipt", "36"},
        {"", d + "\\Receipt", 1, d + "\\Receipt", "36"},
        {d + "\\Invoice", "..\\Receipt", 1, d + "\\Receipt", "36"},
        {d, "Invoice\\..", 1, d, "docs"},
        {d, ".", 1, d, "docs"},
        // Stray backslashes leave no empty name in the path.
        {"", d + "\\", 1, d, "docs"},
        {"", d + "\\\\Invoice\\", 1, d + "\\Invoice", "27"},
        {d, "\\\\", 1, "", "root"},
        {d + "\\Invoice", "..\\", 1, d, "docs"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        if (!c.from.empty()) {
            ASSERT_EQ(panel_->SetDirectory(c.from, 0), 1) << c.from;
        }
        const std::string label = "\"" + c.name + "\" from \"" + c.from + "\"";
        EXPECT_EQ(panel_->SetDirectory(c.name, 0), c.result) << label;
        EXPECT_EQ(panel_->CurDir(), c.path) << label;
        EXPECT_EQ(Where(), c.where) << label;
    }
}

TEST_F(Navigation, ATrailingBackslashKeepsThePathInStepWithTheFolder) {
    ASSERT_EQ(Where(), "root");
    ASSERT_EQ(panel_->SetDirectory(kDocuments + "\\", 0), 1);
    EXPECT_EQ(Where(), "docs");
    EXPECT_EQ(panel_->CurDir(), kDocuments);
    // One ".." is back at the top, where the host closes the panel on the next.
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_EQ(Where(), "root");
    EXPECT_EQ(panel_->CurDir(), "");
}

TEST_F(Navigation, NamesOfOneFolderAreMadeUniqueAndEachLeadsToItsOwnFolder) {
    // Four documents whose names meet without regard to case, and one that is already the
    // suffix a later one would take.
    const char* names[] = {"Twin", "Twin", "TWIN", "Twin~2"};
    std::string docs;
    for (int i = 0; i < 4; ++i) {
        if (i) docs += ",\r\n";
        docs += "{\"" + std::to_string(10 + i) + "\",\"" + names[i] + "\",\"\",\"\",\"5\",\"0\",\r\n{\"Head Fields\"},\r\n{\"Table Fields\"}}";
    }
    std::string text = MetadataText();
    const size_t from = text.find("{\"27\"");
    text.replace(from, text.find("},\r\n{\"Journalisters") - from, docs);
    host::CompoundFileWriter w;
    w.Stream("Metadata/Main MetaData Stream", host::MetadataStream(text));
    w.Storage("TypedText");
    for (int i = 0; i < 4; ++i) {
        w.Stream("Document/Document_Number" + std::to_string(10 + i) + "/WorkBook/MD Programm text",
                 host::RawDeflate(std::string(static_cast<size_t>(10 + i), 'x')));
    }
    const std::string file = scratch_.File("TWINS.MD");
    ASSERT_TRUE(w.Write(file));
    auto panel = host_->OpenFile(file);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->SetDirectory(kDocuments, 0), 1);
    ASSERT_EQ(panel->List(), 1);
    std::vector<std::string> shown;
    for (const auto& item : panel->Items()) shown.push_back(item.name);
    const std::vector<std::string> expected = {"Twin", "Twin~2", "TWIN~3", "Twin~2~2"};
    EXPECT_EQ(shown, expected);
    // Each name leads to its own object, typed or entered, and ".." comes back.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(panel->SetDirectory(expected[static_cast<size_t>(i)], 0), 1) << expected[static_cast<size_t>(i)];
        ASSERT_EQ(panel->List(), 1);
        ASSERT_EQ(panel->Items().size(), 1u);
        EXPECT_EQ(panel->Items()[0].Size(), static_cast<uint32_t>(10 + i)) << expected[static_cast<size_t>(i)];
        ASSERT_EQ(panel->SetDirectory("..", 0), 1);
        ASSERT_EQ(panel->List(), 1);
        EXPECT_EQ(panel->Items().size(), 4u);
    }
}

// The last name of the scratch folder, which holds the test's files.
std::string FolderName(const std::string& folder) { return folder.substr(folder.find_last_of('\\') + 1); }

// Every configuration's file has one name: the folder that holds it tells two panels apart.
TEST_F(Navigation, TheTitleNamesTheFolderTheFileAndThePath) {
    struct Case {
        std::string path;
        std::string title;
    };
    const std::string file = " MD:" + FolderName(scratch_.Path()) + "\\NAV.MD";
    const Case cases[] = {
        {"", file + " "},
        {kDocuments, file + "\\" + kDocuments + " "},
        {kDocuments + "\\Invoice", file + "\\" + kDocuments + "\\Invoice "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        if (!c.path.empty()) {
            ASSERT_EQ(panel_->SetDirectory(c.path, 0), 1);
        }
        OpenPluginInfo info = panel_->Info();
        ASSERT_NE(info.PanelTitle, nullptr);
        EXPECT_EQ(std::string(info.PanelTitle), c.title);
    }
}

// The longest title a panel can show: the longest file name that opens (99 characters) and
// the deepest path of the longest names; it fits the title buffer whole.
TEST_F(Navigation, TheLongestTitleHoldsTheWholePathAndEndsInABlank) {
    const std::string base = std::string(96, 'B') + ".MD";
    const std::string longFile = scratch_.File(base);
    ASSERT_TRUE(WriteNavigationFile(longFile));
    auto panel = host_->OpenFile(longFile);
    ASSERT_TRUE(panel);
    const std::string path = kDocuments + "\\" + kLongName;
    ASSERT_EQ(panel->SetDirectory(path, 0), 1);
    OpenPluginInfo info = panel->Info();
    ASSERT_NE(info.PanelTitle, nullptr);
    const std::string folder = FolderName(scratch_.Path());
    EXPECT_EQ(std::string(info.PanelTitle), " MD:" + folder + "\\" + base + "\\" + path + " ");
    // The panel beside it gets its own title at its own call.
    EXPECT_EQ(std::string(panel_->Info().PanelTitle), " MD:" + folder + "\\NAV.MD ");
}

// Only the keys the plugin changes get a title: F4 its own, F6, F7 and F8 (which do nothing in
// the panel) an empty one; every other key, and every key with Ctrl, Alt or Shift, no pointer, so
// that the host shows its own label (F3 View, F5 Copy, F10 Quit, ...).
TEST_F(Navigation, TheKeyBarTitlesOnlyTheKeysThePluginChanges) {
    const auto& messages = host_->Language().messages;
    ASSERT_GT(messages.size(), 5u);
    for (int call = 0; call < 2; ++call) {
        const size_t askedBefore = std::count(host_->MessageIdsAsked.begin(), host_->MessageIdsAsked.end(), 5);
        OpenPluginInfo info = panel_->Info();
        // Asked anew at every call.
        EXPECT_EQ(std::count(host_->MessageIdsAsked.begin(), host_->MessageIdsAsked.end(), 5), askedBefore + 1);
        ASSERT_NE(info.KeyBar, nullptr);
        const char* const* rows[] = {info.KeyBar->Titles, info.KeyBar->CtrlTitles, info.KeyBar->AltTitles,
                                     info.KeyBar->ShiftTitles};
        for (int row = 0; row < 4; ++row) {
            for (int key = 0; key < 12; ++key) {
                const char* title = rows[row][key];
                if (row == 0 && key == 3) {
                    ASSERT_NE(title, nullptr);
                    EXPECT_EQ(std::string(title), messages[5]);
                } else if (row == 0 && key >= 5 && key <= 7) {
                    ASSERT_NE(title, nullptr) << "F" << key + 1;
                    EXPECT_EQ(std::string(title), "") << "F" << key + 1;
                } else {
                    EXPECT_EQ(title, nullptr) << row << "," << key;
                }
            }
        }
    }
    EXPECT_FALSE(messages[5].empty());
}

TEST_F(Navigation, OpenPluginInfoFillsItsFieldsAndLeavesTheHostsOwn) {
    ASSERT_EQ(panel_->SetDirectory(kDocuments, 0), 1);
    OpenPluginInfo info;
    std::memset(&info, 0x5A, sizeof info);  // what the host left in the record
    host_->Api().GetOpenPluginInfo(panel_->Handle(), &info);

    // The part the plugin knows, short of the host's full record: the host then reads four key
    // bar arrays, the ones the plugin fills.
    EXPECT_EQ(info.StructSize, sizeof(void*) == 8 ? 112 : 68);
    EXPECT_LT(info.StructSize, kHostOpenPluginInfoSize);
    EXPECT_EQ(info.Flags, OPIF_ADDDOTS);
    ASSERT_NE(info.HostFile, nullptr);
    EXPECT_EQ(std::string(info.HostFile), file_);
    ASSERT_NE(info.CurDir, nullptr);
    EXPECT_EQ(std::string(info.CurDir), kDocuments);
    ASSERT_NE(info.Format, nullptr);
    EXPECT_EQ(std::string(info.Format), "MD");
    ASSERT_NE(info.PanelTitle, nullptr);
    EXPECT_EQ(std::string(info.PanelTitle), " MD:" + FolderName(scratch_.Path()) + "\\NAV.MD\\" + kDocuments + " ");
    EXPECT_EQ(info.InfoLines, nullptr);
    EXPECT_EQ(info.InfoLinesNumber, 0);
    EXPECT_EQ(info.DescrFiles, nullptr);
    EXPECT_EQ(info.DescrFilesNumber, 0);
    EXPECT_NE(info.KeyBar, nullptr);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (size_t offset = offsetof(OpenPluginInfo, PanelModesArray); offset < offsetof(OpenPluginInfo, KeyBar); ++offset)
        EXPECT_EQ(bytes[offset], 0x5A) << offset;
    for (size_t offset = offsetof(OpenPluginInfo, ShortcutData); offset < sizeof info; ++offset)
        EXPECT_EQ(bytes[offset], 0x5A) << offset;
}

}  // namespace
