// Every text of the MD file has a place in the panel: descriptions where real files keep them,
// the accounting part's forms in a folder of its own, the configuration's form in the root,
// and whatever no folder shows among the other texts, named by its storages.
#include <windows.h>

#include "tests/support/MdObjects.h"
#include "tests/support/MdPanelTest.h"
#include "tests/support/PanelWalk.h"

namespace {

using host::MdAccounting;
using host::MdConfig;
using host::MdForm;
using host::MdObject;
using testing_support::BytesThroughItem;
using testing_support::Concat;
using testing_support::EnterFolder;
using testing_support::ItemNamed;
using testing_support::kSevenFolders;
using testing_support::MdPanelTest;
using testing_support::NamedObject;
using testing_support::NamesOf;

// In the shape of the real files: descriptions under "TypedText", an accounting part with its
// forms, the configuration's form, and texts of kinds no folder knows.
MdConfig RealShaped() {
    MdConfig c;
    // With this set, descriptions are stored under "TypedText" by the owner's number, as in
    // "TypedText/UserHelp_Number57" for the chart below.
    c.descriptionsInTypedText = true;
    c.globalModule = "Перем Глоб;\r\n";
    c.description = "Конфигурация";
    c.configurationForm = "// форма конфигурации\r\nПроцедура ПриОткрытии()\r\nКонецПроцедуры\r\n";
    MdObject catalog = NamedObject(12, "Номенклатура");
    catalog.workbook = "// элемент";
    catalog.description = "Описание справочника";
    // A form is its id, its name and its text. The id 13 names its storage, and the text may be
    // absent.
    catalog.forms = {{13, "ФормаСписка", std::string("// список")}};
    c.catalogs = {catalog};
    MdObject chart = NamedObject(57, "Основной");
    chart.description = "Описание плана";
    chart.forms = {{8, "ФормаСписка", std::string("// список счетов")}};
    c.accountCharts = {chart};
    MdAccounting a;
    // The record's number is also that of its two single forms, stored as Operation_Number2 and
    // AccountChart_Number2. The chart above has number 57, so the two do not meet.
    a.id = 2;
    a.operationForm = "// форма операции\r\nПроцедура ПриЗаписи()\r\nКонецПроцедуры\r\n";
    a.accountForm = "// форма счета";
    a.operationJournalForms = {{9, "ФормаЖурнала", std::string("// журнал операций")}};
    // The second form is named by the record but has no text, so "Пустая" must not turn up in any
    // list.
    a.entryListForms = {{10, "ФормаСписка", std::string("// журнал проводок")},
                        {11, "Пустая", std::nullopt}};
    c.accounting = a;
    // Three ways for a text to be left without a folder: a kind that is not known, a list form
    // whose id 99 no catalog names, and a storage name with characters that a file name cannot
    // have.
    c.extraStreams = {
        {"Mystery/Mystery_Number5/WorkBook/MD Programm text", host::StoredText("// вид, которого нет")},
        {"SubList/SubList_Number99/WorkBook/MD Programm text", host::StoredText("// форма без записи")},
        {"TypedText/Odd|Name*7/MD Programm text", host::StoredText("// имя не для файла")},
    };
    return c;
}

// Adds the means to compare what an item delivers with what the builder stored at a path, so that
// the tests need not repeat the texts.
class EveryText : public MdPanelTest {
protected:
    // The bytes of the fixture's stream at the path.
    static std::string Stream(const MdConfig& c, const std::string& path) {
        // A path that the builder does not know is reported here, and an empty string is returned,
        // so the test can go on without reading through an empty result.
        auto bytes = host::MdFileStream(c, path);
        EXPECT_TRUE(bytes) << path;
        return bytes ? *bytes : std::string();
    }
};

TEST_F(EveryText, RootShowsTheAccountingPartAndTheOtherTextsAfterTheCategories) {
    const MdConfig config = RealShaped();
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    EXPECT_EQ(NamesOf(*panel),
              Concat(kSevenFolders, {"Планы счетов", "Бухгалтерия", "Другие тексты", "Глобальный модуль", "Описание",
                                     "Форма конфигурации", "Форма конфигурации (диалог)", "Метаданные"}));
    const host::Item* accounting = ItemNamed(*panel, "Бухгалтерия");
    ASSERT_NE(accounting, nullptr);
    EXPECT_TRUE(accounting->IsFolder());
    // 18 is the level code of the accounting folder and 20 that of the other texts. The first
    // carries the record's id as catalog objects carry theirs; the second belongs to no record and
    // carries 0.
    EXPECT_EQ(accounting->raw.UserData, 18u);
    EXPECT_EQ(accounting->raw.PackSizeHigh, 2u);  // the accounting record's id
    const host::Item* others = ItemNamed(*panel, "Другие тексты");
    ASSERT_NE(others, nullptr);
    EXPECT_TRUE(others->IsFolder());
    EXPECT_EQ(others->raw.UserData, 20u);
    EXPECT_EQ(others->raw.PackSizeHigh, 0u);
    const host::Item* form = ItemNamed(*panel, "Форма конфигурации");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->IsFolder());
    // The configuration's form has a storage of its own under GlobalData, and its item must
    // deliver that text and not the dialog listed next to it.
    EXPECT_EQ(BytesThroughItem(*form), Stream(config, "GlobalData/GlobalData_Number1/WorkBook/MD Programm text"));
    // For a text the packed size is the number of stored bytes that reading the item returns.
    EXPECT_EQ(form->raw.PackSize, BytesThroughItem(*form).size());
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(EveryText, AccountingFolderHoldsItsFormsAndAFolderPerListWithTexts) {
    const MdConfig config = RealShaped();
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(EnterFolder(*panel, "Бухгалтерия"), 1);
    // The accounts' list form stays in the chart's folder; the operations and entries have a
    // folder each.
    EXPECT_EQ(NamesOf(*panel),
              (std::vector<std::string>{"Форма операции", "Форма операции (диалог)", "Форма счета",
                                        "Форма счета (диалог)", "Журнал операций", "Журнал проводок"}));
    // Both forms are looked up by the record's number 2, in storages of different kinds; comparing
    // the bytes shows that they are not swapped.
    EXPECT_EQ(BytesThroughItem(*ItemNamed(*panel, "Форма операции")),
              Stream(config, "Operation/Operation_Number2/WorkBook/MD Programm text"));
    EXPECT_EQ(BytesThroughItem(*ItemNamed(*panel, "Форма счета")),
              Stream(config, "AccountChart/AccountChart_Number2/WorkBook/MD Programm text"));
    // One row per subfolder. Both folders have the level code 19, and only the list number, 2 or
    // 3, tells them apart. Each form gives two items, its text and then its dialog, with the paths
    // in the same order.
    const struct {
        const char* folder;
        uint32_t list;
        std::vector<std::string> names;
        std::vector<std::string> paths;
    } lists[] = {
        {"Журнал операций", 2, {"ФормаЖурнала", "ФормаЖурнала (диалог)"},
         {"OperationList/OperationList_Number9/WorkBook/MD Programm text",
          "OperationList/OperationList_Number9/WorkBook/Dialog Stream"}},
        {"Журнал проводок", 3, {"ФормаСписка", "ФормаСписка (диалог)"},
         {"ProvList/ProvList_Number10/WorkBook/MD Programm text", "ProvList/ProvList_Number10/WorkBook/Dialog Stream"}},
    };
    for (const auto& list : lists) {
        // The pointer refers to the current listing, so everything needed from the folder's item
        // is checked before the folder is entered.
        const host::Item* folder = ItemNamed(*panel, list.folder);
        ASSERT_NE(folder, nullptr) << list.folder;
        EXPECT_TRUE(folder->IsFolder());
        EXPECT_EQ(folder->raw.UserData, 19u);
        EXPECT_EQ(folder->raw.PackSizeHigh, list.list);
        ASSERT_EQ(EnterFolder(*panel, list.folder), 1);
        EXPECT_EQ(NamesOf(*panel), list.names) << list.folder;
        // Stops at the shorter of the two lists. A wrong number of items has already been reported
        // by the comparison of names, and reading past the end would hide that behind a crash.
        for (size_t i = 0; i < list.paths.size() && i < panel->Items().size(); ++i)
            EXPECT_EQ(BytesThroughItem(panel->Items()[i]), Stream(config, list.paths[i])) << list.folder;
        ASSERT_TRUE(panel->Up());
        // The six are the two forms with their dialogs and the two subfolders. Landing in the root
        // instead would give a different count.
        EXPECT_EQ(NamesOf(*panel).size(), 6u) << "'..' should lead back to the accounting folder";
    }
    ASSERT_TRUE(panel->Up());
    EXPECT_NE(ItemNamed(*panel, "Бухгалтерия"), nullptr) << "'..' should lead to the root";
    // The chart's folder shows what it showed before.
    ASSERT_EQ(EnterFolder(*panel, "Планы счетов"), 1);
    // The chart's own form 8 is shown here and in no folder of the accounting part, which is why
    // the list of six above has no entry for the accounts' list.
    ASSERT_EQ(EnterFolder(*panel, "Основной"), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Описание", "ФормаСписка", "ФормаСписка (диалог)"}));
    EXPECT_EQ(BytesThroughItem(*ItemNamed(*panel, "Описание")),
              Stream(config, "TypedText/UserHelp_Number57/MD Programm text"));
    EXPECT_EQ(Warnings(), 0u);
}

// The shape is a plain function pointer, so the lambdas in the table must not capture anything. An
// empty list means that the folder itself must be missing from the root, not that it is there with
// nothing in it.
struct AccountingCase {
    const char* what;
    void (*shape)(MdConfig&);
    std::vector<std::string> accounting;  // what its folder lists; empty: no folder in the root
    std::vector<std::string> others;      // what the folder of other texts lists; empty: none
};

void PrintTo(const AccountingCase& c, std::ostream* os) { *os << c.what; }

// Each row starts from a configuration with just a global module, to which the shape adds the
// accounting part or loose streams under test.
class AccountingFolder : public EveryText, public ::testing::WithParamInterface<AccountingCase> {};

TEST_P(AccountingFolder, IsThereWhenTheRecordHasTextsInTheFile) {
    MdConfig config;
    config.globalModule = "// модуль";
    // Has to run before the fixture is written, since the file is built from the configuration as
    // it stands at that moment.
    GetParam().shape(config);
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    // A folder is either absent or has something to show; an accounting folder without entries
    // would fail here.
    if (GetParam().accounting.empty()) {
        EXPECT_EQ(ItemNamed(*panel, "Бухгалтерия"), nullptr);
    } else {
        ASSERT_EQ(EnterFolder(*panel, "Бухгалтерия"), 1);
        EXPECT_EQ(testing_support::TextNamesOf(*panel), GetParam().accounting);
        // The folder of other texts is entered from the root, so the panel has to go back up
        // first.
        panel->Up();
    }
    if (GetParam().others.empty()) {
        EXPECT_EQ(ItemNamed(*panel, "Другие тексты"), nullptr);
    } else {
        ASSERT_EQ(EnterFolder(*panel, "Другие тексты"), 1);
        EXPECT_EQ(NamesOf(*panel), GetParam().others);
    }
    EXPECT_EQ(Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountingFolder,
    ::testing::Values(
        // Real files without an accounting configuration: the record, and no texts.
        AccountingCase{"RecordWithoutTexts",
                       [](MdConfig& c) {
                           // The record and its three form lists are there, but no form has a
                           // text, so there is nothing to make a folder for.
                           MdAccounting a;
                           a.chartListForms = {{8, "ФормаСписка", std::nullopt}};
                           a.operationJournalForms = {{9, "ФормаСписка", std::nullopt}};
                           a.entryListForms = {{10, "ФормаСписка", std::nullopt}};
                           c.accounting = a;
                       },
                       {},
                       {}},
        AccountingCase{"OnlyTheAccountForm",
                       [](MdConfig& c) {
                           MdAccounting a;
                           // A number other than the 2 used elsewhere: the form is found only if
                           // the storage is looked up by the record's own id.
                           a.id = 3;
                           a.accountForm = "// счет";
                           c.accounting = a;
                       },
                       {"Форма счета"},
                       {}},
        // Without a chart, the accounts' list forms have no other place.
        AccountingCase{"ChartListFormWithoutAChart",
                       [](MdConfig& c) {
                           MdAccounting a;
                           // With a chart in the file this form would be shown in the chart's
                           // folder. Here the accounting folder takes it in, under "Список
                           // счетов".
                           a.chartListForms = {{8, "ФормаСписка", std::string("// счета")}};
                           c.accounting = a;
                       },
                       {"Список счетов"},
                       {}},
        AccountingCase{"OperationListsOwnGroup",
                       [](MdConfig& c) {
                           // Operations have two groups of forms in the record. The forms of this
                           // one appear in the same "Журнал операций" folder as those of the
                           // journal group.
                           MdAccounting a;
                           a.operationListForms = {{12, "ФормаОпераций", std::string("// операции")}};
                           c.accounting = a;
                       },
                       {"Журнал операций"},
                       {}},
        // Forms of an accounting part the metadata does not have are other texts.
        AccountingCase{"TextsWithoutARecord",
                       [](MdConfig& c) {
                           // The storages have the usual kinds and numbers, but without a record
                           // nothing leads to them, so they are listed by storage name instead of
                           // form name.
                           c.extraStreams = {
                               {"Operation/Operation_Number2/WorkBook/MD Programm text", host::StoredText("// оп")},
                               {"ProvList/ProvList_Number10/WorkBook/MD Programm text", host::StoredText("// пр")}};
                       },
                       {},
                       {"Operation_Number2", "ProvList_Number10"}},
        // The account form of a chart whose id is the record's: the chart's folder shows it.
        AccountingCase{"ChartOfTheRecordsId",
                       [](MdConfig& c) {
                           // The record keeps its default number here, so the chart's workbook
                           // lies in the very storage where the record's account form would be. It
                           // must be shown once: "Форма счета" is not expected in the accounting
                           // folder, nor the storage among the other texts.
                           MdObject chart = NamedObject(2, "Основной");
                           chart.workbook = "// форма счета";
                           c.accountCharts = {chart};
                           MdAccounting a;
                           a.operationForm = "// операция";
                           c.accounting = a;
                       },
                       {"Форма операции"},
                       {}},
        // A form id the record does not name.
        AccountingCase{"FormTheRecordDoesNotName",
                       [](MdConfig& c) {
                           MdAccounting a;
                           a.operationForm = "// операция";
                           c.accounting = a;
                           // The accounting folder is there thanks to the operation form, yet it
                           // does not take in form 77: being of a known kind is not enough, the
                           // record has to name the id.
                           c.extraStreams = {
                               {"ProvList/ProvList_Number77/WorkBook/MD Programm text", host::StoredText("// пр")}};
                       },
                       {"Форма операции"},
                       {"ProvList_Number77"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EveryText, OtherTextsAreNamedByTheirStoragesSafelyAndCarryTheirStreams) {
    const MdConfig config = RealShaped();
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(EnterFolder(*panel, "Другие тексты"), 1);
    // In the order of their paths; a workbook names nothing; a name that a file cannot have is
    // made safe.
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Mystery_Number5", "SubList_Number99", "Odd_Name_7"}));
    // In the order of the expected names. Sorting by the shown name would put "Odd_Name_7" before
    // "SubList_Number99", but by path "TypedText" comes after "SubList".
    const char* const paths[] = {"Mystery/Mystery_Number5/WorkBook/MD Programm text",
                                 "SubList/SubList_Number99/WorkBook/MD Programm text",
                                 "TypedText/Odd|Name*7/MD Programm text"};
    // Fatal on purpose, because the loop below reads three items by index.
    ASSERT_EQ(panel->Items().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const host::Item& item = panel->Items()[i];
        EXPECT_FALSE(item.IsFolder());
        EXPECT_EQ(BytesThroughItem(item), Stream(config, paths[i])) << paths[i];
        EXPECT_EQ(item.raw.PackSize, BytesThroughItem(item).size());
    }
    ASSERT_TRUE(panel->Up());
    EXPECT_NE(ItemNamed(*panel, "Другие тексты"), nullptr) << "'..' should lead to the root";
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(EveryText, AFileWhoseTextsAreAllShownHasNoFolderOfOtherTexts) {
    MdConfig config = RealShaped();
    // Takes away just the three loose streams. The form "Пустая" stays in the record, and as it
    // has no text it must not bring the folder back.
    config.extraStreams.clear();
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    EXPECT_EQ(ItemNamed(*panel, "Другие тексты"), nullptr);
    EXPECT_NE(ItemNamed(*panel, "Бухгалтерия"), nullptr);
}

TEST_F(EveryText, AWalkReachesEveryTextOfTheRealShapedFileOnce) {
    // Eight of its texts are forms with a dialog beside them: the configuration's, the catalog's
    // element and list forms, the chart's list form and the four of the accounting part.
    // Descriptions, the global module and the loose streams add none.
    const MdConfig config = RealShaped();
    const std::string file = WriteFixture(config);
    const std::string reference = scratch_.File("REFERENCE.MD");
    // The copy is made before the panel opens the file and gives the walk an independent source to
    // compare with. FALSE lets it overwrite a file of that name.
    ASSERT_TRUE(CopyFileA(file.c_str(), reference.c_str(), FALSE));
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    auto r = testing_support::WalkPanel(*host_, *panel, reference);
    // The findings are joined into one text, so that a failure shows all of them and not only
    // their number.
    std::string problems;
    for (const auto& p : r.problems) problems += "\n  " + p;
    EXPECT_TRUE(r.problems.empty()) << problems;
    std::string missed;
    // Catches both kinds of mistake: a text that no folder leads to, and one that is shown in two
    // places.
    for (const auto& p : testing_support::TextsNotReachedOnce(r)) missed += "\n  " + p;
    EXPECT_TRUE(missed.empty()) << missed;
    // The root's 3, the catalog's 3, the chart's 2, the accounting part's 4, the 3 others; the
    // metadata text; the layouts of the 8 workbooks among them.
    EXPECT_EQ(r.textStreams.size(), 15u + 1 + 8);
    EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
