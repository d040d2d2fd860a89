// A search's pattern: plain text, or an extended regular expression as grep -E takes it with GNU
// grep's escapes \w \W \s \S \b \B \< \> (and \t, a tab); case kept or ignored; anywhere or as a
// whole word. Matched over UTF-16 lines, so that a Cyrillic letter is one character, a letter
// and a word character. Pure: case and word characters come from the tables of Letters.h, not
// from the platform, so that both front ends and the fuzz build match alike.
#pragma once

#include <cstddef>
#include <optional>
#include <regex>
#include <string>

#include "core/Regex.h"

namespace core {

// The platform engine's traits with word characters as Letters.h knows them: the fuzz build
// measures Regex against that engine on short lines.
struct WordTraits : std::regex_traits<wchar_t> {
    bool isctype(wchar_t c, char_class_type f) const;
};

struct PatternOptions {
    bool regex = true;        // an extended regular expression; else the characters as they are
    bool ignoreCase = false;  // both sides folded to lower case first
    bool wholeWords = false;  // a match with no word character just before it or just after it
};

class Pattern {
public:
    // Throws std::invalid_argument with a reason when it is not valid.
    Pattern(const std::wstring& pattern, const PatternOptions& options);
    // Whether lines are to be folded (Fold) before Find.
    bool Folds() const { return options_.ignoreCase; }
    // The column of the first match in the line (folded when Folds()), or npos.
    size_t Find(const std::wstring& line) const;
    bool Matches(const std::wstring& line) const { return Find(line) != std::wstring::npos; }
    // Plain characters (folded when Folds()), found where they stand: a line holds them wherever
    // it matches.
    bool IsLiteral() const { return literal_; }
    const std::wstring& LiteralText() const { return text_; }

private:
    size_t FindLiteral(const std::wstring& line) const;

    PatternOptions options_;
    std::optional<Regex> regex_;  // an extended expression
    // Plain characters are found where they stand, without the regex, which costs more than the
    // fetch of a text when every line of a configuration is searched.
    bool literal_ = false;
    std::wstring text_;
};

// The extended expression in ECMAScript syntax: brackets, escapes and word edges rewritten, for
// the platform's engine (the fuzz build's measure of Regex).
// Throws std::invalid_argument when it holds an escape grep -E does not take.
std::wstring EcmaFromExtended(const std::wstring& extended);

// The pattern in lower case, escapes left as they are (\W is not \w).
std::wstring FoldedPattern(const std::wstring& pattern);

}  // namespace core
