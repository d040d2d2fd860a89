// Panel navigation through the plugin's exports: SetDirectory takes the folder to enter from
// the item under the host's cursor and keeps the path text; GetOpenPluginInfo describes the
// panel. Which folder the instance stands in is seen from what the next listing shows.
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

// Two documents whose form modules are as long as their ids, so that an object's listing
// tells which object it is; every other category is empty.
const char kMetadataText[] =
    "{\r\n"
    "{\"MainDataContDef\",\"45\",\"10011\",\"7120\"},\r\n"
    "{\"TaskItem\",\r\n"
    "{\"1\",\"Nav\",\"\",\"\",\"\",\"1\",\"0\",\"0\",\"1\",\"0\"}},\r\n"
    "{\"SbCnts\"},\r\n"
    "{\"Documents\",\r\n"
    "{\"27\",\"Invoice\",\"\",\"\",\"5\",\"0\",\r\n"
    "{\"Head Fields\"},\r\n"
    "{\"Table Fields\"}},\r\n"
    "{\"36\",\"Receipt\",\"\",\"\",\"5\",\"0\",\r\n"
    "{\"Head Fields\"},\r\n"
    "{\"Table Fields\"}}},\r\n"
    "{\"Journalisters\"},\r\n"
    "{\"ReportList\"},\r\n"
    "{\"CJ\"},\r\n"
    "{\"Algorithms\"},\r\n"
    "{\"CalcVars\"},\r\n"
    "{\"CRC\",\"1\"}}";

constexpr uintptr_t kDocumentsLevel = 3;
constexpr uintptr_t kDocumentLevel = 11;

bool WriteNavigationFile(const std::string& path) {
    host::CompoundFileWriter w;
    w.Stream("Metadata/Main MetaData Stream", host::MetadataStream(kMetadataText));
    w.Storage("TypedText");
    w.Stream("Document/Document_Number27/WorkBook/MD Programm text", std::string(27, 'i'));
    w.Stream("Document/Document_Number36/WorkBook/MD Programm text", std::string(36, 'r'));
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

// The cursor position of a folder item: its index in [".."] + the items.
int CursorOn(const host::Panel& panel, uintptr_t userData, uint32_t packSizeHigh) {
    const auto& items = panel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsFolder() && items[i].raw.UserData == userData && items[i].raw.PackSizeHigh == packSizeHigh)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

std::string NameAt(const host::Panel& panel, int cursor) { return panel.Items()[static_cast<size_t>(cursor - 1)].name; }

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

    // The root listing: the category folders, documents among them.
    bool AtRoot() { return panel_->List() == 1 && CursorOn(*panel_, kDocumentsLevel, 0) > 0; }
    // The documents' list: one folder per document, leading to its contents.
    bool AtDocuments() {
        return panel_->List() == 1 &&
               Folders(*panel_) == std::vector<std::pair<uintptr_t, uint32_t>>{{kDocumentLevel, 27}, {kDocumentLevel, 36}};
    }
    // The contents of one document: its form module, as long as its id.
    bool AtDocument(uint32_t id) { return panel_->List() == 1 && FileSizes(*panel_) == std::vector<uint32_t>{id}; }

    // From the root into the documents' list; the folder's name in the path.
    std::string EnterDocuments() {
        EXPECT_TRUE(AtRoot());
        int cursor = CursorOn(*panel_, kDocumentsLevel, 0);
        if (cursor < 0) return "";
        std::string name = NameAt(*panel_, cursor);
        EXPECT_EQ(panel_->SetDirectory(name, cursor), 1);
        EXPECT_TRUE(AtDocuments());
        return name;
    }

    std::string file_;
    std::unique_ptr<host::Panel> panel_;
};

TEST_F(Navigation, EnteringTakesTheLevelAndObjectOfTheItemUnderTheCursor) {
    const std::string documents = EnterDocuments();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(panel_->CurDir(), documents);

    const int invoice = CursorOn(*panel_, kDocumentLevel, 27);
    const int receipt = CursorOn(*panel_, kDocumentLevel, 36);
    ASSERT_GT(invoice, 0);
    ASSERT_GT(receipt, 0);
    const std::string invoiceName = NameAt(*panel_, invoice);

    // The name typed is the invoice's, the cursor stands on the receipt: the receipt is entered,
    // under the typed name.
    EXPECT_EQ(panel_->SetDirectory(invoiceName, receipt), 1);
    EXPECT_TRUE(AtDocument(36));
    EXPECT_EQ(panel_->CurDir(), documents + "\\" + invoiceName);

    // ".." goes where the last listing said, the path loses its last name.
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_TRUE(AtDocuments());
    EXPECT_EQ(panel_->CurDir(), documents);
    EXPECT_EQ(panel_->SetDirectory(invoiceName, invoice), 1);
    EXPECT_TRUE(AtDocument(27));

    // "\" from any depth: the root and the empty path.
    EXPECT_EQ(panel_->SetDirectory("\\", invoice), 1);
    EXPECT_TRUE(AtRoot());
    EXPECT_EQ(panel_->CurDir(), "");
}

TEST_F(Navigation, DotDotClimbsToTheTopAndRefusesToGoHigher) {
    const std::string documents = EnterDocuments();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_TRUE(AtRoot());
    EXPECT_EQ(panel_->CurDir(), "");
    EXPECT_EQ(panel_->SetDirectory("..", 0), 0);
    EXPECT_TRUE(AtRoot());
    EXPECT_EQ(panel_->CurDir(), "");
}

TEST_F(Navigation, TheCursorDecidesWhereANameLeads) {
    const std::string documents = EnterDocuments();
    ASSERT_FALSE(documents.empty());
    // The cursor on the host's ".." item, which leads to level 0.
    EXPECT_EQ(panel_->SetDirectory("Somewhere", 0), 1);
    EXPECT_TRUE(AtRoot());
    EXPECT_EQ(panel_->CurDir(), documents + "\\Somewhere");
}

TEST_F(Navigation, NoItemUnderTheCursorChangesNothing) {
    const std::string documents = EnterDocuments();
    ASSERT_FALSE(documents.empty());
    const int count = static_cast<int>(panel_->Items().size());
    for (int cursor : {-1, count + 1, 1000}) {
        EXPECT_EQ(panel_->SetDirectory("Invoice", cursor), 0) << cursor;
        EXPECT_EQ(panel_->CurDir(), documents) << cursor;
        EXPECT_TRUE(AtDocuments()) << cursor;
        EXPECT_EQ(panel_->SetDirectory("\\", cursor), 0) << cursor;
        EXPECT_EQ(panel_->SetDirectory("..", cursor), 0) << cursor;
        EXPECT_EQ(panel_->CurDir(), documents) << cursor;
        EXPECT_TRUE(AtDocuments()) << cursor;
    }
}

TEST_F(Navigation, APathThatWouldNotFitIsRefused) {
    const std::string documents = EnterDocuments();
    ASSERT_FALSE(documents.empty());
    const int receipt = CursorOn(*panel_, kDocumentLevel, 36);
    ASSERT_GT(receipt, 0);
    // The path buffer holds 259 characters and the zero.
    const size_t fits = 259 - documents.size() - 1;
    for (const std::string& name :
         {std::string(fits + 1, 'x'), "A\\" + std::string(258, 'y'), std::string(300, 'z')}) {
        EXPECT_EQ(panel_->SetDirectory(name, receipt), 0) << name.size();
        EXPECT_EQ(panel_->CurDir(), documents) << name.size();
        EXPECT_TRUE(AtDocuments()) << name.size();
    }
    EXPECT_EQ(panel_->SetDirectory(std::string(fits, 'x'), receipt), 1);
    EXPECT_EQ(panel_->CurDir(), documents + "\\" + std::string(fits, 'x'));
    EXPECT_TRUE(AtDocument(36));
}

TEST_F(Navigation, ThePathTextFollowsEveryKindOfName) {
    struct Case {
        std::vector<std::string> from;  // names entered from the top to reach the start
        std::string name;
        int result;
        std::string path;
    };
    const Case cases[] = {
        {{}, "A", 1, "A"},
        {{"A"}, "B", 1, "A\\B"},
        {{"A", "B"}, "..", 1, "A"},
        {{"A"}, "..", 1, ""},
        {{}, "..", 0, ""},
        {{"A", "B"}, "\\", 1, ""},
        {{}, "\\", 1, ""},
        {{"X"}, "\\A", 1, "X\\A"},
        {{}, "\\A", 1, "A"},
        {{"X"}, "\\A\\B", 1, "A\\B"},
        {{"X", "Y"}, "A\\B", 1, "A\\B"},
        {{"A\\B"}, "..", 1, "A"},
        {{"X"}, "", 1, ""},
        // Stray backslashes leave no empty name in the path.
        {{}, "A\\", 1, "A"},
        {{"X"}, "A\\", 1, "X\\A"},
        {{"X"}, "\\A\\", 1, "X\\A"},
        {{"X"}, "A\\\\B\\", 1, "A\\B"},
        {{"X"}, "\\\\", 1, ""},
        {{"A", "B"}, "..\\", 1, "A"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        for (const std::string& step : c.from) ASSERT_EQ(panel_->SetDirectory(step, 0), 1) << step;
        const std::string label = "\"" + c.name + "\" after " + std::to_string(c.from.size()) + " steps";
        EXPECT_EQ(panel_->SetDirectory(c.name, 0), c.result) << label;
        EXPECT_EQ(panel_->CurDir(), c.path) << label;
    }
}

TEST_F(Navigation, ATrailingBackslashKeepsThePathInStepWithTheFolder) {
    ASSERT_TRUE(AtRoot());
    const int cursor = CursorOn(*panel_, kDocumentsLevel, 0);
    ASSERT_GT(cursor, 0);
    const std::string documents = NameAt(*panel_, cursor);
    ASSERT_EQ(panel_->SetDirectory(documents + "\\", cursor), 1);
    EXPECT_TRUE(AtDocuments());
    EXPECT_EQ(panel_->CurDir(), documents);
    // One ".." is back at the top, where the host closes the panel on the next.
    EXPECT_EQ(panel_->SetDirectory("..", 0), 1);
    EXPECT_TRUE(AtRoot());
    EXPECT_EQ(panel_->CurDir(), "");
}

TEST_F(Navigation, TheTitleNamesTheFileAndThePath) {
    struct Case {
        std::vector<std::string> path;
        std::string title;
    };
    const Case cases[] = {
        {{}, " MD:NAV.MD "},
        {{"Docs"}, " MD:NAV.MD\\Docs "},
        {{"Docs", "Invoice"}, " MD:NAV.MD\\Docs\\Invoice "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(panel_->SetDirectory("\\", 0), 1);
        for (const std::string& step : c.path) ASSERT_EQ(panel_->SetDirectory(step, 0), 1);
        OpenPluginInfo info = panel_->Info();
        ASSERT_NE(info.PanelTitle, nullptr);
        EXPECT_EQ(std::string(info.PanelTitle), c.title);
    }
}

TEST_F(Navigation, ALongTitleIsCutAndStillEndsInABlank) {
    const std::string base = std::string(180, 'L') + ".MD";
    const std::string longFile = scratch_.File(base);
    ASSERT_LT(longFile.size(), 260u);
    ASSERT_TRUE(WriteNavigationFile(longFile));
    auto panel = host_->OpenFile(longFile);
    ASSERT_TRUE(panel);
    const std::string path(200, 'P');
    ASSERT_EQ(panel->SetDirectory(path, 0), 1);
    OpenPluginInfo info = panel->Info();
    ASSERT_NE(info.PanelTitle, nullptr);
    const std::string title = info.PanelTitle;
    EXPECT_EQ(title, (" MD:" + base + "\\" + path).substr(0, 258) + " ");
    // The panel beside it gets its own title at its own call.
    EXPECT_EQ(std::string(panel_->Info().PanelTitle), " MD:NAV.MD ");
}

TEST_F(Navigation, TheKeyBarOffersOnlyTheEditKey) {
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
                ASSERT_NE(title, nullptr) << row << "," << key;
                EXPECT_EQ(std::string(title), row == 0 && key == 3 ? messages[5] : "") << row << "," << key;
            }
        }
    }
    EXPECT_FALSE(messages[5].empty());
}

TEST_F(Navigation, OpenPluginInfoFillsItsFieldsAndLeavesTheHostsOwn) {
    ASSERT_EQ(panel_->SetDirectory("Docs", 0), 1);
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
    EXPECT_EQ(std::string(info.CurDir), "Docs");
    ASSERT_NE(info.Format, nullptr);
    EXPECT_EQ(std::string(info.Format), "MD");
    ASSERT_NE(info.PanelTitle, nullptr);
    EXPECT_EQ(std::string(info.PanelTitle), " MD:NAV.MD\\Docs ");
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
