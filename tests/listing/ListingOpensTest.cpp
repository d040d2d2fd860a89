// What a listing costs the platform: the folders' contents are told from the file's directory as
// the structure check read it, so a listing opens the streams of its own items and nothing else.
// On the plugin's core, with the listings called as GetFindData calls them.
#include <cstring>
#include <set>
#include <thread>

#include <windows.h>

#include <algorithm>
#include <functional>

#include "mdbuilder/MdBuilder.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/MetadataText.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "tests/support/MdObjects.h"
#include "tests/support/TestSupport.h"

namespace {

using host::MdAccounting;
using host::MdConfig;
using host::MdObject;
using testing_support::ObjectWithEveryText;

// Every category with objects holding every text they can, the root's texts, the accounting
// part's forms: every text of the file has its folder.
MdConfig EveryTextShown() {
    MdConfig c;
    c.descriptionsInTypedText = true;
    c.globalModule = "Перем Глоб;";
    c.description = "Конфигурация";
    c.configurationForm = "// форма конфигурации";
    uint32_t id = 10;
    for (auto* list : {&c.catalogs, &c.documents, &c.journals, &c.reports, &c.processings, &c.accountCharts,
                       &c.calcJournals, &c.calcKinds}) {
        for (int i = 0; i < 6; ++i, ++id) list->push_back(ObjectWithEveryText(id, "Объект" + std::to_string(id)));
    }
    MdAccounting a;
    a.id = 2;
    a.operationForm = "// форма операции";
    a.accountForm = "// форма счета";
    a.operationJournalForms = {{9, "ФормаЖурнала", std::string("// журнал операций")}};
    a.entryListForms = {{7, "ФормаСписка", std::string("// журнал проводок")}};
    c.accounting = a;
    return c;
}

std::set<std::wstring> Keys(const std::vector<ElementPath>& paths) {
    std::set<std::wstring> keys;
    for (const ElementPath& p : paths) keys.insert(ElementKey(p, p.size()));
    return keys;
}

std::wstring Key(const ElementPath& path) { return ElementKey(path, path.size()); }

const ElementPath kMetadata = {L"Metadata", L"Main MetaData Stream"};
const ElementPath kGlobalModule = {L"TypedText", L"ModuleText_Number1", L"MD Programm text"};
const ElementPath kDescription = {L"TypedText", L"UserHelp_Number1", L"MD Programm text"};
const ElementPath kConfigurationForm = {L"GlobalData", L"GlobalData_Number1", L"WorkBook", L"MD Programm text"};
const ElementPath kConfigurationLayout = {L"GlobalData", L"GlobalData_Number1", L"WorkBook", L"Dialog Stream"};

class ListingOpens : public ::testing::Test {
protected:
    void SetUp() override {
        g_Module = ModuleState{};
        g_Module.ForName = 1;
        g_Module.Enabled = 1;
    }
    void TearDown() override {
        if (items_) FreeItemArray(items_);
        plugin_.Storage.Close();
        g_Module = ModuleState{};
    }

    void Offer(const MdConfig& config) {
        const std::string file = scratch_.File("TEST.MD");
        ASSERT_TRUE(host::WriteMdFile(config, file));
        ASSERT_TRUE(plugin_.Place(file.c_str(), scratch_.Path().c_str()));
    }
    // One listing into a fresh array; the names of its items (OEM).
    std::vector<std::string> List(const std::function<int(PluginPanelItem**, int*)>& listing) {
        if (items_) FreeItemArray(items_);
        items_ = nullptr;
        count_ = 0;
        EXPECT_EQ(listing(&items_, &count_), 1);
        std::vector<std::string> names;
        for (int i = 0; i < count_; ++i) names.push_back(items_[i].cFileName);
        return names;
    }
    size_t Files() const {
        size_t files = 0;
        for (int i = 0; i < count_; ++i) files += (items_[i].dwFileAttributes & kFolderAttribute) ? 0 : 1;
        return files;
    }
    bool HasFolderOfLevel(uint32_t level) const {
        for (int i = 0; i < count_; ++i)
            if ((items_[i].dwFileAttributes & kFolderAttribute) && items_[i].UserData == level) return true;
        return false;
    }

    testing_support::ScratchFolder scratch_;
    MDPlugin plugin_;
    PluginPanelItem* items_ = nullptr;
    int count_ = 0;
};

TEST_F(ListingOpens, RootOfAFileWhoseTextsAreAllShownOpensTheMetadataAndItsOwnTextsAlone) {
    Offer(EveryTextShown());
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    EXPECT_FALSE(HasFolderOfLevel(kOtherTextsLevel));
    EXPECT_TRUE(HasFolderOfLevel(kAccountingLevel));
    // The three texts, the configuration form's layout and the metadata text.
    EXPECT_EQ(Files(), 5u);
    EXPECT_EQ(Keys(plugin_.Storage.OpenedStreams()),
              Keys({kMetadata, kGlobalModule, kDescription, kConfigurationForm, kConfigurationLayout}));
    // The file's tree is there all the same: the 48 objects' texts and the rest.
    EXPECT_GT(plugin_.Storage.Elements().StreamsNamed(L"MD programm TEXT").size(), 48u * 2);
}

TEST_F(ListingOpens, OtherTextsAreFoundWithoutOpeningAndListedByOpeningThemAlone) {
    MdConfig config = EveryTextShown();
    config.extraStreams = {{"Mystery/Mystery_Number5/WorkBook/MD Programm text", host::StoredText("// вид")},
                           {"SubList/SubList_Number99/WorkBook/MD Programm text", host::StoredText("// форма")}};
    Offer(config);
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    EXPECT_TRUE(HasFolderOfLevel(kOtherTextsLevel));
    EXPECT_EQ(Keys(plugin_.Storage.OpenedStreams()),
              Keys({kMetadata, kGlobalModule, kDescription, kConfigurationForm, kConfigurationLayout}));

    EXPECT_EQ(List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kOtherTextsLevel, 0, i, n); }),
              (std::vector<std::string>{"Mystery_Number5", "SubList_Number99"}));
    EXPECT_EQ(Keys(plugin_.Storage.OpenedStreams()),
              Keys({{L"Mystery", L"Mystery_Number5", L"WorkBook", L"MD Programm text"},
                    {L"SubList", L"SubList_Number99", L"WorkBook", L"MD Programm text"}}));
}

// What is worked out once for a file is worked out again once the file is another.
TEST_F(ListingOpens, TheFolderOfOtherTextsFollowsTheFileAsItChanges) {
    MdConfig config = EveryTextShown();
    Offer(config);
    for (int round = 0; round < 2; ++round) {
        List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
        EXPECT_FALSE(HasFolderOfLevel(kOtherTextsLevel)) << round;
    }
    plugin_.Storage.Close();
    config.extraStreams = {{"Mystery/Mystery_Number5/WorkBook/MD Programm text", host::StoredText("// вид")}};
    Offer(config);
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    EXPECT_TRUE(HasFolderOfLevel(kOtherTextsLevel));
    EXPECT_EQ(List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kOtherTextsLevel, 0, i, n); }),
              (std::vector<std::string>{"Mystery_Number5"}));
    plugin_.Storage.Close();
    config.extraStreams.clear();
    Offer(config);
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    EXPECT_FALSE(HasFolderOfLevel(kOtherTextsLevel));
}

// The host's find walks list on a thread of their own while a panel may list on another: what
// listings remember across calls (which texts are shown, the accounting part, the inflater of
// text lengths) is each thread's own, and neither listing sees the other's.
TEST_F(ListingOpens, TwoThreadsListingTwoFilesAtOnceEachGetTheirOwnRoot) {
    MdConfig plain = EveryTextShown();
    MdConfig withOthers = EveryTextShown();
    withOthers.globalModule = std::string(30000, 'x');  // a text length of its own
    withOthers.extraStreams = {{"Mystery/Mystery_Number5/WorkBook/MD Programm text", host::StoredText("// вид")}};
    const std::string files[2] = {scratch_.File("PLAIN.MD"), scratch_.File("OTHERS.MD")};
    ASSERT_TRUE(host::WriteMdFile(plain, files[0]));
    ASSERT_TRUE(host::WriteMdFile(withOthers, files[1]));

    struct Root {
        std::vector<std::string> names;
        std::vector<uint32_t> sizes;
        std::vector<uint64_t> levels;  // of the folders
        bool operator==(const Root& o) const { return names == o.names && sizes == o.sizes && levels == o.levels; }
    };
    auto listRoot = [&](MDPlugin& plugin, Root& root) {
        PluginPanelItem* items = nullptr;
        int count = 0;
        const int listed = plugin.ListFolder(kRootLevel, 0, &items, &count);
        root = Root{};
        for (int i = 0; i < count; ++i) {
            root.names.push_back(items[i].cFileName);
            root.sizes.push_back(items[i].nFileSizeLow);
            if (items[i].dwFileAttributes & kFolderAttribute) root.levels.push_back(items[i].UserData);
        }
        FreeItemArray(items);
        return listed == 1;
    };
    MDPlugin plugins[2];
    Root first[2];
    for (int f = 0; f < 2; ++f) {
        ASSERT_TRUE(plugins[f].Place(files[f].c_str(), scratch_.Path().c_str()));
        ASSERT_TRUE(listRoot(plugins[f], first[f]));
    }
    ASSERT_FALSE(first[0] == first[1]);
    auto holdsOtherTexts = [](const Root& root) {
        return std::find(root.levels.begin(), root.levels.end(), kOtherTextsLevel) != root.levels.end();
    };
    ASSERT_FALSE(holdsOtherTexts(first[0]));
    ASSERT_TRUE(holdsOtherTexts(first[1]));

    int wrong[2] = {0, 0};
    auto run = [&](int f) {
        for (int round = 0; round < 200; ++round) {
            Root root;
            if (!listRoot(plugins[f], root) || !(root == first[f])) ++wrong[f];
        }
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
    for (MDPlugin& plugin : plugins) plugin.Storage.Close();
}

// The host's find runs on a thread of its own that ends with the find: what a listing keeps for
// the thread must go with it cleanly, round after round, with texts of every kind listed.
TEST_F(ListingOpens, ThreadsThatListAndEndLeaveTheProcessWhole) {
    MdConfig config = EveryTextShown();
    config.extraStreams = {{"Mystery/Mystery_Number5/WorkBook/MD Programm text", host::StoredText("// вид")}};
    Offer(config);
    const uint32_t catalog = config.catalogs[2].id;
    int wrong = 0;
    for (int round = 0; round < 40; ++round) {
        std::thread finder([&] {
            for (uint32_t folder : {0u, 1u}) {
                PluginPanelItem* items = nullptr;
                int count = 0;
                const int listed = folder == 0 ? plugin_.ListFolder(kRootLevel, 0, &items, &count)
                                               : plugin_.ListFolder(10, catalog, &items, &count);
                if (listed != 1 || count == 0) ++wrong;
                FreeItemArray(items);
            }
        });
        finder.join();
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ListingOpens, AnObjectListingOpensItsOwnTextsAlone) {
    const MdConfig config = EveryTextShown();
    Offer(config);
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    const uint32_t catalog = config.catalogs[2].id;
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(10, catalog, i, n); });
    const std::wstring id = std::to_wstring(catalog), form = std::to_wstring(catalog + 1000);
    // The four texts and the layouts of the three forms among them.
    EXPECT_EQ(Files(), 7u);
    EXPECT_EQ(Keys(plugin_.Storage.OpenedStreams()),
              Keys({{L"Subconto", L"Subconto_Number" + id, L"WorkBook", L"MD Programm text"},
                    {L"Subconto", L"Subconto_Number" + id, L"WorkBook", L"Dialog Stream"},
                    {L"SubFolder", L"SubFolder_Number" + id, L"WorkBook", L"MD Programm text"},
                    {L"SubFolder", L"SubFolder_Number" + id, L"WorkBook", L"Dialog Stream"},
                    {L"TypedText", L"UserHelp_Number" + id, L"MD Programm text"},
                    {L"SubList", L"SubList_Number" + form, L"WorkBook", L"MD Programm text"},
                    {L"SubList", L"SubList_Number" + form, L"WorkBook", L"Dialog Stream"}}));
}

// The tree answers as the platform opens: names without case, each step a storage and the last
// a stream (or a storage), nothing past the end.
TEST_F(ListingOpens, TheFilesTreeAnswersWithoutCaseAndByKind) {
    Offer(EveryTextShown());
    List([&](PluginPanelItem** i, int* n) { return plugin_.ListFolder(kRootLevel, 0, i, n); });
    const ElementTree& tree = plugin_.Storage.Elements();
    EXPECT_TRUE(tree.HasStream({L"METADATA", L"MAIN METADATA STREAM"}));
    EXPECT_TRUE(tree.HasStream({L"typedtext", L"moduletext_number1", L"md programm text"}));
    EXPECT_TRUE(tree.HasStorage({L"TypedText"}));
    EXPECT_TRUE(tree.HasStorage({L"TypedText", L"ModuleText_Number1"}));
    EXPECT_FALSE(tree.HasStream({L"TypedText"}));
    EXPECT_FALSE(tree.HasStorage(kGlobalModule));
    EXPECT_FALSE(tree.HasStream({L"TypedText", L"ModuleText_Number2", L"MD Programm text"}));
    EXPECT_FALSE(tree.HasStream({L"ModuleText_Number1", L"MD Programm text"}));
    EXPECT_FALSE(tree.HasStream({L"TypedText", L"ModuleText_Number1", L"MD Programm text", L"More"}));
    EXPECT_FALSE(tree.HasStream({}));
    // Streams by name, without case; each one's path as stored and its key.
    const std::vector<uint32_t> texts = tree.StreamsNamed(L"md programm text");
    EXPECT_GT(texts.size(), 48u * 2);
    size_t global = 0;
    for (uint32_t t : texts) {
        const ElementPath path = tree.PathOf(t);
        EXPECT_EQ(tree.KeyOf(t), Key(path));
        EXPECT_EQ(tree.FindStream(path), t);
        global += path == kGlobalModule ? 1 : 0;
    }
    EXPECT_EQ(global, 1u);
    // Nothing once the file is closed.
    plugin_.Storage.Close();
    EXPECT_EQ(plugin_.Storage.Elements().Size(), 0u);
    EXPECT_FALSE(plugin_.Storage.Elements().HasStorage({L"TypedText"}));
}

}  // namespace
