// The metadata scanner over texts in the shape real MD files hold: a length prefix, then
// sections and records separated by ",\r\n". Every text is placed so that its terminating zero
// is the last readable byte before an inaccessible page: a read past the end crashes the test.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mdfile/scanner/MetadataScanner.h"
#include "tests/scanner/GuardedText.h"
#include "tests/scanner/RenderedForms.h"
#include "tests/support/MetadataTextBytes.h"

namespace {

using testing_support::Lines;
using testing_support::LongPrefixed;
using testing_support::ShortPrefixed;

// A byte string that may hold zero bytes.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's own terminating zero, which is dropped; zeros inside the literal
    // stay. Building the string from a plain pointer would stop at the first of them.
    return std::string(s, N - 1);
}

// A configuration in the shape of a real one. Catalog 12 has a property typed by catalog 20,
// so the digits 20 stand in 12's record before 20's own record; catalog 22 has a synonym in
// Windows-1251 ("Банки").
const std::string kConfig = Lines({
    "{",
    "{\"MainDataContDef\",\"45\",\"10011\",\"7120\"},",
    "{\"TaskItem\",",
    "{\"1\",\"Task\",\"\",\"\",\"\",\"1\",\"0\",\"0\",\"1\",\"0\"}},",
    "{\"Consts\",",
    "{\"15\",\"Rate\",\"\",\"\",\"N\",\"10\",\"0\",\"0\",\"0\",\"0\",\"0\"}},",
    "{\"SbCnts\",",
    "{\"12\",\"Goods\",\"Goods list\",\"\",\"0\",\"5\",\"2\",\"2\",\"2\",\"26\",\"1\",\"0\",\"1\",\"13\",\"13\",\"0\",\"1\",\"1\",",
    "{\"Params\",",
    "{\"18\",\"Unit\",\"\",\"\",\"S\",\"10\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"0\",\"0\",\"1\",\"0\",\"0\"},",
    "{\"19\",\"Maker\",\"\",\"\",\"B\",\"0\",\"0\",\"20\",\"0\",\"0\",\"0\",\"1\",\"0\",\"0\",\"1\",\"0\",\"0\"}},",
    "{\"Form\",",
    "{\"13\",\"ListForm\",\"\",\"\"},",
    "{\"14\",\"PickForm\",\"\",\"\"}}},",
    "{\"20\",\"Makers\",\"\",\"Who makes the goods\",\"0\",\"5\",\"2\",\"2\",\"2\",\"26\",\"1\",\"0\",\"1\",\"21\",\"21\",\"0\",\"1\",\"1\",",
    "{\"Params\"},",
    "{\"Form\",",
    "{\"21\",\"ListForm\",\"\",\"\"}}},",
    "{\"22\",\"Banks\",\"\xC1\xE0\xED\xEA\xE8\",\"\",\"0\",\"5\",\"2\",\"2\",\"2\",\"26\",\"1\",\"0\",\"1\",\"23\",\"23\",\"0\",\"1\",\"1\",",
    "{\"Params\"},",
    "{\"Form\",",
    "{\"23\",\"ListForm\",\"\",\"\"}}}},",
    "{\"Registers\",",
    "{\"40\",\"Stock\",\"\",\"\",\"0\",\" \",\"0\",\"1\",",
    "{\"Props\",",
    "{\"41\",\"Item\",\"\",\"\",\"B\",\"0\",\"0\",\"12\",\"0\",\"0\",\"0\",\"0\"}},",
    "{\"Figures\"},",
    "{\"Flds\"}}},",
    "{\"Documents\",",
    "{\"27\",\"Invoice\",\"\",\"\",\"5\",\"0\",\"2\",\"2\",\"28\",\"-1\",\"1\",\"0\",\"1\",\"0\",\"0\",",
    "{\"0\",\"\",\"\",\"\",",
    "{\"Refers\"}},\"1\",\"1\",\"1\",\"1\",\"0\",\"1\",",
    "{\"Head Fields\",",
    "{\"32\",\"Sum\",\"\",\"\",\"N\",\"10\",\"0\",\"12\",\"0\",\"0\"}},",
    "{\"Table Fields\"}},",
    "{\"36\",\"Receipt\",\"\",\"Goods in\",\"5\",\"0\",\"2\",\"2\",\"28\",\"-1\",\"1\",\"0\",\"1\",\"0\",\"0\",",
    "{\"39\",\"\",\"\",\"\",",
    "{\"Refers\"}},\"1\",\"1\",\"1\",\"1\",\"0\",\"1\",",
    "{\"Head Fields\"},",
    "{\"Table Fields\"}}},",
    "{\"Journalisters\",",
    "{\"28\",\"Journal\",\"\",\"\",\"-1\",\"0\",\"29\",\"29\",\"0\",",
    "{\"0\",\"\",\"\",\"\",",
    "{\"Refers\"}},",
    "{\"JournalFld\"},",
    "{\"Form\",",
    "{\"29\",\"JournalForm\",\"\",\"\"}}}},",
    "{\"EnumList\"},",
    "{\"ReportList\",",
    "{\"33\",\"Report\",\"\",\"\"}},",
    "{\"CJ\"},",
    "{\"Algorithms\"},",
    "{\"CalcVars\",",
    "{\"34\",\"Repost\",\"\",\"\"}},",
    "{\"Groups\"},",
    "{\"CRC\",\"1325595910\"}}",
});

// Records as "id:first|second|third", for readable failures.
std::string RenderOne(const ObjectRecord& r) {
    // The bars stay when a name is empty, so a name read into the wrong place shows: "33:Report||"
    // has a first name alone, "20:Makers||Who makes the goods" a first and a third.
    return std::to_string(r.Id) + ":" + r.Names[0] + "|" + r.Names[1] + "|" + r.Names[2];
}

// This overload hides the one of RenderedForms.h from ordinary lookup inside this namespace. Calls
// with a list of FormRecord still reach that one, through the namespace of their argument.
std::string Render(const std::vector<ObjectRecord>& records) {
    std::string s;
    for (const ObjectRecord& r : records) {
        if (!s.empty()) s += "; ";
        s += RenderOne(r);
    }
    return s;
}

std::vector<ObjectRecord> Category(const GuardedText& g, const char* keyword) {
    std::vector<ObjectRecord> out;
    ScanCategory(g.Text(), g.Size(), keyword, out);
    return out;
}

// ScanForms; every case also checks that the scan of many objects at once finds the same.
std::vector<FormRecord> Forms(const GuardedText& g, uint32_t id, const char* keyword) {
    // Both scans get the same text, keyword and id, each with a fresh list. A difference is
    // reported without stopping, and the ScanForms result goes back to the caller, so a case can
    // fail on either comparison. Tests that ignore the returned list still get this check.
    std::vector<FormRecord> out, many;
    ScanForms(g.Text(), g.Size(), id, keyword, out);
    FormScan(g.Text(), g.Size(), keyword).Forms(id, many);
    EXPECT_EQ(Render(many), Render(out)) << "FormScan against ScanForms for " << id;
    return out;
}

// ---- FindSubstring ------------------------------------------------------------------------

struct FindCase {
    const char* label;
    std::string text;  // may hold a zero byte: the search ends at the first one
    const char* needle;
    long expected;  // offset of the match, -1 for none
};

// Covers where a match may begin and where the search must end. In "SbCSbCnts" the first three
// bytes match and the fourth does not, and the search must still find the needle at 3. An empty
// needle matches at 0 in "abc" but gives no match in an empty text. In the two cases with an inner
// zero the bytes after it are in memory, so finding them would show as a wrong offset and not as a
// crash.
TEST(FindSubstring, FindsTheFirstOccurrenceWithinTheTextOnly) {
    const FindCase cases[] = {
        {"empty text", "", "CJ", -1},
        {"empty text, empty needle", "", "", -1},
        {"empty needle matches where it starts", "abc", "", 0},
        {"text equal to the needle", "SbCnts", "SbCnts", 0},
        {"first of two occurrences", "xCJyCJ", "CJ", 1},
        {"match at the very end", "abcCJ", "CJ", 3},
        {"needle longer than the rest", "abcC", "CJ", -1},
        {"partial match, then the real one", "SbCSbCnts", "SbCnts", 3},
        {"never across the terminating zero", std::string("abC\0Jd", 6), "CJ", -1},
        {"nothing after the zero", std::string("ab\0CJ", 5), "CJ", -1},
        {"bytes above 0x7F compare as bytes", "\xD4\xEE\xF0\xEC\xE0", "\xEC\xE0", 3},
    };
    for (const FindCase& c : cases) {
        GuardedText g(c.text);
        ASSERT_TRUE(g.Ready());
        const char* found = FindSubstring(g.Text(), c.needle);
        // Offsets are compared instead of pointers because each case has its own memory; a null
        // result becomes -1, which no match can give.
        long at = found ? static_cast<long>(found - g.Text()) : -1;
        EXPECT_EQ(at, c.expected) << c.label;
    }
}

// Starting at offset 1 leaves the "CJ" at 0 out of reach, so the next one, at 4, must be found.
// Null for either argument means no match.
TEST(FindSubstring, SearchesFromTheGivenPositionAndToleratesNull) {
    GuardedText g("CJ..CJ");
    ASSERT_TRUE(g.Ready());
    EXPECT_EQ(FindSubstring(g.Text() + 1, "CJ"), g.Text() + 4);
    EXPECT_EQ(FindSubstring(nullptr, "CJ"), nullptr);
    EXPECT_EQ(FindSubstring(g.Text(), nullptr), nullptr);
}

// ---- The category walk ----------------------------------------------------------------------

struct CategoryCase {
    const char* label;
    std::string stream;
    const char* keyword;
    std::string expected;
};

// A section's list holds its own records and not what is nested in them: Documents gives 27 and
// 36, though 32 and 39 also open groups inside those records. An empty section and an absent
// keyword both give an empty list. The zero bytes in the two prefixes must not be taken for the
// end of the text, since the text proper begins after them.
TEST(ScanCategory, ListsTheRecordsOfARealShapedConfiguration) {
    const CategoryCase cases[] = {
        {"three catalogs in text order, nested groups passed over", ShortPrefixed(kConfig), "SbCnts",
         "12:Goods|Goods list|; 20:Makers||Who makes the goods; 22:Banks|\xC1\xE0\xED\xEA\xE8|"},
        {"records holding groups with ids of their own", ShortPrefixed(kConfig), "Documents",
         "27:Invoice||; 36:Receipt||Goods in"},
        {"a single record whose last name ends the record", ShortPrefixed(kConfig), "ReportList", "33:Report||"},
        {"a journal", ShortPrefixed(kConfig), "Journalisters", "28:Journal||"},
        {"the section after several empty ones", ShortPrefixed(kConfig), "CalcVars", "34:Repost||"},
        {"an empty section", ShortPrefixed(kConfig), "CJ", ""},
        {"another empty section", ShortPrefixed(kConfig), "Algorithms", ""},
        {"a keyword that is absent", ShortPrefixed(kConfig), "Plans", ""},
        {"the long prefix, text at offset 7", LongPrefixed(kConfig), "SbCnts",
         "12:Goods|Goods list|; 20:Makers||Who makes the goods; 22:Banks|\xC1\xE0\xED\xEA\xE8|"},
        {"a zero byte in the short prefix", std::string("\xFF\x00\x01", 3) + kConfig, "Documents",
         "27:Invoice||; 36:Receipt||Goods in"},
        {"zero bytes in the long prefix", std::string("\xFF\xFF\xFF\x2C\x01\x00\x00", 7) + kConfig, "Journalisters",
         "28:Journal||"},
    };
    for (const CategoryCase& c : cases) {
        GuardedText g(c.stream);
        ASSERT_TRUE(g.Ready());
        EXPECT_EQ(Render(Category(g, c.keyword)), c.expected) << c.label;
    }
}

// Braces are counted even inside names. With "A{" the record's closing brace does not bring the
// count back to the section's level, so 13 is not seen as a record. With "A}" the count comes back
// too early, the next id is looked for inside record 12, and the list ends there. The offset cases
// fix where the search starts: "CJ" with its C at offset 7 is found and at offset 6 is not,
// whichever prefix the text has. A keyword also has to open a section, so a record named "CJ" does
// not count.
TEST(ScanCategory, EndsAtIdsThatAreZeroOrUnreadableAndCountsBracesInNames) {
    const CategoryCase cases[] = {
        {"id 0 ends the list, the records before it stay",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\"},", "{\"0\",\"B\",\"\",\"\"},",
                              "{\"14\",\"C\",\"\",\"\"}},", "{\"CJ\"}}"})),
         "SbCnts", "12:A||"},
        {"an id that is no number ends the list",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\"},", "{\"x13\",\"B\",\"\",\"\"}},",
                              "{\"CJ\"}}"})),
         "SbCnts", "12:A||"},
        {"an opening brace in a name keeps the next record from starting",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A{\",\"\",\"\"},", "{\"13\",\"B\",\"\",\"\"}},",
                              "{\"Consts\",", "{\"15\",\"C\",\"\",\"\"}}}"})),
         "SbCnts", "12:A{||"},
        {"a closing brace in a name starts a try inside the record",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A}\",\"\",\"\"},", "{\"13\",\"B\",\"\",\"\"}},",
                              "{\"CJ\"}}"})),
         "SbCnts", "12:A}||"},
        {"a keyword standing only within the first seven bytes is not found",
         Lines({"{\"CJ\",", "{\"5\",\"Calc\",\"\",\"\"}}"}), "CJ", ""},
        {"the same text behind the long prefix is found", LongPrefixed(Lines({"{\"CJ\",", "{\"5\",\"Calc\",\"\",\"\"}}"})),
         "CJ", "5:Calc||"},
        {"a keyword beginning at offset 7 is found", ShortPrefixed("{\r{\"CJ\",\r\n{\"5\",\"Calc\",\"\",\"\"}}}"), "CJ",
         "5:Calc||"},
        {"one beginning at offset 6 is not", ShortPrefixed("{{\"CJ\",\r\n{\"5\",\"Calc\",\"\",\"\"}}}"), "CJ", ""},
        {"the keyword as an earlier record's name is passed over",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"CJ\",\"\",\"\"},", "{\"13\",\"xCJ\",\"CJx\",\"\"}},",
                              "{\"CJ\",", "{\"45\",\"Pay\",\"\",\"\"}}}"})),
         "CJ", "45:Pay||"},
        {"and so is an unquoted one", ShortPrefixed("{\r\n{\"SbCnts\",{CJ\",\"CJ,\r\n{\"CJ\",\r\n{\"45\",\"Pay\",\"\",\"\"}}}"),
         "CJ", "45:Pay||"},
    };
    for (const CategoryCase& c : cases) {
        GuardedText g(c.stream);
        ASSERT_TRUE(g.Ready());
        EXPECT_EQ(Render(Category(g, c.keyword)), c.expected) << c.label;
    }
}

// Records read before the damage stay in the list, the last one with whatever names it still had.
// A record cut after its id is kept with three empty names, "12:||".
TEST(ScanCategory, StopsAtTheEndOfBrokenAndShortTexts) {
    // Cuts inside the third name of catalog 20, "Who makes the goods", leaving "Who makes " with
    // its trailing space; catalog 22 is gone altogether.
    const std::string unterminated = ShortPrefixed(kConfig.substr(0, kConfig.find("the goods")));
    const CategoryCase cases[] = {
        {"a text ending inside a name: the name stops at the end", unterminated, "SbCnts",
         "12:Goods|Goods list|; 20:Makers||Who makes "},
        {"a section whose braces never balance",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\",", "{\"Params\","})), "SbCnts", "12:A||"},
        {"a record cut right after its id", ShortPrefixed("{\r\n{\"SbCnts\",\r\n{\"12"), "SbCnts", "12:||"},
        {"a keyword at the very end", ShortPrefixed("{\r\n{\"SbCnts"), "SbCnts", ""},
        {"a zero byte inside the text ends it", ShortPrefixed(Bytes("{\r\n{\"Sb\0Cnts\",\r\n{\"12\"}}")), "SbCnts",
         ""},
        {"a zero byte ends a name early", ShortPrefixed(Bytes("{\r\n{\"SbCnts\",\r\n{\"12\",\"Go\0ods\",\"\",\"\"}}")),
         "SbCnts", "12:Go||"},
        {"garbage", Bytes("\xFF\x10\x00\x01\x02}}}{{\"\"\"SbCnts\",,,,,\"\"\"{{{"), "SbCnts", ""},
        {"empty", "", "SbCnts", ""},
        {"seven bytes", "{\"CJ\"}}", "CJ", ""},
    };
    for (const CategoryCase& c : cases) {
        GuardedText g(c.stream);
        ASSERT_TRUE(g.Ready());
        EXPECT_EQ(Render(Category(g, c.keyword)), c.expected) << c.label;
    }
    // One list serves both calls, and neither may add to it. The second call gets a text that does
    // hold catalogs, so an empty list there comes from the null keyword.
    std::vector<ObjectRecord> out;
    ScanCategory(nullptr, 0, "SbCnts", out);
    const std::string text = ShortPrefixed(kConfig);
    ScanCategory(text.c_str(), text.size(), nullptr, out);
    EXPECT_TRUE(out.empty());
}

// The text is measured several bytes at a time: a zero byte at any offset, and so at any
// alignment, ends it exactly as the end of a text cut there does.
TEST(ScanCategory, AZeroByteAnywhereEndsTheTextAsACutThereDoes) {
    // Six records of 22 bytes each, so the zero below falls on every part of a record: its
    // separators, braces, quotes, id and names.
    std::string body = "{\r\n{\"SbCnts\"";
    for (int id = 1; id <= 6; ++id) body += ",\r\n{\"" + std::to_string(id) + "\",\"Name" + std::to_string(id) + "\",\"\",\"\"}";
    body += "}}";
    const std::string whole = LongPrefixed(body);
    // The prefix takes offsets 0 to 6 and the text's first brace is at 7, so the shortest cut
    // still has one byte of text.
    for (size_t at = 8; at < whole.size(); ++at) {
        std::string zeroed = whole;
        zeroed[at] = '\0';
        // The zeroed text keeps its full size, so the scan has to stop at the zero although the
        // size it is given reaches further; the cut one is given the shorter size. GuardedText
        // aligns ends, not starts: the zeroed text stays at one alignment while its zero moves,
        // and the start of the cut one moves with its length.
        GuardedText withZero(zeroed), cut(whole.substr(0, at));
        ASSERT_TRUE(withZero.Ready() && cut.Ready());
        EXPECT_EQ(Render(Category(withZero, "SbCnts")), Render(Category(cut, "SbCnts"))) << "zero at " << at;
    }
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit. Where long has 32 bits, as on Windows, 99999999999 is held at 2147483647 and -99999999999
// at -2147483648.
TEST(ScanCategory, ReadsIdsAsTheLibraryNumberReaderDoes) {
    // Each id text stands where a record's id stands; the id kept is what strtol reads there.
    const char* const idTexts[] = {"12",  " 12",         "\t\r\n12", "+7",           "-3",  "0012", "12abc",
                                   "-0",  "99999999999", "-99999999999", "2147483647", "+-5", "-",    ""};
    for (const char* idText : idTexts) {
        const std::string text = std::string("{\r\n{\"SbCnts\",\r\n{\"") + idText + "\",\"A\",\"B\",\"C\"}},\r\n{\"CJ\"}}";
        GuardedText g(ShortPrefixed(text));
        ASSERT_TRUE(g.Ready());
        // Taking the expected value from strtol itself keeps the table free of results worked out
        // by hand, the clamped ones included.
        const long expected = std::strtol(idText, nullptr, 10);
        const std::vector<ObjectRecord> records = Category(g, "SbCnts");
        // "-0", "+-5", "-" and the empty text all read as 0, and a zero id ends the list before
        // any record is added.
        if (expected == 0) {
            EXPECT_TRUE(records.empty()) << "[" << idText << "]";
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << "[" << idText << "]";
        // The id is kept unsigned, so a negative one wraps: -3 becomes 4294967293.
        EXPECT_EQ(records[0].Id, static_cast<uint32_t>(expected)) << "[" << idText << "]";
        // Three characters after the last digit the first name begins.
        const bool namesFollowDigits = std::strcmp(idText, "12abc") != 0;
        // After the digits normally come a quote, a comma and a quote, and then the name. In
        // "12abc" the three characters passed are a, b and c, so the name does not begin at A; for
        // that text the id alone is checked.
        if (namesFollowDigits) {
            EXPECT_STREQ(records[0].Names[0], "A") << "[" << idText << "]";
        }
    }
}

// A name is cut when stored, but the walk must go on to its real end. If it went on from the cut,
// the other 73 of the 200 bytes would be taken for the second name instead of "Second". Long names
// stand first and last, so the cut is checked on both sides of a short one.
TEST(ScanCategory, CutsNamesAt127BytesAndReadsTheNextNameWhole) {
    const std::string longName(200, 'N');
    GuardedText g(ShortPrefixed("{\r\n{\"SbCnts\",\r\n{\"12\",\"" + longName + "\",\"Second\",\"" + longName +
                                "\"}},\r\n{\"CJ\"}}"));
    ASSERT_TRUE(g.Ready());
    const std::vector<ObjectRecord> records = Category(g, "SbCnts");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].Names[0]), longName.substr(0, 127));
    EXPECT_STREQ(records[0].Names[1], "Second");
    EXPECT_EQ(std::string(records[0].Names[2]), longName.substr(0, 127));
}

// The numbers do not follow the order of storage: 2 gives the third name, the comment, and 3 gives
// the second, the synonym. Other values, 0, 4 and -2 among them, give the first name, and so do 2
// and 3 when the name they ask for is empty.
TEST(PickName, ChoosesTheStringForNameAsksForAndFallsBackToTheFirst) {
    // The empty braces zero the record, so a name not filled in below is an empty string;
    // onlyFirst depends on that for its second and third names.
    ObjectRecord full{};
    std::strcpy(full.Names[0], "Ident");
    std::strcpy(full.Names[1], "Synonym");
    std::strcpy(full.Names[2], "Comment");
    ObjectRecord onlyFirst{};
    std::strcpy(onlyFirst.Names[0], "Ident");
    struct {
        const ObjectRecord& record;
        int forName;
        const char* expected;
    } const cases[] = {
        {full, 1, "Ident"},      {full, 2, "Comment"},     {full, 3, "Synonym"},     {full, 0, "Ident"},
        {full, 4, "Ident"},      {full, -2, "Ident"},      {onlyFirst, 2, "Ident"},  {onlyFirst, 3, "Ident"},
        {onlyFirst, 1, "Ident"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(PickName(c.record, c.forName), c.expected) << "ForName " << c.forName;
    }
}

// ---- The form walk ----------------------------------------------------------------------------

struct FormCase {
    const char* label;
    std::string stream;
    uint32_t id;
    const char* keyword;
    std::string expected;
};

// An object's forms must come from the record its id opens. The digits 20 stand first as the type
// of property 19 in record 12; a scan that started there would go on to the wrong form group. The
// keyword "Journalister" finds the section "Journalisters", so here a keyword need not be followed
// by its closing quote. An empty group ends the search: 12 gets nothing, though 21 follows in the
// next record.
TEST(ScanForms, TakesTheFormsOfTheObjectsOwnRecord) {
    // Record 15 stands before record 5 and also holds the number 150. A search for the bare digit
    // 5 would stop in record 15 and give form 16 instead of 6.
    const std::string fiveAndFifteen = ShortPrefixed(Lines({
        "{",
        "{\"SbCnts\",",
        "{\"15\",\"Fifteen\",\"\",\"\",\"0\",\"150\",",
        "{\"Form\",",
        "{\"16\",\"FormOf15\",\"\",\"\"}}},",
        "{\"5\",\"Five\",\"\",\"\",\"0\",\"5\",",
        "{\"Form\",",
        "{\"6\",\"FormOf5\",\"\",\"\"}}}},",
        "{\"CJ\"}}",
    }));
    const FormCase cases[] = {
        {"two forms in text order", ShortPrefixed(kConfig), 12, "SbCnts", "13:ListForm; 14:PickForm"},
        {"an id that also stands in an earlier record's property", ShortPrefixed(kConfig), 20, "SbCnts",
         "21:ListForm"},
        {"the last record of the section", LongPrefixed(kConfig), 22, "SbCnts", "23:ListForm"},
        {"the journal keyword without its final s", ShortPrefixed(kConfig), 28, "Journalister", "29:JournalForm"},
        {"id 5 is not found inside 15 or 150", fiveAndFifteen, 5, "SbCnts", "6:FormOf5"},
        {"id 15", fiveAndFifteen, 15, "SbCnts", "16:FormOf15"},
        {"an id with no record", ShortPrefixed(kConfig), 99, "SbCnts", ""},
        {"a keyword that is absent", ShortPrefixed(kConfig), 12, "Plans", ""},
        {"no form group after the record",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\",", "{\"Params\"}}},", "{\"CJ\"}}"})), 12,
         "SbCnts", ""},
        {"an empty form group: the next object's forms are not this one's",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\",", "{\"Form\"}},", "{\"20\",\"B\",\"\",\"\",",
                              "{\"Form\",", "{\"21\",\"Other\",\"\",\"\"}}}},", "{\"CJ\"}}"})),
         12, "SbCnts", ""},
    };
    for (const FormCase& c : cases) {
        GuardedText g(c.stream);
        ASSERT_TRUE(g.Ready());
        EXPECT_EQ(Render(Forms(g, c.id, c.keyword)), c.expected) << c.label;
    }
}

// Unlike the category walk, a zero id does not end this list: "0" is passed over and the form
// after it is still read. An id counts where it opens a record directly inside the group, so
// numbers in synonyms, in comments or in a deeper group such as {"30","x"} are left out.
TEST(ScanForms, TakesEveryNonzeroIdThatOpensARecordOfTheGroup) {
    // The id -1 is kept as unsigned 4294967295. Id 77 lies in the next section and would show up
    // if the walk ran past the end of the group.
    const std::string group = Lines({
        "{",
        "{\"SbCnts\",",
        "{\"12\",\"A\",\"\",\"\",",
        "{\"Form\",",
        "{\"13\",\"ListForm\",\"Copy 2\",\"\"},",
        "{\"0\",\"Zero\",\"\",\"\"},",
        "{\"-1\",\"Odd\",\"\",\"\"}}}},",
        "{\"CJ\",",
        "{\"77\",\"After\",\"\",\"\"}}}",
    });
    // Longer than the 127 bytes kept, so the remaining 23 have to be passed over before form 14
    // can be found.
    const std::string longName(150, 'F');
    const FormCase cases[] = {
        {"a number in a synonym is no id; signed ids count; zero does not; the group's end stops the walk",
         ShortPrefixed(group), 12, "SbCnts", "13:ListForm; 4294967295:Odd"},
        {"a form group that never closes stops at the end",
         ShortPrefixed(group.substr(0, group.find("Odd") + 2)), 12, "SbCnts", "13:ListForm; 4294967295:Od"},
        {"another object's form id in a synonym or comment is no form of this one",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\",", "{\"Form\",",
                              "{\"13\",\"ListForm\",\"Print 21\",\"see 21\"}}},", "{\"20\",\"B\",\"\",\"\",",
                              "{\"Form\",", "{\"21\",\"Other\",\"\",\"\"}}}},", "{\"CJ\"}}"})),
         12, "SbCnts", "13:ListForm"},
        {"a number nested deeper in a record is no id",
         ShortPrefixed(Lines({"{", "{\"SbCnts\",", "{\"12\",\"A\",\"\",\"\",", "{\"Form\",",
                              "{\"13\",\"ListForm\",\"\",\"\",{\"30\",\"x\"}},", "{\"14\",\"Pick\",\"\",\"\"}}}},",
                              "{\"CJ\"}}"})),
         12, "SbCnts", "13:ListForm; 14:Pick"},
        {"a form name cut at 127 bytes",
         ShortPrefixed("{\r\n{\"SbCnts\",\r\n{\"12\",\"A\",\"\",\"\",\r\n{\"Form\",\r\n{\"13\",\"" + longName +
                       "\",\"\",\"\"},\r\n{\"14\",\"Next\",\"\",\"\"}}}}"),
         12, "SbCnts", "13:" + longName.substr(0, 127) + "; 14:Next"},
        {"a text of seven bytes", "{\"12\"{\"", 12, "{", ""},
        {"garbage: a skip passes over braces", Bytes("\xFF\x20\x00{\r\n{\"SbCnts{\"12\"Form}}}}{9{{"), 12, "SbCnts",
         "9:"},
    };
    for (const FormCase& c : cases) {
        // Built from the case's exact bytes, so an over-read in either scan crashes at the case
        // that causes it, even where the expected list is empty.
        GuardedText g(c.stream);
        ASSERT_TRUE(g.Ready());
        EXPECT_EQ(Render(Forms(g, c.id, c.keyword)), c.expected) << c.label;
    }
}

// ---- The bounds ---------------------------------------------------------------------------------

const char* const kKeywords[] = {"SbCnts", "Documents", "Journalisters", "ReportList", "CalcVars",
                                 "CJ",     "Algorithms", "Plans",        "Consts"};

// Every truncation of a real-shaped text: no read past its end, and the records found are
// those of the whole text, the last one possibly cut short.
TEST(ScannerBounds, EveryTruncationOfARealShapedTextStaysInsideIt) {
    // The prefix is part of what is cut, so the first truncations are shorter than the prefix
    // itself.
    const std::string stream = ShortPrefixed(kConfig);
    GuardedText whole(stream);
    ASSERT_TRUE(whole.Ready());
    std::vector<std::vector<ObjectRecord>> full;
    // Keeps one list per keyword, in the order of kKeywords; the loop below uses the same index k
    // for both.
    for (const char* keyword : kKeywords) full.push_back(Category(whole, keyword));

    for (size_t n = 0; n <= stream.size(); ++n) {
        GuardedText g(stream.substr(0, n));
        ASSERT_TRUE(g.Ready());
        for (size_t k = 0; k < std::size(kKeywords); ++k) {
            const std::vector<ObjectRecord> got = Category(g, kKeywords[k]);
            // A cut can take records away but not add any. This has to stop the test on failure,
            // because the loop below uses positions in got as indexes into the full list.
            ASSERT_LE(got.size(), full[k].size()) << kKeywords[k] << " at " << n;
            // Leaves out the last record, which the cut may have changed: id 20 cut after its
            // first digit reads as 2. Written as r + 1 < size, the test also holds for an empty
            // list, where size() - 1 would wrap to a huge number.
            for (size_t r = 0; r + 1 < got.size(); ++r) {
                EXPECT_EQ(RenderOne(got[r]), RenderOne(full[k][r])) << kKeywords[k] << " at " << n;
            }
        }
        // The forms are not compared with those of the whole text, as a cut may shorten an id or a
        // name. The calls check that both scans stay inside the text and agree with each other.
        for (uint32_t id : {12u, 20u, 22u}) Forms(g, id, "SbCnts");
        Forms(g, 28, "Journalister");
        // The needle is the tail of the text plus an X. In the whole text everything but the X
        // matches, so the last comparison meets the terminating zero; in shorter texts that hold
        // the start of the tail, the match breaks off at the cut.
        FindSubstring(g.Text(), "CRC\",\"1325595910\"}}X");
    }
}

// Random texts of braces, quotes, digits and separators: every scan ends inside the text, and
// every id it gives is nonzero (a zero id ends a list, a zero is no form).
TEST(ScannerBounds, RandomTextsStayInsideTheirBounds) {
    // Braces, quotes and commas are repeated to make them more frequent, and the letters are those
    // of the section and group keywords, so nested groups and broken keywords come up by chance.
    const char alphabet[] = "{}{}\"\"\",,,\r\n 0123456789-+SbCntsForm";
    // A fixed seed makes the texts the same on each run with the same library, so the round number
    // in a failure message leads back to its text.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<size_t> length(0, 400);
    // The upper bound leaves out the literal's terminating zero; a drawn zero byte would end the
    // text early.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    for (int round = 0; round < 3000; ++round) {
        // Every text starts with an open catalog section whose keyword begins at offset 8, past
        // the prefix, so the random part is read as records. Bytes keeps the zero in the prefix.
        std::string text = Bytes("\xFF\x00\x01{\r\n{\"SbCnts\",");
        const size_t n = length(random);
        for (size_t i = 0; i < n; ++i) text += alphabet[pick(random)];
        // Shortens the text to a random length from 0 up to its own size. Some cuts fall inside
        // the fixed start and remove the keyword as well.
        text.resize(length(random) % (text.size() + 1));
        GuardedText g(text);
        ASSERT_TRUE(g.Ready());
        for (const ObjectRecord& r : Category(g, "SbCnts")) ASSERT_NE(r.Id, 0u) << round;
        // The ids asked for run from 0 to 9, single digits that the random text often holds. Even
        // when 0 is asked for, no form with a zero id may come back.
        for (const FormRecord& f : Forms(g, static_cast<uint32_t>(round % 10), "SbCnts")) ASSERT_NE(f.Id, 0u) << round;
    }
}

}  // namespace
