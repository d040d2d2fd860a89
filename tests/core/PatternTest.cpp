// The search's patterns: extended regular expressions with GNU grep's escapes, word characters
// including Cyrillic letters; plain text, case, whole words; the lines of a text that match.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include <string>
#include <vector>

#include "core/Letters.h"
#include "core/LineMatches.h"
#include "core/Pattern.h"

namespace {

bool Matches(const std::wstring& pattern, const std::wstring& line) { return core::Pattern(pattern, {}).Matches(line); }

TEST(SearchPattern, TakesGnuGrepsEscapesWithCyrillicWordCharacters) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* line;
        bool matches;
    } cases[] = {
        {L"^\\w+$", L"Слово_12", true},
        {L"^\\w+$", L"сло во", false},
        {L"\\W", L"ЁжикЪ", false},
        {L"\\W", L"сло-во", true},
        {L"\\s", L"а б", true},
        {L"\\s", L"аб", false},
        {L"\\S", L" \t ", false},
        {L"^\\s*$", L"\t ", true},
        {L"\\t", L"а\tб", true},
        {L"\\t", L"аtб", false},
        {L"\\bКонец\\b", L"КонецПроцедуры", false},
        {L"\\bКонец\\b", L"// Конец.", true},
        {L"\\BПроцедуры", L"КонецПроцедуры", true},
        {L"\\BКонец", L"Конец", false},
        {L"\\<Сообщить", L"\tСообщить(", true},
        {L"\\<общить", L"Сообщить", false},
        {L"Дата\\>", L"РабочаяДата()", true},
        {L"Раб\\>", L"РабочаяДата", false},
        {L"\\<\\w+\\>", L"—", false},
        // Inside brackets a backslash is itself, as POSIX has it; a first ']' is a member.
        {L"[\\w]", L"w", true},
        {L"[\\w]", L"x", false},
        {L"[\\w]", L"\\", true},
        {L"[]а]", L"]", true},
        {L"^[^]а]$", L"а", false},
        {L"^[^]а]$", L"б", true},
        {L"^[[:alpha:]]+$", L"Слово", true},
        {L"[[:digit:]]", L"x1", true},
        {L"^[а-я]+$", L"слово", true},
        {L"а\\.б", L"а.б", true},
        {L"а\\.б", L"ахб", false},
        {L"Сообщить\\(", L"Сообщить(\"\")", true},
        {L"МЕТКА-[0-9]+", L"// МЕТКА-42", true},
        {L"a{2}", L"caab", true},
        {L"a{3}", L"caab", false},
        {L"\\/", L"a/b", true},
        // Plain characters are found where they stand, case and all (-i folds both sides first).
        {L"ОбработкаПроведения", L"Процедура ОбработкаПроведения()", true},
        {L"ОбработкаПроведения", L"Процедура обработкаПроведения()", false},
        {L"а б", L"ва бг", true},
        {L"а б", L"аб", false},
        {L"", L"что угодно", true},
        {L"-=/,'\"", L"x -=/,'\" y", true},
        {L"-=/,'\"", L"x -=/,' y", false},
    };
    for (const auto& k : cases) {
        bool got = false;
        ASSERT_NO_THROW(got = Matches(k.pattern, k.line)) << testing::PrintToString(std::wstring(k.pattern));
        EXPECT_EQ(got, k.matches) << testing::PrintToString(std::wstring(k.pattern)) << " on "
                                  << testing::PrintToString(std::wstring(k.line));
    }
}

TEST(SearchPattern, RefusesWhatGrepEDoesNotTake) {
    // Back-references are refused: no engine that is bound by the line's length matches them.
    for (const wchar_t* bad : {L"\\d", L"\\q", L"а\\", L"(?:а)", L"[а", L"[[:alpha:]", L"(", L"(а|б)\\1", L"a)", L"*a",
                               L"a|+", L"^*", L"a{2", L"a{,2}", L"a{3,2}", L"[z-a]", L"[[:nothing:]]", L"a{1000}{1000}"}) {
        EXPECT_ANY_THROW(core::Pattern(bad, {})) << testing::PrintToString(std::wstring(bad));
    }
}

// grep -E repeats a repetition: a*? is (a*)?, not ECMAScript's lazy a*; a nested repetition of a
// repetition would take the platform's engine exponential time on a line it does not match.
TEST(SearchPattern, ARepetitionOfARepetitionIsOneRepetition) {
    const struct {
        const wchar_t* extended;
        const wchar_t* ecma;
    } cases[] = {
        {L"a*?", L"a*"}, {L"a+?", L"a*"}, {L"a?+", L"a*"}, {L"a**", L"a*"}, {L"a++", L"a+"},
        {L"a??", L"a?"}, {L"a+*", L"a*"}, {L"\\w*?*x", L"\\w*x"}, {L"a\\*?", L"a\\*?"}, {L"[*]+?", L"[*]*"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(core::EcmaFromExtended(k.extended), k.ecma) << testing::PrintToString(std::wstring(k.extended));
    }
    // Found at once, on a line it does not match.
    EXPECT_FALSE(Matches(L"\\w*?*\\>N", L"8_xabSt9exception_and_some_more_words_after_it"));
    EXPECT_TRUE(Matches(L"ab+?c", L"xacx"));
}

TEST(SearchPattern, FoldingLeavesEscapesAsTheyAre) {
    EXPECT_EQ(core::FoldedPattern(L"\\WКонец\\B[А-Я]\\S"), L"\\Wконец\\B[а-я]\\S");
    EXPECT_EQ(core::FoldedPattern(L"\\\\Б"), L"\\\\б");
}

// A line folded as the search folds it, then searched: the column of the first match or -1.
long Column(const std::wstring& pattern, core::PatternOptions how, std::wstring line) {
    const core::Pattern p(pattern, how);
    if (p.Folds()) core::FoldInPlace(line);
    const size_t at = p.Find(line);
    return at == std::wstring::npos ? -1 : static_cast<long>(at);
}

TEST(SearchPattern, PlainTextCaseAndWholeWordsGiveTheFirstMatchsColumn) {
    const core::PatternOptions re{true, false, false}, plain{false, false, false}, plainCase{false, true, false},
        plainWords{false, false, true}, reWords{true, false, true}, reWordsCase{true, true, true};
    struct Case {
        const wchar_t* pattern;
        core::PatternOptions how;
        const wchar_t* line;
        long column;
    } cases[] = {
        {L"Остаток", re, L"\tОстаток = 0;", 1},
        {L"остаток", re, L"Остаток", -1},
        {L"остаток", plainCase, L"x ОСТАТОК", 2},
        {L"ЁЛКА", plainCase, L"ёлка", 0},
        {L"ЂЃЉЊЌЋЏЎЈҐЄЇІЅ", plainCase, L"ђѓљњќћџўјґєїіѕ", 0},
        // Plain text takes the syntax characters as they are.
        {L"Сообщить(\"", plain, L"Сообщить(\"да\")", 0},
        {L"a.b", plain, L"axb a.b", 4},
        {L"[1]", plain, L"м[1]", 1},
        {L"a|b", plain, L"a", -1},
        // Whole words: no word character (Cyrillic letters among them) on either side.
        {L"Сумма", plainWords, L"СуммаДок = Сумма;", 11},
        {L"Сумма", plainWords, L"ИтогСумма", -1},
        {L"Сумма", plainWords, L"Сумма_1", -1},
        {L"Сумма", plainWords, L"Сумма", 0},
        {L"сумма", {false, true, true}, L"(СУММА)", 1},
        {L"Док\\w*", reWords, L"ВидДок Документ", 7},
        {L"Док\\w*", reWords, L"ВидДок", -1},
        {L"ст[а-я]+", reWordsCase, L"Остаток СТАТЬЯ", 8},
        {L"", plain, L"что угодно", 0},
    };
    for (const auto& k : cases) {
        long got = -2;
        ASSERT_NO_THROW(got = Column(k.pattern, k.how, k.line)) << testing::PrintToString(std::wstring(k.pattern));
        EXPECT_EQ(got, k.column) << testing::PrintToString(std::wstring(k.pattern)) << " on "
                                 << testing::PrintToString(std::wstring(k.line));
    }
}

// The leftmost place where any match starts, whichever alternative or count makes it; a whole
// word may need a longer match than the first one found.
TEST(SearchPattern, ExpressionsGiveTheLeftmostStartOfAnyMatch) {
    const core::PatternOptions re{true, false, false}, reWords{true, false, true}, reCase{true, true, false};
    const struct {
        const wchar_t* pattern;
        core::PatternOptions how;
        const wchar_t* line;
        long column;
    } cases[] = {
        {L"b|ab", re, L"xxab", 2},
        {L"a*", re, L"bbb", 0},
        {L"$", re, L"abc", 3},
        {L"^$", re, L"", 0},
        {L"^b", re, L"ab", -1},
        {L"x{0}y", re, L"zy", 1},
        {L"(ab){2,3}c", re, L"abababac ababc ababababc", 9},
        {L"(ab){2,}c", re, L"abc ababababc", 4},
        {L"a{2,3}$", re, L"aaaa", 1},
        {L"(a|)+b", re, L"cb", 1},
        {L"(a*)*b", re, L"aab", 0},
        {L"[^а-я ]+", re, L"слово Слово", 6},
        {L"[0-9]+\\.[0-9]", re, L"1.x 22.5", 4},
        {L"a|ab", reWords, L"ab", 0},
        {L"\\w+", reWords, L"_x", 0},
        {L"б+", reWords, L"абб бб", 4},
        {L"(д|до)к?", reWords, L"док дом до", 0},
        {L".*", reWords, L"", 0},
        {L"[А-Я]+", reCase, L"12 док", 3},  // the pattern folds to [а-я]+, the line too
        {L"\\Wд", reCase, L"Д-Д", 1},
    };
    for (const auto& k : cases) {
        long got = -2;
        ASSERT_NO_THROW(got = Column(k.pattern, k.how, k.line)) << testing::PrintToString(std::wstring(k.pattern));
        EXPECT_EQ(got, k.column) << testing::PrintToString(std::wstring(k.pattern)) << " on "
                                 << testing::PrintToString(std::wstring(k.line));
    }
}

// Patterns a backtracking engine takes exponential time on, over a long line they do not match:
// the search steps through the line once, so the find and zindle grep never hang on them.
TEST(SearchPattern, PatternsThatWouldBacktrackTakeTimeBoundByTheLine) {
    std::wstring line(100 * 1024, L'a');
    std::wstring words;
    while (words.size() < 100 * 1024) words += L"слово ";
    const struct {
        const wchar_t* pattern;
        const std::wstring* line;
    } cases[] = {
        {L"(\\w*)*x", &line},       {L"(a|aa)*b", &line},  {L"(a*)*b", &line},
        {L"(a+)+$\\.", &line},      {L"(.*a){20}x", &line}, {L"^(\\w+\\s?)*$\\.", &words},
        {L"(\\w+\\s*)+\\>!", &words},
    };
    const auto began = std::chrono::steady_clock::now();
    for (const auto& k : cases) {
        for (const core::PatternOptions how : {core::PatternOptions{true, false, false}, core::PatternOptions{true, true, true}}) {
            EXPECT_FALSE(core::Pattern(k.pattern, how).Matches(*k.line)) << testing::PrintToString(std::wstring(k.pattern));
        }
    }
    EXPECT_TRUE(core::Pattern(L"(a|aa)*$", {}).Matches(line));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 1.0);
}

TEST(SearchPattern, LettersFoldAndTellWordCharactersOfTheCodePage) {
    // Every byte of Windows-1251 but its undefined 0x98: a letter folds to its own lower case
    // and stays a letter; lower case letters stay; what is no letter stays itself.
    for (int b = 0x20; b < 0x100; ++b) {
        const wchar_t c = core::WideOf1251(static_cast<unsigned char>(b));
        const wchar_t lower = core::LowerOf(c);
        EXPECT_EQ(core::IsAlphaNumeric(lower), core::IsAlphaNumeric(c)) << b;
        EXPECT_EQ(core::LowerOf(lower), lower) << b;
        if (!core::IsAlphaNumeric(c)) {
            EXPECT_EQ(lower, c) << b;
        }
    }
    EXPECT_EQ(core::WideOf1251(0xC0), L'А');
    EXPECT_EQ(core::WideOf1251(0xFF), L'я');
    EXPECT_EQ(core::WideOf1251(0xA8), L'Ё');
    EXPECT_EQ(core::WideOf1251(0xB9), L'№');
    EXPECT_EQ(core::LowerOf(L'Ё'), L'ё');
    EXPECT_EQ(core::LowerOf(L'Я'), L'я');
    EXPECT_EQ(core::LowerOf(L'Ў'), L'ў');
    EXPECT_TRUE(core::IsWordChar(L'_'));
    EXPECT_TRUE(core::IsWordChar(L'ґ'));
    EXPECT_FALSE(core::IsWordChar(L'№'));
    EXPECT_FALSE(core::IsWordChar(L'—'));
    EXPECT_FALSE(core::IsWordChar(L'\u00A0'));
}

TEST(SearchPattern, LinesOfATextMatchWithTheirNumbersColumnsAndBytes) {
    // "Процедура" in Windows-1251, then lines with CR LF, a lone LF, and no end at the last.
    const std::string proc = "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0";
    const std::string text = proc + " A()\r\n\r\n  // " + proc + "\n" + "x\r\n\t" + proc;
    const core::Pattern p(L"Процедура", {});
    std::vector<core::LineMatch> all;
    EXPECT_EQ(core::MatchLines(p, text, false, all), 3u);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].line, 1u);
    EXPECT_EQ(all[0].column, 0u);
    EXPECT_EQ(all[0].text, proc + " A()");
    EXPECT_EQ(all[1].line, 3u);
    EXPECT_EQ(all[1].column, 5u);
    EXPECT_EQ(all[1].text, "  // " + proc);
    EXPECT_EQ(all[2].line, 5u);
    EXPECT_EQ(all[2].column, 1u);
    EXPECT_EQ(all[2].text, "\t" + proc);
    std::vector<core::LineMatch> first;
    EXPECT_EQ(core::MatchLines(p, text, true, first), 1u);
    // Folding takes the code page's capitals: "ПРОЦЕДУРА" found by "процедура".
    const core::Pattern folded(L"процедура", {true, true, false});
    std::vector<core::LineMatch> upper;
    EXPECT_EQ(core::MatchLines(folded, "\xCF\xD0\xCE\xD6\xC5\xC4\xD3\xD0\xC0\r\n", false, upper), 1u);
    std::vector<core::LineMatch> none;
    EXPECT_EQ(core::MatchLines(p, "", false, none), 0u);
    EXPECT_EQ(core::MatchLines(p, "\r\n\n", false, none), 0u);
}

}  // namespace
