// Panel navigation through the plugin's exports: SetDirectory finds the folder by its name among
// the items of the folder it stands in (the host's cursor decides nothing), keeps the path text
// and a stack of the folders entered; GetOpenPluginInfo describes the panel. Which folder the
// instance stands in is seen from what the next listing shows.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mdbuilder/CompoundFileWriter.h"
#include "shell/MessageIds.h"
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

// A typed cd to a name that is not there changes nothing and says so, naming what was typed;
// above the root is the host's own panel, and says nothing.
TEST_F(Navigation, ANameTheFolderDoesNotHoldChangesNothingAndSaysSo) {
    ASSERT_EQ(panel_->SetDirectory(kDocuments, 0), 1);
    ASSERT_EQ(Where(), "docs");
    const struct {
        std::string name;
        bool told;
    } cases[] = {
        {"Somewhere", true},
        {"Invoice\\Nothing", true},           // the first step exists, the second does not
        {"Invoice/Nothing", true},
        {"..\\..\\" + kDocuments, false},      // above the root
        {"\\Somewhere\\Invoice", true},
        {"/Somewhere/Invoice", true},
        {host::Oem("Справочники\\Invoice"), true},  // a folder of the root, but not this one's
    };
    for (const auto& c : cases) {
        for (int cursor : {-1, 0, 1, 2, 1000}) {
            host_->Messages.clear();
            EXPECT_EQ(panel_->SetDirectory(c.name, cursor), 0) << c.name << " " << cursor;
            EXPECT_EQ(panel_->CurDir(), kDocuments) << c.name;
            if (c.told) {
                ASSERT_EQ(host_->Messages.size(), 1u) << c.name;
                EXPECT_EQ(host_->Messages[0].flags, FMSG_WARNING);
                EXPECT_EQ(host_->Messages[0].items, (std::vector<std::string>{"Zindle", "There is no such folder in the MD file:",
                                                                               c.name, "Continue"}));
            } else {
                EXPECT_TRUE(host_->Messages.empty()) << c.name;
            }
            EXPECT_EQ(Where(), "docs") << c.name;
        }
    }
    // A text's name is no folder's.
    ASSERT_EQ(panel_->SetDirectory("Invoice", 0), 1);
    ASSERT_EQ(Where(), "27");
    const std::string text = panel_->Items()[0].name;
    host_->Messages.clear();
    EXPECT_EQ(panel_->SetDirectory(text, 1), 0);
    EXPECT_EQ(panel_->CurDir(), kDocuments + "\\Invoice");
    EXPECT_EQ(Where(), "27");
    ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
    EXPECT_EQ(panel_->SetDirectory(kGlobalModule, CursorOn(*panel_, kDocuments)), 0);
    EXPECT_EQ(Where(), "root");
    ASSERT_EQ(host_->Messages.size(), 2u);
    EXPECT_EQ(host_->Messages[0].items[2], text);
    EXPECT_EQ(host_->Messages[1].items[2], kGlobalModule);
    // The host's own walks (find, quick view) name what they listed: a miss there stops nothing.
    host_->Messages.clear();
    for (int mode : {OPM_FIND, OPM_SILENT | OPM_FIND | OPM_QUICKVIEW})
        EXPECT_EQ(host_->Api().SetDirectory(panel_->Handle(), "Somewhere", mode), 0);
    EXPECT_TRUE(host_->Messages.empty());
}

// Slashes are taken as backslashes, as the host's own panels take them.
TEST_F(Navigation, SlashesLeadWhereBackslashesDo) {
    const struct {
        std::string from;
        std::string name;
        std::string where;
    } cases[] = {
        {"", "/" + kDocuments + "/Receipt", "36"},
        {"", kDocuments + "/Invoice", "27"},
        {"", kDocuments + "/Invoice/", "27"},
        {"", kDocuments + "//Invoice", "27"},
        {kDocuments + "\\Invoice", "/", "root"},
        {kDocuments + "\\Invoice", "../Receipt", "36"},
        {kDocuments + "\\Invoice", "/" + kDocuments, "docs"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        if (!c.from.empty()) {
            ASSERT_EQ(panel_->SetDirectory(c.from, 0), 1);
        }
        EXPECT_EQ(panel_->SetDirectory(c.name, 0), 1) << c.name;
        EXPECT_EQ(Where(), c.where) << c.name;
    }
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

// Every bar the host shows keeps the host's own labels (no title) but for F4 and Shift+F7 (the
// plugin's find), which the plugin names, and the keys that do nothing in the panel, which are blank on every bar the host reads
// (it reads the last three only from a record that says it is whole).
TEST_F(Navigation, TheKeyBarsBlankWhatDoesNothingAndKeepTheHostsOwnLabels) {
    const auto& messages = host_->Language().messages;
    ASSERT_GT(messages.size(), 5u);
    ASSERT_GT(messages.size(), size_t(kMsgFindKey));
    ASSERT_FALSE(messages[5].empty());
    ASSERT_FALSE(messages[kMsgFindKey].empty());
    struct Key {
        host::KeyBarRow bar;
        int key;  // F1 is 1
    };
    const Key blank[] = {
        {host::kPlainBar, 6}, {host::kPlainBar, 7}, {host::kPlainBar, 8},                        // move, folder, delete
        {host::kShiftBar, 1}, {host::kShiftBar, 3},                                              // archives' add, commands
        {host::kShiftBar, 6}, {host::kShiftBar, 8},                                              // rename, delete
        {host::kAltBar, 5},   {host::kAltBar, 6},   {host::kAltBar, 10},                         // print, link, tree
    };
    for (int call = 0; call < 2; ++call) {
        const size_t askedBefore = std::count(host_->MessageIdsAsked.begin(), host_->MessageIdsAsked.end(), 5);
        const host::KeyBars bars = panel_->ShownKeyBars();
        // F4's title is asked anew at every call: the host may have changed its language.
        EXPECT_EQ(std::count(host_->MessageIdsAsked.begin(), host_->MessageIdsAsked.end(), 5), askedBefore + 1);
        for (int bar = 0; bar < host::kKeyBarRows; ++bar) {
            for (int key = 1; key <= 12; ++key) {
                const std::optional<std::string>& title = bars.titles[bar][key - 1];
                const bool isBlank = std::any_of(std::begin(blank), std::end(blank),
                                                 [&](const Key& k) { return k.bar == bar && k.key == key; });
                if (bar == host::kPlainBar && key == 4) {
                    EXPECT_EQ(title, std::optional<std::string>(messages[5]));
                } else if (bar == host::kShiftBar && key == 7) {
                    EXPECT_EQ(title, std::optional<std::string>(messages[kMsgFindKey]));
                } else if (isBlank) {
                    EXPECT_EQ(title, std::optional<std::string>("")) << "bar " << bar << ", F" << key;
                } else {
                    EXPECT_EQ(title, std::nullopt) << "bar " << bar << ", F" << key << ": the host's own label";
                }
            }
        }
    }
}

// The Info panel beside the plugin's panel (Ctrl+L): which file, which configuration, how many
// objects and texts; the same in every folder.
TEST_F(Navigation, TheInfoPanelNamesTheFileTheConfigurationAndItsCounts) {
    const std::vector<std::string> expected = {"Zindle|||sep", "MD file|" + file_ + "|", "Configuration|Nav|",
                                               "Objects|3|", "Texts|5|"};
    for (const std::string& folder : {std::string(), kDocuments, kDocuments + "\\Invoice"}) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        if (!folder.empty()) {
            ASSERT_EQ(panel_->SetDirectory(folder, 0), 1);
        }
        ASSERT_EQ(panel_->List(), 1);
        std::vector<std::string> lines;
        for (const host::InfoLine& line : panel_->ShownInfoLines())
            lines.push_back(line.text + "|" + line.data + "|" + (line.separator ? "|sep" : ""));
        EXPECT_EQ(lines, expected) << folder;
    }
}

// A path longer than a line's value keeps its end, where the file's name is.
TEST_F(Navigation, TheInfoPanelKeepsTheEndOfALongPath) {
    const std::string base = std::string(96, 'B') + ".MD";
    const std::string longFile = scratch_.File(base);
    ASSERT_TRUE(WriteNavigationFile(longFile));
    auto panel = host_->OpenFile(longFile);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const std::vector<host::InfoLine> lines = panel->ShownInfoLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].data, "..." + longFile.substr(longFile.size() - 76));
}

TEST_F(Navigation, OpenPluginInfoFillsItsFieldsAndLeavesTheHostsOwn) {
    ASSERT_EQ(panel_->SetDirectory(kDocuments, 0), 1);
    OpenPluginInfo info;
    std::memset(&info, 0x5A, sizeof info);  // what the host left in the record
    host_->Api().GetOpenPluginInfo(panel_->Handle(), &info);

    // The host's full record: it then reads all seven key bars.
    EXPECT_EQ(info.StructSize, sizeof(void*) == 8 ? 120 : 72);
    EXPECT_EQ(info.Flags, OPIF_ADDDOTS);
    ASSERT_NE(info.HostFile, nullptr);
    EXPECT_EQ(std::string(info.HostFile), file_);
    ASSERT_NE(info.CurDir, nullptr);
    EXPECT_EQ(std::string(info.CurDir), kDocuments);
    ASSERT_NE(info.Format, nullptr);
    EXPECT_EQ(std::string(info.Format), "MD");
    ASSERT_NE(info.PanelTitle, nullptr);
    EXPECT_EQ(std::string(info.PanelTitle), " MD:" + FolderName(scratch_.Path()) + "\\NAV.MD\\" + kDocuments + " ");
    EXPECT_NE(info.InfoLines, nullptr);
    EXPECT_EQ(info.InfoLinesNumber, 5);
    EXPECT_EQ(info.DescrFiles, nullptr);
    EXPECT_EQ(info.DescrFilesNumber, 0);
    EXPECT_NE(info.KeyBar, nullptr);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (size_t offset = offsetof(OpenPluginInfo, PanelModesArray); offset < offsetof(OpenPluginInfo, KeyBar); ++offset)
        EXPECT_EQ(bytes[offset], 0x5A) << offset;
    for (size_t offset = offsetof(OpenPluginInfo, ShortcutData); offset < offsetof(OpenPluginInfo, ShortcutData) + sizeof info.ShortcutData; ++offset)
        EXPECT_EQ(bytes[offset], 0x5A) << offset;
    for (size_t offset = offsetof(OpenPluginInfo, Reserved); offset < offsetof(OpenPluginInfo, Reserved) + sizeof info.Reserved; ++offset)
        EXPECT_EQ(bytes[offset], 0x5A) << offset;
}

}  // namespace
