// The objects of a category: one folder per object of the metadata text, in text order,
// named as ForName chooses, carrying the object's level code and id.
#include <windows.h>

#include "common/Win32Handles.h"
#include "tests/support/MdPanelTest.h"

namespace {

using host::MdConfig;
using host::MdObject;
using testing_support::BytesThroughItem;
using testing_support::EnterFolder;
using testing_support::ItemNamed;
using testing_support::MdPanelTest;
using testing_support::NamesOf;

// The three strings keep their order in the record. The ForName cases below pick the first with 1,
// the third with 2 and the second with 3.
MdObject Object(uint32_t id, const std::string& first, const std::string& second = "",
                const std::string& third = "") {
    MdObject o;
    o.id = id;
    o.names[0] = first;
    o.names[1] = second;
    o.names[2] = third;
    return o;
}

// The pointer to member lets one test body fill whichever list the row is about and compare it
// with the others.
struct CategoryCase {
    const char* what;
    std::vector<MdObject> MdConfig::*list;
    const char* folder;
    uint32_t objectLevel;
};

void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.what; }

class CategoryListing : public MdPanelTest {
protected:
    // Opens the file and enters the root folder; false when any step fails.
    std::unique_ptr<host::Panel> OpenCategory(const MdConfig& config, const std::string& folder) {
        auto panel = OpenPanel(WriteFixture(config));
        // Null is returned only when the file does not open. A failed listing or a folder that
        // cannot be entered is recorded as a test failure, and the panel is returned all the same.
        if (!panel) return nullptr;
        EXPECT_EQ(panel->List(), 1);
        EXPECT_EQ(EnterFolder(*panel, folder), 1) << folder;
        return panel;
    }
    // Writes the setting under the test's own root key and restarts the host afterwards, so that
    // the plugin starts with the value in place. It is called before a panel is opened.
    void SetForName(DWORD value) {
        RegistryKey key;
        // A failed assertion here leaves this helper only; the calling test runs on, already
        // marked as failed.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (rootKey_ + "\\Zindle").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  key.Receive(), nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key.Get(), "ForName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        Restart(DefaultOptions());
    }
};

class EveryCategory : public CategoryListing, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(EveryCategory, ListsItsObjectsInTextOrderWithLevelAndId) {
    const CategoryCase& c = GetParam();
    MdConfig config;
    // Neither the ids nor the names are in sorted order. Sorting by id would put "Первый" first
    // and sorting by name "Второй", so only the order of the text gives the expected list.
    config.*c.list = {Object(31, "Третий"), Object(12, "Первый"), Object(140, "Второй")};
    // Objects of the other categories must not show up here.
    if (c.list != &MdConfig::catalogs) config.catalogs = {Object(90, "Чужой")};
    else config.documents = {Object(90, "Чужой")};
    auto panel = OpenCategory(config, c.folder);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Третий", "Первый", "Второй"}));
    const uint32_t ids[] = {31, 12, 140};
    ASSERT_EQ(panel->Items().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PluginPanelItem& raw = panel->Items()[i].raw;
        // 16 is the Windows directory attribute. The object's id travels in the high half of the
        // packed size and the level code in the user data, which means that for these folders the
        // packed size is no size.
        EXPECT_EQ(raw.dwFileAttributes, 16u);
        EXPECT_EQ(raw.UserData, c.objectLevel);
        EXPECT_EQ(raw.PackSizeHigh, ids[i]);
        EXPECT_EQ(raw.nFileSizeLow, 0u);
    }
    EXPECT_EQ(Warnings(), 0u);
}

TEST_P(EveryCategory, EmptySectionListsNothing) {
    const CategoryCase& c = GetParam();
    MdConfig config;
    // Asks for the accounting part although every list is empty, so the missing chart folder below
    // is due to the empty list.
    config.accountingPart = true;
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    // Charts are the exception: their folder is left out of the root when there are none, while
    // the other seven are shown and can be entered even when empty.
    if (c.list == &MdConfig::accountCharts) {
        // No folder leads to an empty chart list.
        EXPECT_EQ(testing_support::ItemNamed(*panel, c.folder), nullptr);
        return;
    }
    ASSERT_EQ(EnterFolder(*panel, c.folder), 1);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_TRUE(panel->Items().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Categories, EveryCategory,
    ::testing::Values(CategoryCase{"Catalogs", &MdConfig::catalogs, "Справочники", 10},
                      CategoryCase{"Documents", &MdConfig::documents, "Документы", 11},
                      CategoryCase{"Journals", &MdConfig::journals, "Журналы", 12},
                      CategoryCase{"Reports", &MdConfig::reports, "Отчеты", 13},
                      CategoryCase{"Processings", &MdConfig::processings, "Обработки", 14},
                      CategoryCase{"AccountCharts", &MdConfig::accountCharts, "Планы счетов", 15},
                      CategoryCase{"CalcJournals", &MdConfig::calcJournals, "Журналы расчетов", 16},
                      CategoryCase{"CalcKinds", &MdConfig::calcKinds, "Виды расчетов", 17}),
    [](const auto& info) { return std::string(info.param.what); });

// The names are those of the same three reports in every row; only the registry value differs.
struct ForNameCase {
    DWORD forName;
    std::vector<std::string> names;
};

void PrintTo(const ForNameCase& c, std::ostream* os) { *os << "ForName " << c.forName; }

class ForNameChoice : public CategoryListing, public ::testing::WithParamInterface<ForNameCase> {};

TEST_P(ForNameChoice, PicksTheNameStringAndFallsBackToTheFirst) {
    // Comes before the panel is opened, because it restarts the host.
    SetForName(GetParam().forName);
    MdConfig config;
    // The second report has only its first name, and the third lacks just the second string. With
    // ForName 3 the third report therefore falls back to "БезКомментария", while with 2 it shows
    // "ЕстьСиноним".
    config.reports = {Object(20, "Идентификатор", "Комментарий", "Синоним"), Object(21, "ТолькоИмя"),
                      Object(22, "БезКомментария", "", "ЕстьСиноним")};
    auto panel = OpenCategory(config, "Отчеты");
    ASSERT_TRUE(panel);
    EXPECT_EQ(NamesOf(*panel), GetParam().names);
}

// The values 0 and 7 select no string of their own and must give the same names as 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, ForNameChoice,
    ::testing::Values(ForNameCase{1, {"Идентификатор", "ТолькоИмя", "БезКомментария"}},
                      ForNameCase{2, {"Синоним", "ТолькоИмя", "ЕстьСиноним"}},
                      ForNameCase{3, {"Комментарий", "ТолькоИмя", "БезКомментария"}},
                      ForNameCase{0, {"Идентификатор", "ТолькоИмя", "БезКомментария"}},
                      ForNameCase{7, {"Идентификатор", "ТолькоИмя", "БезКомментария"}}),
    [](const auto& info) { return "ForName" + std::to_string(info.param.forName); });

TEST_F(CategoryListing, NamesThatCouldChangeAPathReachTheHostMadeSafe) {
    MdConfig config;
    // Separators, wildcards and control codes each turn into one underscore, while dots beside
    // other characters stay: "..\..\Windows" becomes ".._.._Windows". A name of dots alone or an
    // empty one becomes "_".
    config.documents = {Object(30, "..\\..\\Windows"), Object(31, "a/b:c*d?e<f>g|h"), Object(32, ".."),
                        Object(33, "."),           Object(34, ""),                Object(35, "Строка\tс\x01кодами")};
    auto panel = OpenCategory(config, "Документы");
    ASSERT_TRUE(panel);
    // Three that all come out as "_" are told apart as names of one folder are.
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{".._.._Windows", "a_b_c_d_e_f_g_h", "_", "_~2", "_~3",
                                                         "Строка_с_кодами"}));
    // Entering such a folder keeps the path one level deep.
    ASSERT_EQ(panel->Enter(panel->Items()[0].name), 1);
    // The panel reports its folder in the OEM code page, so the expected path is converted too.
    EXPECT_EQ(panel->CurDir(), host::Oem("Документы\\.._.._Windows"));
}

// The length is kept beside the bytes because a head may hold a zero byte: read as a plain C
// string, the two bytes FF 00 would shrink to one.
struct PrefixCase {
    const char* what;
    host::MetadataPrefix prefix;
    bool zeroLowByte;
    const char* head;  // the stream's first bytes
    size_t headSize;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.what; }

class MetadataPrefix : public CategoryListing, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(MetadataPrefix, ObjectsAreFoundWhateverThePrefixHolds) {
    MdConfig config;
    config.prefix = GetParam().prefix;
    config.zeroLowLengthByte = GetParam().zeroLowByte;
    config.catalogs = {Object(12, "Номенклатура"), Object(14, "Склады")};
    // Checks that the builder really produced the prefix the row is about; otherwise the listing
    // could pass without having met it.
    const std::string stream = host::MetadataStreamOf(config);
    ASSERT_EQ(stream.substr(0, GetParam().headSize), std::string(GetParam().head, GetParam().headSize));
    auto panel = OpenCategory(config, "Справочники");
    ASSERT_TRUE(panel);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Номенклатура", "Склады"}));
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, MetadataPrefix,
    ::testing::Values(PrefixCase{"ShortWithZeroLowByte", host::MetadataPrefix::Short, true, "\xFF\x00", 2},
                      PrefixCase{"Short", host::MetadataPrefix::Short, false, "\xFF", 1},
                      PrefixCase{"LongWithZeroBytes", host::MetadataPrefix::Long, false, "\xFF\xFF\xFF", 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CategoryListing, ZeroIdEndsTheList) {
    MdConfig config;
    // The zero id stops the reading altogether: the record itself is not listed, and neither is
    // the sound one with id 21 behind it.
    config.reports = {Object(20, "До"), Object(0, "Нулевой"), Object(21, "После")};
    auto panel = OpenCategory(config, "Отчеты");
    ASSERT_TRUE(panel);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"До"}));
}

TEST_F(CategoryListing, LongNamesAreCutAt127Bytes) {
    MdConfig config;
    // Plain Latin letters take one byte each, so 300 characters are 300 bytes and 127 of them
    // remain. The short name behind it shows that the rest of the long one is skipped and the next
    // record is still found.
    const std::string longName(300, 'N');
    config.reports = {Object(20, longName), Object(21, "Следующий")};
    auto panel = OpenCategory(config, "Отчеты");
    ASSERT_TRUE(panel);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{std::string(127, 'N'), "Следующий"}));
}

TEST_F(CategoryListing, ListingDoesNotReopenTheFile) {
    MdConfig config;
    config.globalModule = "Перем А;";
    config.documents = {Object(27, "Приход")};
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    // A copy, because entering a folder replaces the panel's items. Index 7 is the first entry
    // after the seven folders; with no chart, accounting part or other texts, that is the global
    // module.
    const host::Item module = panel->Items()[7];
    ASSERT_EQ(EnterFolder(*panel, "Документы"), 1);
    EXPECT_EQ(panel->List(), 1);
    // The root listing's streams are still those of a live opening.
    EXPECT_EQ(BytesThroughItem(module), host::StoredText("Перем А;"));
}

// A file without the metadata stream is not opened at all; an empty one is a text without objects.
TEST_F(CategoryListing, WithoutMetadataEveryCategoryIsEmpty) {
    MdConfig config;
    config.metadataStream = "";
    // This object would be listed if the text were built from the lists; the empty stream set
    // above takes its place.
    config.catalogs = {Object(12, "Номенклатура")};
    auto panel = OpenCategory(config, "Справочники");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_TRUE(panel->Items().empty());
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(CategoryListing, AnObjectNamedAsAKeywordDoesNotStandInForItsSection) {
    // Catalogs come before every other section; their names are Latin words here.
    MdConfig config;
    // The names stand in quotes like the section keywords and come earlier in the text, so a plain
    // search for a keyword would stop at a catalog. "Plans" is only a second name: it is in the
    // text but is not shown with the default setting.
    config.catalogs = {Object(12, "Documents"), Object(13, "CJ", "Plans"), Object(14, "Algorithms")};
    config.documents = {Object(27, "Приход"), Object(36, "Расход")};
    config.calcJournals = {Object(45, "Зарплата")};
    config.calcKinds = {Object(54, "Оклад")};
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    // No chart is configured, so this folder could only appear if the name "Plans" were taken for
    // a section.
    EXPECT_EQ(ItemNamed(*panel, "Планы счетов"), nullptr);
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"Справочники", {"Documents", "CJ", "Algorithms"}},
        {"Документы", {"Приход", "Расход"}},
        {"Журналы расчетов", {"Зарплата"}},
        {"Виды расчетов", {"Оклад"}},
    };
    for (const auto& [folder, names] : expected) {
        ASSERT_EQ(EnterFolder(*panel, folder), 1) << folder;
        EXPECT_EQ(NamesOf(*panel), names) << folder;
        // Back to the root before the next round, since each folder is entered from there.
        ASSERT_TRUE(panel->Up());
    }
    EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
