// grep's patterns: extended regular expressions with GNU grep's escapes, word characters
// including Cyrillic letters.
#include <gtest/gtest.h>

#include <stdexcept>

#include "terminal/Pattern.h"

namespace {

// Tries grep patterns on single lines: which match, which are refused, and what folding does to
// the pattern itself. Matches builds a new GrepPattern on each call, so a pattern that is not
// accepted shows as an exception from the constructor. A match may lie anywhere in the line unless
// the pattern is anchored.
bool Matches(const std::wstring& pattern, const std::wstring& line) { return zhost::GrepPattern(pattern).Matches(line); }

// Ё is outside the range А to я in Unicode, so the case with "ЁжикЪ" shows that word characters
// are more than that range. "\<общить" fails in "Сообщить" because the letter before it is a word
// character too.
TEST(GrepPattern, TakesGnuGrepsEscapesWithCyrillicWordCharacters) {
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
        {L"(а|б)\\1", L"аа", true},
        {L"(а|б)\\1", L"аб", false},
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
        // A pattern that throws ends the test here, with the pattern printed, and the cases after
        // it are not run.
        ASSERT_NO_THROW(got = Matches(k.pattern, k.line)) << testing::PrintToString(std::wstring(k.pattern));
        EXPECT_EQ(got, k.matches) << testing::PrintToString(std::wstring(k.pattern)) << " on "
                                  << testing::PrintToString(std::wstring(k.line));
    }
}

TEST(GrepPattern, RefusesWhatGrepEDoesNotTake) {
    for (const wchar_t* bad : {L"\\d", L"\\q", L"а\\", L"(?:а)", L"[а", L"[[:alpha:]", L"("}) {
        // The braces matter: with parentheses the statement would declare a new variable named bad
        // instead of building a pattern from the text.
        EXPECT_ANY_THROW(zhost::GrepPattern{bad}) << testing::PrintToString(std::wstring(bad));
    }
}

TEST(GrepPattern, FoldingLeavesEscapesAsTheyAre) {
    // Lowering the letter of an escape would reverse its meaning: \W, \B and \S are the opposites
    // of \w, \b and \s.
    EXPECT_EQ(zhost::FoldedPattern(L"\\WКонец\\B[А-Я]\\S"), L"\\Wконец\\B[а-я]\\S");
    // Here the pattern is two backslashes and Б. The first backslash escapes the second, so Б is
    // an ordinary letter and is folded.
    EXPECT_EQ(zhost::FoldedPattern(L"\\\\Б"), L"\\\\б");
}

}  // namespace
