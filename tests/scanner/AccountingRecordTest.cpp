// The accounting record of the metadata text: its id and the forms of its three lists, read
// from texts in the shape real files hold, from damaged ones, and never past their end.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mdfile/scanner/AccountingRecord.h"
#include "tests/scanner/GuardedText.h"
#include "tests/scanner/RenderedForms.h"
#include "tests/support/MetadataTextBytes.h"

namespace {

using testing_support::Lines;
using testing_support::ShortPrefixed;

// The accounting section as real files hold it (the second of them, with a chart).
const std::string kBuh = Lines({
    "{\"Buh\",",
    "{\"2\",\"\",\"\",\"\",\"0\",\"8\",\"8\",\"25\",\"7\",\"2\",\"25\",\"14\",\"2\",\"57\",\"1\",",
    "{},\"1\",\"1\",",
    "{\"AccParams\"},",
    "{\"Plans\",",
    "{\"57\",\"Main\",\"\",\"Main chart\",\"###.###\",\"###.###\",",
    "{\"Accounts\",",
    "{\"59\",\"_dummy1\",\"Account {A}\",\"\",\"00\",\"0\",\"0\",\"0\",\"0\",\"1\",",
    "{\"AccSbCnts\"}}}}},",
    "{\"ProvParams\",",
    "{\"77\",\"Content\",\"\",\"\",\"S\",\"100\",\"0\",\"0\",\"0\",\"0\",\"0\"}},",
    "{\"OperParams\"},",
    "{\"Form\",",
    "{\"8\",\"ListForm\",\"\",\"\"}},",
    "{\"Form\"},",
    "{\"Form\",",
    "{\"10\",\"ListForm\",\"\",\"\"},",
    "{\"11\",\"Entries \"\"all\"\"\",\"\",\"\"}},",
    "{\"SbKind\"},",
    "{\"TypOpersDef\",",
    "{\"3\",\"\",\"\",\"\"}},",
    "{\"OperJournal\",",
    "{\"7\",\"\",\"\",\"\",\"-1\",\"0\",\"9\",\"9\",\"1\",",
    "{\"0\",\"\",\"\",\"\",",
    "{\"Refers\"}},",
    "{\"JournalFld\"},",
    "{\"Form\",",
    "{\"9\",\"JournalForm\",\"\",\"\"}}}}}},",
});

// Wraps an accounting part in a whole text, behind a decoy: catalog record 12 is named "Buh" and
// has a form of its own, 13. A scan that took the quoted word in the record for the section, or
// the first form group of the text, would report 13:NotThisOne. An empty argument gives a text
// with the decoy and no accounting part.
std::string Config(const std::string& buh) {
    return ShortPrefixed(Lines({"{", "{\"MainDataContDef\",\"80\",\"10011\",\"7120\"},", "{\"SbCnts\",",
                           "{\"12\",\"Buh\",\"\",\"\",", "{\"Form\",", "{\"13\",\"NotThisOne\",\"\",\"\"}}}},"}) +
                    "\r\n" + buh + "\r\n{\"CRC\",\"1\"}}");
}

struct Scanned {
    bool found;
    uint32_t id;
    std::string chart, operation, prov;
};

// Renders the lists even when the scan fails, so a case can also check what a failed scan leaves
// in the record. The guard is checked with EXPECT because GoogleTest's ASSERT macros need a
// function returning void.
Scanned Scan(const std::string& text) {
    GuardedText g(text);
    EXPECT_TRUE(g.Ready());
    AccountingRecord r;
    bool found = ScanAccounting(g.Text(), g.Size(), r);
    return {found, r.Id, Render(r.ChartListForms), Render(r.OperationListForms), Render(r.ProvListForms)};
}

TEST(ScanAccounting, ReadsTheIdAndTheFormsOfEachListAsRealFilesHoldThem) {
    const Scanned s = Scan(Config(kBuh));
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.id, 2u);
    EXPECT_EQ(s.chart, "8:ListForm");
    // The operation list: its own group (empty here) and the operation journal's forms.
    EXPECT_EQ(s.operation, "9:JournalForm");
    // A doubled quote is a quote in the name; braces in a name ("Account {A}") count for nothing.
    EXPECT_EQ(s.prov, "10:ListForm; 11:Entries \"all\"");
}

// The second form group, empty in kBuh, is given forms 9 and 12. Form 9 also stands in the
// operation journal's group as JournalForm; the expected list holds it once, under the name met
// first, "Again".
TEST(ScanAccounting, TakesTheSecondGroupForTheOperationListAndEachIdOnce) {
    std::string buh = kBuh;
    // The pattern reaches into the group of form 10 so that it matches the empty operation group
    // and not the one after SbKind's neighbours. It depends on the line ends Lines puts between
    // rows: without a match find gives npos and replace throws out_of_range.
    const std::string empty = "{\"Form\"},\r\n{\"Form\",\r\n{\"10\"";
    const std::string second = "{\"Form\",\r\n{\"9\",\"Again\",\"\",\"\"},\r\n{\"12\",\"Operations\",\"\",\"\"}},\r\n"
                               "{\"Form\",\r\n{\"10\"";
    buh.replace(buh.find(empty), empty.size(), second);
    const Scanned s = Scan(Config(buh));
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.operation, "9:Again; 12:Operations");
    EXPECT_EQ(s.prov, "10:ListForm; 11:Entries \"all\"");
}

// One damaged text and what must still be read from it. The field what is also the test's name, so
// it holds letters and digits alone; the operation list is not compared.
struct Damaged {
    const char* what;
    std::string text;
    bool found;
    uint32_t id;
    const char* chart;
    const char* prov;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Damaged& c, std::ostream* os) { *os << c.what; }

class ScanDamagedAccounting : public ::testing::TestWithParam<Damaged> {};

TEST_P(ScanDamagedAccounting, ReadsWhatStandsBeforeTheDamage) {
    const Scanned s = Scan(GetParam().text);
    EXPECT_EQ(s.found, GetParam().found);
    EXPECT_EQ(s.id, GetParam().id);
    EXPECT_EQ(s.chart, GetParam().chart);
    EXPECT_EQ(s.prov, GetParam().prov);
}

// Leaves two braces open, the section's and the record's, so a case that is not cut short ends
// with "}}" after its own groups.
const std::string kBuhHead = "{\"Buh\",\r\n{\"2\",\"\",";

// An id that is zero, no number or too large fails the whole scan, even with a good form group
// behind it as in IdZero. After a good id, damage costs just what follows: in OtherGroupBetween
// form 8 is kept, while 10 behind SbKind is not taken. In FormIdsThatAreNoIds the entries "0", "x"
// and the nameless "8" are passed over and 9:C is still read. The last text needs its explicit
// length because its prefix holds a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScanDamagedAccounting,
    ::testing::Values(
        Damaged{"NoAccountingPart", Config(""), false, 0, "", ""},
        Damaged{"KeywordOnlyInsideAName", Config("{\"TaskItem\",\r\n{\"1\",\"{\"\"Buh\"\",\",\"\"}},"), false, 0, "", ""},
        Damaged{"IdZero", Config("{\"Buh\",\r\n{\"0\",\"\",{\"OperParams\"},{\"Form\",{\"8\",\"F\"}}}},"), false, 0,
                "", ""},
        Damaged{"IdNoNumber", Config("{\"Buh\",\r\n{\"x2\",\"\"}},"), false, 0, "", ""},
        Damaged{"IdOverflows", Config("{\"Buh\",\r\n{\"99999999999\",\"\"}},"), false, 0, "", ""},
        Damaged{"NoOperParams", Config(kBuhHead + "{\"Form\",{\"8\",\"F\"}}}},"), true, 2, "", ""},
        Damaged{"CutAfterTheFirstGroup",
                ShortPrefixed("{\r\n{\"MainDataContDef\"},\r\n" + kBuhHead + "{\"OperParams\"},\r\n{\"Form\",\r\n{\"8\",\"List"), true,
                2, "8:List", ""},
        Damaged{"OtherGroupBetween",
                Config(kBuhHead + "{\"OperParams\"},{\"Form\",{\"8\",\"A\"}},{\"SbKind\"},{\"Form\",{\"10\",\"B\"}}}},"),
                true, 2, "8:A", ""},
        Damaged{"FormIdsThatAreNoIds",
                Config(kBuhHead + "{\"OperParams\"},{\"Form\",{\"0\",\"A\"},{\"x\",\"B\"},{\"8\"},{\"9\",\"C\"}}}},"),
                true, 2, "9:C", ""},
        Damaged{"CutInTheFirstSevenBytes", std::string("\xFF\x10\x00{\"Buh\",{\"2\"", 13), false, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Every truncation, and random texts: the scan stays inside and never gives a zero id.
TEST(ScanAccounting, TruncationsAndRandomTextsStayInside) {
    const std::string whole = Config(kBuh);
    for (size_t n = 0; n <= whole.size(); ++n) {
        GuardedText g(whole.substr(0, n));
        ASSERT_TRUE(g.Ready());
        AccountingRecord r;
        if (ScanAccounting(g.Text(), g.Size(), r)) {
            // The id is the single digit 2, so a cut leaves it whole or removes it. A form id such
            // as 10 can be cut to 1, so form ids are checked just for not being zero.
            ASSERT_EQ(r.Id, 2u) << n;
        }
        // Stands outside the if on purpose of coverage: the lists of a failed scan may hold no
        // zero id either.
        for (const auto* forms : {&r.ChartListForms, &r.OperationListForms, &r.ProvListForms})
            for (const FormRecord& f : *forms) ASSERT_NE(f.Id, 0u) << n;
    }
    const char alphabet[] = "{}{}\"\"\",,,\r\n 0123456789BuhFormOperParamsJournal";
    std::mt19937 random(20261218);
    std::uniform_int_distribution<size_t> length(0, 300);
    // sizeof counts the terminating zero, so the last index drawn is sizeof - 2 and no zero byte
    // is added after the prefix.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    for (int round = 0; round < 3000; ++round) {
        std::string text = std::string("\xFF\x00\x01{\r\n{\"Buh\",", 12);
        const size_t n = length(random);
        for (size_t i = 0; i < n; ++i) text += alphabet[pick(random)];
        // The remainder can shorten the text, even into its prefix, but not lengthen it, which
        // would append zero bytes. With 112 bytes and a draw of 200, 200 % 113 leaves 87.
        text.resize(length(random) % (text.size() + 1));
        GuardedText g(text);
        ASSERT_TRUE(g.Ready());
        AccountingRecord r;
        if (ScanAccounting(g.Text(), g.Size(), r)) {
            ASSERT_NE(r.Id, 0u) << round;
        }
        for (const auto* forms : {&r.ChartListForms, &r.OperationListForms, &r.ProvListForms})
            for (const FormRecord& f : *forms) ASSERT_NE(f.Id, 0u) << round;
    }
}

}  // namespace
