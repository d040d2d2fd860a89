// Metadata texts that are damaged or not what real files hold: the lists show what can be
// read before the damage, or nothing, and never crash, hang or warn.
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/MdPanelTest.h"

namespace {

using host::MdConfig;
using testing_support::EnterFolder;
using testing_support::MdPanelTest;
using testing_support::NamesOf;

// One row of the first table: a damaged stream and the catalog names that must still come out of
// it. The row's short name becomes part of the test name, so it has to be unique and made of
// letters and digits.
struct BadText {
    const char* what;
    std::string stream;               // the whole metadata stream, prefix and all
    std::vector<std::string> objects;  // what "Справочники" lists
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.what; }

// The literals here are UTF-8 while the metadata text is in code page 1251, so a text with Russian
// names is converted before it goes into a stream.
std::string Ansi(const std::string& utf8) { return host::FromUtf8(utf8, 1251); }
std::string Prefixed(const std::string& utf8) { return host::MetadataStream(Ansi(utf8)); }

// Has to stand above both tables: they are built from it at start-up, and the objects of one
// source file are initialised in the order they are written.
const std::string kHead = "{\r\n{\"MainDataContDef\",\"20\",\"10011\",\"7120\"},\r\n";

// The expected names show where reading stops. A record cut after id 12 is still an object, listed
// as "_" for want of a name, and a name without its closing quote runs to the end of the text. An
// id of twenty nines still gives an object, but "x12" gives none. The zero byte is added as a
// string of length 1, because inside a literal it would end the string there.
const BadText kBadTexts[] = {
    {"EmptyStream", "", {}},
    {"OnlyThePrefix", "\xFF\x00\x00", {}},
    {"ShorterThanEightBytes", Prefixed("{\r\n{}"), {}},
    {"KeywordWithinTheFirstSevenBytes", "{\"SbCnts\",\r\n{\"12\",\"А\",\"\",\"\"}}", {}},
    {"NoSections", Prefixed("just some words, no braces, no quotes"), {}},
    {"KeywordAtTheVeryEnd", Prefixed(kHead + "{\"SbCnts\""), {}},
    {"RecordCutAfterItsId", Prefixed(kHead + "{\"SbCnts\",\r\n{\"12\""), {"_"}},
    {"NameNeverEnds", Prefixed(kHead + "{\"SbCnts\",\r\n{\"12\",\"Без конца"), {"Без конца"}},
    {"BracesNeverBalance",
     Prefixed(kHead + "{\"SbCnts\",\r\n{\"12\",\"Первый\",\"\",\"\",{{{{,\r\n{\"13\",\"Второй\",\"\",\"\"}"),
     {"Первый"}},
    {"MoreClosingThanOpening", Prefixed(kHead + "{\"SbCnts\",\r\n{\"12\",\"Первый\",\"\",\"\"}}}}}}}},\r\n{\"13\""),
     {"Первый"}},
    {"IdThatIsNoNumber", Prefixed(kHead + "{\"SbCnts\",\r\n{\"x12\",\"Имя\",\"\",\"\"}}"), {}},
    {"IdThatOverflows", Prefixed(kHead + "{\"SbCnts\",\r\n{\"99999999999999999999\",\"Имя\",\"\",\"\"}}"), {"Имя"}},
    {"ZeroByteEndsTheText",
     Prefixed(kHead + "{\"SbCnts\",\r\n{\"12\",\"До\",\"\",\"\"},\r\n") + std::string(1, '\0') +
         Ansi("{\"14\",\"После\",\"\",\"\"}}"),
     {"До"}},
};

// The panel fixture is already a test class, so the parameter comes in through the interface
// class; TestWithParam would bring in a second test base.
class BadMetadata : public MdPanelTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(BadMetadata, ListsWhatCanBeReadAndNothingBreaks) {
    MdConfig config;
    // Replaces the stream as a whole, so a row decides about the prefix as well as the text.
    config.metadataStream = GetParam().stream;
    // Texts for whatever object or form id the damaged text might yield.
    config.extraStreams = {{"Subconto/Subconto_Number12/WorkBook/MD Programm text", host::StoredText("x")},
                           {"SubList/SubList_Number13/WorkBook/MD Programm text", host::StoredText("y")}};
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    // The seven folders, the texts no object of the damaged text leads to, and the metadata text
    // itself, whatever its bytes.
    EXPECT_EQ(panel->Items().size(), 9u);
    const host::Item* metadata = testing_support::ItemNamed(*panel, "Метаданные");
    ASSERT_NE(metadata, nullptr);
    // The packed size is the stored length, so it must match exactly. For the empty stream both
    // checks together leave only 0 for the unpacked size.
    EXPECT_EQ(metadata->PackedSize(), GetParam().stream.size());
    EXPECT_LE(metadata->Size(), GetParam().stream.size());
    // No row has a section for these six, so damage in the catalogs' section must not spill
    // objects into them.
    for (const char* folder : {"Документы", "Журналы", "Отчеты", "Обработки", "Журналы расчетов", "Виды расчетов"}) {
        ASSERT_EQ(EnterFolder(*panel, folder), 1) << folder;
        EXPECT_EQ(panel->List(), 1) << folder;
        EXPECT_TRUE(panel->Items().empty()) << folder;
        panel->Up();
    }
    ASSERT_EQ(EnterFolder(*panel, "Справочники"), 1);
    EXPECT_EQ(NamesOf(*panel), GetParam().objects);
    // An object from a damaged text lists what its storages hold; its form scan meets the
    // same damage.
    bool elementFormShown = false;
    // Entering an object replaces the panel's items, so Up comes before the next round reads the
    // list again. The position passed along with the name counts from 1.
    for (size_t i = 0; i < panel->Items().size(); ++i) {
        ASSERT_EQ(panel->SetDirectory(panel->Items()[i].name, static_cast<int>(i) + 1), 1);
        EXPECT_EQ(panel->List(), 1);
        // Stays true once an object has shown the form. The form's text is stored under number 12,
        // so only an object read with that id can lead to it.
        elementFormShown = elementFormShown || testing_support::ItemNamed(*panel, "Форма элемента");
        panel->Up();
    }
    panel->Up();
    // Whatever no object shows is among the other texts.
    ASSERT_EQ(EnterFolder(*panel, "Другие тексты"), 1);
    // Number 13 is left over in both cases, because no row holds a form record that could claim
    // it. Number 12 is left over when, for instance, the id overflowed or no object was read.
    const std::vector<std::string> others = elementFormShown
                                                ? std::vector<std::string>{"SubList_Number13"}
                                                : std::vector<std::string>{"Subconto_Number12", "SubList_Number13"};
    EXPECT_EQ(NamesOf(*panel), others);
    EXPECT_EQ(Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Texts, BadMetadata, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.what); });

// The tail is appended to an otherwise sound catalog record, so the damage starts inside the
// object and not before it.
struct BadFormGroup {
    const char* what;
    std::string tail;  // what follows the object's id and names
    std::vector<std::string> items;
};

void PrintTo(const BadFormGroup& c, std::ostream* os) { *os << c.what; }

// A form cut in its name is listed by the part that was read, "ФормаСп"; one cut in its id 13 is
// listed as "_". With nothing after the keyword there is no form at all.
const BadFormGroup kBadFormGroups[] = {
    {"NoFormGroup", "}}", {}},
    {"FormGroupCutInsideAName", ",\r\n{\"Form\",\r\n{\"13\",\"ФормаСп", {"ФормаСп"}},
    {"FormGroupCutAfterTheKeyword", ",\r\n{\"Form\"", {}},
    {"FormIdNeverEnds", ",\r\n{\"Form\",\r\n{\"13", {"_"}},  // a form without a name
    {"FormGroupNeverCloses", ",\r\n{\"Form\",\r\n{\"13\",\"ФормаСписка\",\"\",\"\"},\r\n{{{{", {"ФормаСписка"}},
};

class BadForms : public MdPanelTest, public ::testing::WithParamInterface<BadFormGroup> {};

TEST_P(BadForms, ObjectListsItsOtherTextsAndTheFormsThatCanBeRead) {
    MdConfig config;
    config.metadataText = Ansi(kHead + "{\"SbCnts\",\r\n{\"12\",\"Номенклатура\",\"\",\"\"" + GetParam().tail);
    // Number 12 is the catalog's own text and number 13 the text of the form that the tails name;
    // both exist, so what is missing from the list was lost in the reading.
    config.extraStreams = {{"Subconto/Subconto_Number12/WorkBook/MD Programm text", host::StoredText("x")},
                           {"SubList/SubList_Number13/WorkBook/MD Programm text", host::StoredText("y")}};
    auto panel = OpenPanel(WriteFixture(config));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(EnterFolder(*panel, "Справочники"), 1);
    ASSERT_EQ(EnterFolder(*panel, "Номенклатура"), 1);
    // The element form comes from the object's id alone and is expected first in every row; the
    // forms read from the damaged group follow it.
    std::vector<std::string> expected = {"Форма элемента"};
    expected.insert(expected.end(), GetParam().items.begin(), GetParam().items.end());
    EXPECT_EQ(NamesOf(*panel), expected);
    EXPECT_EQ(Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Groups, BadForms, ::testing::ValuesIn(kBadFormGroups),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
