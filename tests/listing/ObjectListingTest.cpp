// The contents of one object: its modules, forms and description as files, each bound to its
// text stream, per object level; and what each level reports when something is missing.
#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/MdObjects.h"
#include "tests/support/MdPanelTest.h"

namespace {

using host::MdConfig;
using host::MdForm;
using host::MdObject;
using testing_support::BytesThroughItem;
using testing_support::EnterFolder;
using testing_support::ItemNamed;
using testing_support::MdPanelTest;
using testing_support::NamedObject;
using testing_support::NamesOf;
using testing_support::TextItemsOf;
using testing_support::TextNamesOf;

// One file the panel should show for an object: its name in UTF-8 and the stream's path from the
// root of the MD file, with slashes between the steps.
struct Expected {
    std::string name;
    std::string path;  // the stream it must carry
};

// One object level: how to fill a configuration, which folder and object to enter, and what must
// be listed there, in the panel's order. The object must be among those that fill adds. The fill
// lambdas capture nothing, so they convert to plain function pointers and a case can be copied
// freely.
struct LevelCase {
    const char* what;
    const char* folder;  // the root folder of the category
    void (*fill)(MdConfig&);
    std::string object;  // the object's name in the category list
    std::vector<Expected> items;
};

// Every object sits among others of its kind, so that a lookup by the wrong id shows.
const LevelCase kLevels[] = {
    {"Catalog", "Справочники",
     [](MdConfig& c) {
         // Form 15 has no text and is absent from the expected items, while 13 and 14 around it
         // are listed. Forms are stored under their own ids, not under the catalog's 12.
         MdObject o = NamedObject(12, "Номенклатура");
         o.workbook = "// форма элемента";
         o.groupForm = "// форма группы\r\n";
         o.description = "Товары и услуги";
         o.forms = {{13, "ФормаСписка", std::string("// список")},
                    {15, "БезМодуля", std::nullopt},
                    {14, "ФормаВыбора", std::string("// выбор\r\nПерем А;")}};
         // This catalog stands first in the file and has texts of the same kinds, so a listing
         // that took the first record instead of id 12 would show the foreign form 21.
         MdObject other = NamedObject(20, "Склады");
         other.workbook = "// чужая форма";
         other.description = "чужое";
         other.forms = {{21, "ЧужаяФорма", std::string("x")}};
         c.catalogs = {other, o};
     },
     "Номенклатура",
     {{"Форма элемента", "Subconto/Subconto_Number12/WorkBook/MD Programm text"},
      {"Форма группы", "SubFolder/SubFolder_Number12/WorkBook/MD Programm text"},
      {"Описание", "UserHelp_Number12/MD Programm text"},
      {"ФормаСписка", "SubList/SubList_Number13/WorkBook/MD Programm text"},
      {"ФормаВыбора", "SubList/SubList_Number14/WorkBook/MD Programm text"}}},
    {"Document", "Документы",
     [](MdConfig& c) {
         // A document has two modules kept apart: the form's in its workbook under "Document", the
         // document's own under "TypedText" as "Transact_Number27".
         MdObject o = NamedObject(27, "Приход");
         o.workbook = "// модуль формы";
         o.module = "Процедура ОбработкаПроведения()\r\nКонецПроцедуры";
         o.description = "Приход товаров";
         MdObject other = NamedObject(28, "Расход");
         other.workbook = "x";
         other.module = "y";
         other.description = "z";
         c.documents = {o, other};
     },
     "Приход",
     {{"Модуль формы", "Document/Document_Number27/WorkBook/MD Programm text"},
      {"Модуль документа", "TypedText/Transact_Number27/MD Programm text"},
      {"Описание", "TypedText/UserHelp_Number27/MD Programm text"}}},
    {"Journal", "Журналы",
     [](MdConfig& c) {
         // A journal has no module of its own here, just forms, stored by the forms' ids 29 and
         // 30; the journal's id 28 appears in the description's path alone.
         MdObject o = NamedObject(28, "Сводка");
         o.forms = {{29, "ФормаСписка", std::string("// журнал")}, {30, "ФормаОтбора", std::string("// отбор")}};
         o.description = "Журнал документов";
         c.journals = {o};
     },
     "Сводка",
     {{"ФормаСписка", "Journal/Journal_Number29/WorkBook/MD Programm text"},
      {"ФормаОтбора", "Journal/Journal_Number30/WorkBook/MD Programm text"},
      {"Описание", "TypedText/UserHelp_Number28/MD Programm text"}}},
    {"Report", "Отчеты",
     [](MdConfig& c) {
         // The report listed before this one has no texts at all, so a listing that took its id,
         // 32, would come out empty.
         MdObject o = NamedObject(33, "Остатки");
         o.workbook = "Процедура Сформировать()\r\nКонецПроцедуры";
         o.description = "Остатки на складе";
         c.reports = {NamedObject(32, "Пустой"), o};
     },
     "Остатки",
     {{"Модуль отчета", "Report/Report_Number33/WorkBook/MD Programm text"},
      {"Описание", "UserHelp_Number33/MD Programm text"}}},
    {"Processing", "Обработки",
     [](MdConfig& c) {
         // Processings are stored under "CalcVar", a name that has nothing in common with the
         // folder the panel shows.
         MdObject o = NamedObject(34, "Перепроведение");
         o.workbook = "// обработка";
         o.description = "Перепроводит документы";
         c.processings = {o};
     },
     "Перепроведение",
     {{"Модуль обработки", "CalcVar/CalcVar_Number34/WorkBook/MD Programm text"},
      {"Описание", "TypedText/UserHelp_Number34/MD Programm text"}}},
    {"AccountChart", "Планы счетов",
     [](MdConfig& c) {
         // The chart's own form goes by the chart's id, 57, under "AccountChart"; its list form
         // goes by the form's id, 8, under the separate storage "AccountChartList".
         MdObject o = NamedObject(57, "Основной");
         o.workbook = "// форма счета";
         o.description = "Основной план счетов";
         o.forms = {{8, "ФормаСписка", std::string("// список счетов")}};
         c.accountCharts = {o};
     },
     "Основной",
     {{"Форма счета", "AccountChart/AccountChart_Number57/WorkBook/MD Programm text"},
      {"Описание", "UserHelp_Number57/MD Programm text"},
      {"ФормаСписка", "AccountChartList/AccountChartList_Number8/WorkBook/MD Programm text"}}},
    {"CalcJournal", "Журналы расчетов",
     [](MdConfig& c) {
         MdObject o = NamedObject(45, "Зарплата");
         o.forms = {{46, "ФормаЖурнала", std::string("// журнал расчетов")}};
         o.description = "Расчет зарплаты";
         c.calcJournals = {o};
     },
     "Зарплата",
     {{"ФормаЖурнала", "CalcJournal/CalcJournal_Number46/WorkBook/MD Programm text"},
      {"Описание", "UserHelp_Number45/MD Programm text"}}},
    {"CalcKind", "Виды расчетов",
     [](MdConfig& c) {
         // The module of a calculation kind is no workbook but a text under "TypedText", named
         // "CalcAlg_Number" and the id. The kind before it has no texts.
         MdObject o = NamedObject(54, "Оклад");
         o.module = "Процедура Расчет()\r\nКонецПроцедуры";
         o.description = "Оклад по дням";
         c.calcKinds = {NamedObject(53, "Премия"), o};
     },
     "Оклад",
     {{"Модуль расчета", "TypedText/CalcAlg_Number54/MD Programm text"},
      {"Описание", "TypedText/UserHelp_Number54/MD Programm text"}}},
};

// GoogleTest finds this by the argument's type and shows the short name in its messages instead of
// the bytes of the structure.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.what; }

class ObjectListing : public MdPanelTest {
protected:
    // Opens the file, enters the category folder; the panel shows the category's objects.
    std::unique_ptr<host::Panel> OpenCategory(const MdConfig& config, const std::string& folder,
                                              const std::string& file = "TEST.MD") {
        // A file that doesn't open gives null, which callers assert on. Failures of the listing or
        // of entering the folder are recorded, yet the panel is still returned.
        auto panel = OpenPanel(WriteFixture(config, file));
        if (!panel) return nullptr;
        EXPECT_EQ(panel->List(), 1);
        EXPECT_EQ(EnterFolder(*panel, folder), 1) << folder;
        return panel;
    }
    // SetDirectory onto the object under the cursor, then GetFindData; its result.
    static int EnterAndList(host::Panel& panel, const std::string& utf8) {
        // Gives what List answers, 1 or 0, or -1 when the object is missing or can't be entered; a
        // test expecting 0 therefore also proves that entering worked. The reference is to the
        // panel's present items, so the loop must return straight after entering and listing and
        // not go on through it.
        const auto& items = panel.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            // Panel names are in the OEM code page, the table's in UTF-8.
            if (items[i].name != host::Oem(utf8)) continue;
            // The cursor position is one more than the index: the third item, with i = 2, is
            // entered at position 3.
            if (panel.SetDirectory(items[i].name, static_cast<int>(i) + 1) != 1) return -1;
            return panel.List();
        }
        ADD_FAILURE() << "no object " << utf8;
        return -1;
    }
};

class EveryObjectLevel : public ObjectListing, public ::testing::WithParamInterface<LevelCase> {};

// The expected bytes come from the builder for the same configuration, not from the plugin, so a
// wrong binding can't confirm itself.
TEST_P(EveryObjectLevel, ListsTheObjectsTextsBoundToTheirStreams) {
    const LevelCase& c = GetParam();
    MdConfig config;
    c.fill(config);
    auto panel = OpenCategory(config, c.folder);
    ASSERT_TRUE(panel);
    // Taken before entering the object, to be compared with the list that ".." brings back at the
    // end.
    const std::vector<std::string> objects = NamesOf(*panel);
    ASSERT_EQ(EnterAndList(*panel, c.object), 1);

    std::vector<std::string> names;
    for (const auto& e : c.items) names.push_back(e.name);
    // Forms also bring layout items, "(диалог)", which the table doesn't name; the comparison
    // therefore goes through the helpers for texts.
    EXPECT_EQ(TextNamesOf(*panel), names);
    const std::vector<const host::Item*> texts = TextItemsOf(*panel);
    // The loop pairs items with expectations by index, so a differing count has to end the test
    // before it.
    ASSERT_EQ(texts.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
        const host::Item& item = *texts[i];
        auto stored = host::MdFileStream(config, c.items[i].path);
        ASSERT_TRUE(stored) << c.items[i].path;
        EXPECT_EQ(item.raw.dwFileAttributes, 128u);
        std::string text;
        ASSERT_TRUE(host::RawInflate(*stored, text)) << c.items[i].name;
        // The size shown is that of the inflated text and the packed size that of the stored
        // stream. "// обработка" counts as 12, one byte for each character in Windows-1251,
        // whatever its deflated length.
        EXPECT_EQ(item.raw.nFileSizeLow, text.size()) << c.items[i].name;
        EXPECT_EQ(item.raw.PackSize, stored->size()) << c.items[i].name;
        EXPECT_EQ(item.raw.PackSizeHigh, 0u);
        // Reading through the item must give the stream as it is stored, still deflated, and not
        // the readable text.
        EXPECT_EQ(BytesThroughItem(item), *stored) << c.items[i].name;
    }
    EXPECT_EQ(Warnings(), 0u);

    // ".." leads back to the category's list.
    EXPECT_TRUE(panel->Up());
    EXPECT_EQ(NamesOf(*panel), objects);
}

TEST_P(EveryObjectLevel, ObjectWithoutTextsListsNothingAndSaysNothing) {
    const LevelCase& c = GetParam();
    MdConfig config;
    c.fill(config);
    // The texts of all eight categories are taken away, but the objects stay in the metadata, so
    // the object can still be found and entered.
    for (auto* list : {&config.catalogs, &config.documents, &config.journals, &config.reports, &config.processings,
                       &config.accountCharts, &config.calcJournals, &config.calcKinds}) {
        for (auto& o : *list) {
            o.workbook.reset();
            o.groupForm.reset();
            o.module.reset();
            o.description.reset();
            for (auto& f : o.forms) f.text.reset();
        }
    }
    auto panel = OpenCategory(config, c.folder);
    ASSERT_TRUE(panel);
    // An object with nothing to show is a success with no items; 0 is kept for a listing that
    // failed.
    EXPECT_EQ(EnterAndList(*panel, c.object), 1);
    EXPECT_TRUE(panel->Items().empty());
    EXPECT_EQ(Warnings(), 0u);
}

// The short name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Levels, EveryObjectLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.what); });

// A file that does not reopen lists nothing at any level: an empty folder would pass for the
// object's contents. ".." then leads back to the category.
class FileGoneAtObjectLevel : public ObjectListing, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FileGoneAtObjectLevel, WarnsAndFailsWhole) {
    const LevelCase& c = GetParam();
    // The file goes into a subfolder of the scratch folder, so that its whole folder can be
    // renamed later while the scratch folder stays in place.
    testing_support::ScratchFolder home;
    const std::string folder = host::JoinPath(home.Path(), "cfg");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    MdConfig config;
    c.fill(config);
    ASSERT_TRUE(host::WriteMdFile(config, host::JoinPath(folder, "TEST.MD")));
    auto panel = OpenPanel(host::JoinPath(folder, "TEST.MD"));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(EnterFolder(*panel, c.folder), 1);
    const std::vector<std::string> objects = NamesOf(*panel);

    // The folder moves away with the file (Wine lets it, though the file is open).
    SetCurrentDirectoryA(home.Path().c_str());
    // Windows keeps a process's current directory in use, so the process has stepped out to the
    // parent before this rename. Root and category were listed earlier, while the path was still
    // good, which leaves the object's listing as the first to meet the loss.
    ASSERT_TRUE(MoveFileA(folder.c_str(), (folder + "-moved").c_str()));
    // The answer must be 0 and not -1: the object is entered, and it is the listing that fails.
    EXPECT_EQ(EnterAndList(*panel, c.object), 0);
    EXPECT_TRUE(panel->Items().empty());
    // Fatal, because the next line reads the first message. The count is checked again at the end,
    // still 1, to show that going back up brought no second warning.
    ASSERT_EQ(Warnings(), 1u);
    EXPECT_EQ(host_->Messages[0].items, (std::vector<std::string>{"MD File", "Can't open MD file.", "Continue"}));

    // ".." leads to the category; its list is made from the metadata text alone.
    panel->Up();
    EXPECT_EQ(NamesOf(*panel), objects) << "'..' should lead to the category";
    EXPECT_EQ(Warnings(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, FileGoneAtObjectLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.what); });

// Without "TypedText": the levels that look there list nothing; the others list what lies
// in the root storage.
struct NoTypedTextCase {
    // What a level answers without "TypedText": the result of its listing, and the names of its
    // texts in order.
    const char* what;
    int result;
    std::vector<std::string> names;
};

void PrintTo(const NoTypedTextCase& c, std::ostream* os) { *os << c.what; }

// The parameter joins a level with its expected answer, so the configurations of kLevels serve
// here unchanged.
class NoTypedTextAtObjectLevel : public ObjectListing,
                                 public ::testing::WithParamInterface<std::pair<LevelCase, NoTypedTextCase>> {};

TEST_P(NoTypedTextAtObjectLevel, AnswersAsTheLevelSays) {
    const LevelCase& c = GetParam().first;
    const NoTypedTextCase& n = GetParam().second;
    MdConfig config;
    c.fill(config);
    // The objects keep their texts in the configuration; the storage "TypedText" is what the file
    // lacks.
    config.typedTextStorage = false;
    auto panel = OpenCategory(config, c.folder);
    ASSERT_TRUE(panel);
    const std::vector<std::string> objects = NamesOf(*panel);
    EXPECT_EQ(EnterAndList(*panel, c.object), n.result);
    EXPECT_EQ(TextNamesOf(*panel), n.names);
    // No level warns about the missing storage, not even the one that answers 0.
    EXPECT_EQ(Warnings(), 0u);
    panel->Up();
    EXPECT_EQ(NamesOf(*panel), objects) << "'..' should lead to the category";
}

// Rows are paired with kLevels by position, so an entry inserted there shifts the indices used
// here. The document level alone answers 0. Journals and processings answer 1 with no texts,
// although their forms and modules lie outside "TypedText"; an empty list here does not mean the
// file holds none of them.
INSTANTIATE_TEST_SUITE_P(
    Levels, NoTypedTextAtObjectLevel,
    ::testing::Values(
        std::make_pair(kLevels[0], NoTypedTextCase{"Catalog", 1,
                                                   {"Форма элемента", "Форма группы", "Описание", "ФормаСписка",
                                                    "ФормаВыбора"}}),
        std::make_pair(kLevels[1], NoTypedTextCase{"Document", 0, {}}),
        std::make_pair(kLevels[2], NoTypedTextCase{"Journal", 1, {}}),
        std::make_pair(kLevels[3], NoTypedTextCase{"Report", 1, {"Модуль отчета", "Описание"}}),
        std::make_pair(kLevels[4], NoTypedTextCase{"Processing", 1, {}}),
        std::make_pair(kLevels[5], NoTypedTextCase{"AccountChart", 1, {"Форма счета", "Описание", "ФормаСписка"}}),
        std::make_pair(kLevels[6], NoTypedTextCase{"CalcJournal", 1, {"ФормаЖурнала", "Описание"}}),
        std::make_pair(kLevels[7], NoTypedTextCase{"CalcKind", 1, {}})),
    [](const auto& info) { return std::string(info.param.second.what); });

// Real files keep every description under "TypedText"; catalogs, reports, charts and
// calculation journals are also looked up in the root storage when it is not there.
struct DescriptionPlace {
    // The short name ends the test's name. The two flags say which copies the file gets, and shown
    // is the UTF-8 text of the copy that must win.
    const char* what;
    bool typed, root;  // where the file holds the object's description
    const char* shown;  // the description's text, or null for none
};

void PrintTo(const DescriptionPlace& c, std::ostream* os) { *os << c.what; }

class DescriptionOfEveryKind : public ObjectListing,
                               public ::testing::WithParamInterface<std::pair<LevelCase, DescriptionPlace>> {};

// The two copies hold different texts, so the bytes behind the item tell which place was read and
// not merely that a description was found.
TEST_P(DescriptionOfEveryKind, ComesFromTypedTextFirstThenTheRoot) {
    const LevelCase& c = GetParam().first;
    const DescriptionPlace& place = GetParam().second;
    MdConfig config;
    c.fill(config);
    std::vector<host::MdObject>* lists[] = {&config.catalogs,    &config.documents,     &config.journals,
                                            &config.reports,     &config.processings,   &config.accountCharts,
                                            &config.calcJournals, &config.calcKinds};
    uint32_t id = 0;
    for (auto* list : lists) {
        for (auto& o : *list) {
            // The object's own description is dropped, since the builder would otherwise put it
            // where it keeps that kind's descriptions and spoil the cases meant to lack it there.
            // The id is taken along to name the streams added below.
            if (o.names[0] == c.object) {
                o.description.reset();
                id = o.id;
            }
        }
    }
    // Zero means that no list held the object's name; without this stop the streams would be added
    // for an id that belongs to no object.
    ASSERT_NE(id, 0u);
    // For the catalog with id 12 this gives "UserHelp_Number12/MD Programm text", used as it is
    // for the root and with "TypedText/" before it for the other place.
    const std::string numbered = "UserHelp_Number" + std::to_string(id) + "/MD Programm text";
    if (place.typed) config.extraStreams.push_back({"TypedText/" + numbered, host::StoredText("в TypedText")});
    if (place.root) config.extraStreams.push_back({numbered, host::StoredText("в корне")});
    auto panel = OpenCategory(config, c.folder);
    ASSERT_TRUE(panel);
    ASSERT_EQ(EnterAndList(*panel, c.object), 1);
    const host::Item* item = ItemNamed(*panel, "Описание");
    // A null text means the item must be absent, even though the file does hold a description at
    // the root.
    if (!place.shown) {
        EXPECT_EQ(item, nullptr);
    } else {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(BytesThroughItem(*item), host::StoredText(place.shown));
    }
    EXPECT_EQ(Warnings(), 0u);
}

const DescriptionPlace kTypedOnly{"TypedOnly", true, false, "в TypedText"};
// With both copies present the one under "TypedText" must win, which fixes the order of the lookup
// and not just the two places.
const DescriptionPlace kBoth{"Both", true, true, "в TypedText"};
// This case and the next build the same kind of file, with a description at the root alone; they
// differ in whether the level is expected to look there.
const DescriptionPlace kRootOnlyShown{"RootOnly", false, true, "в корне"};
const DescriptionPlace kRootOnlyNotLooked{"RootOnlyNotLooked", false, true, nullptr};

// Three cases for each of the eight levels, 24 in all: typed only, both, and the root-only case
// that fits the level.
std::vector<std::pair<LevelCase, DescriptionPlace>> DescriptionCases() {
    std::vector<std::pair<LevelCase, DescriptionPlace>> cases;
    for (const LevelCase& level : kLevels) {
        // Documents, journals, processings and calculation kinds never kept one at the root.
        const std::string folder = level.folder;
        // The folder's name decides, so it must match the spelling in kLevels; a name that differs
        // would fall to the cases where the root is not looked at.
        const bool rootToo = folder == "Справочники" || folder == "Отчеты" || folder == "Планы счетов" ||
                             folder == "Журналы расчетов";
        cases.push_back({level, kTypedOnly});
        cases.push_back({level, kBoth});
        cases.push_back({level, rootToo ? kRootOnlyShown : kRootOnlyNotLooked});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, DescriptionOfEveryKind, ::testing::ValuesIn(DescriptionCases()),
                         [](const auto& info) {
                             // Gives names such as "Catalog_Both". They stay unique because a
                             // level gets just one of the two root-only cases.
                             return std::string(info.param.first.what) + "_" + info.param.second.what;
                         });

// The path breaks off at two depths: report 33 has its numbered storage but no "WorkBook", report
// 35 has a "WorkBook" with a layout but no module text. The descriptions show that the listing
// still carries on with the object's other texts.
TEST_F(ObjectListing, NumberedStorageWithoutWorkbookOrTextGivesNoItem) {
    MdConfig config;
    MdObject a = NamedObject(33, "БезКниги");
    a.description = "есть";
    MdObject b = NamedObject(35, "БезТекста");
    b.description = "есть";
    config.reports = {a, b};
    config.extraStorages = {"Report/Report_Number33", "Report/Report_Number35/WorkBook"};
    config.extraStreams = {{"Report/Report_Number35/WorkBook/Dialog Stream", "dialog"}};
    auto panel = OpenCategory(config, "Отчеты");
    ASSERT_TRUE(panel);
    ASSERT_EQ(EnterAndList(*panel, "БезКниги"), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Описание"}));
    panel->Up();
    ASSERT_EQ(EnterAndList(*panel, "БезТекста"), 1);
    // The full list is compared, layouts included, so the lone "Dialog Stream" of report 35 must
    // give no item either.
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Описание"}));
    EXPECT_EQ(Warnings(), 0u);
}

// In "..\..\autoexec.bat" both backslashes become '_' and the dots stay; a name that is nothing
// but ".." becomes "_"; the colon of "C:Форма" becomes '_', so no drive is left in it.
TEST_F(ObjectListing, FormNamesThatCouldChangeAPathAreMadeSafe) {
    MdConfig config;
    MdObject j = NamedObject(28, "Сводка");
    j.forms = {{29, "..\\..\\autoexec.bat", std::string("x")}, {30, "..", std::string("y")},
               {31, "C:Форма", std::string("z")}};
    config.journals = {j};
    auto panel = OpenCategory(config, "Журналы");
    ASSERT_TRUE(panel);
    ASSERT_EQ(EnterAndList(*panel, "Сводка"), 1);
    // A layout's name is its form text's and the suffix: ".. (диалог)" is a name like any.
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{".._.._autoexec.bat", ".._.._autoexec.bat (диалог)", "_",
                                                          ".. (диалог)", "C_Форма", "C_Форма (диалог)"}));
}

// The catalog without forms comes first, so forms 21 and 22 of the next one follow it in the
// metadata text. A search for forms that ran past the end of its own record would find them and
// list them here.
TEST_F(ObjectListing, AnEmptyFormGroupListsNoFormsOfTheNextObject) {
    MdConfig config;
    MdObject bare = NamedObject(12, "БезФорм");
    // The description gives the list one item, so the comparison is with a real listing and not
    // with an empty one.
    bare.description = "есть";
    MdObject next = NamedObject(20, "Склады");
    next.forms = {{21, "ФормаСписка", std::string("// список складов")}, {22, "ФормаВыбора", std::string("x")}};
    config.catalogs = {bare, next};
    auto panel = OpenCategory(config, "Справочники");
    ASSERT_TRUE(panel);
    ASSERT_EQ(EnterAndList(*panel, "БезФорм"), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"Описание"}));
    panel->Up();
    // The second catalog then lists both forms with their layouts, which proves that they were
    // there to be picked up by mistake.
    ASSERT_EQ(EnterAndList(*panel, "Склады"), 1);
    EXPECT_EQ(NamesOf(*panel), (std::vector<std::string>{"ФормаСписка", "ФормаСписка (диалог)", "ФормаВыбора",
                                                          "ФормаВыбора (диалог)"}));
}

}  // namespace
