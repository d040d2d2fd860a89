// grep's patterns: extended regular expressions as grep -E takes them, with GNU grep's escapes
// \w \W \s \S \b \B \< \> (and \t, a tab), matched over UTF-16 so that Cyrillic letters are
// letters and word characters.
#pragma once

#include <regex>
#include <string>

namespace zhost {

// The platform's regular expressions with word characters as the platform's alphabet knows them
// (Cyrillic too): letters, digits and '_'.
struct WordTraits : std::regex_traits<wchar_t> {
    bool isctype(wchar_t c, char_class_type f) const;
};

class GrepPattern {
public:
    // The pattern as the user gave it (folded to lower case already for -i, escapes aside).
    // Throws std::regex_error, or std::invalid_argument with a reason, when it is not valid.
    explicit GrepPattern(const std::wstring& extended);
    bool Matches(const std::wstring& line) const;

private:
    std::basic_regex<wchar_t, WordTraits> regex_;
    // A pattern of plain characters matches where they stand: found without the regex, which
    // costs more than the fetch of a text when every line of a configuration is searched.
    bool literal_ = false;
    std::wstring text_;
};

// The extended expression in the platform's ECMAScript syntax: brackets, escapes and word
// edges rewritten. Throws std::invalid_argument when it holds an escape grep -E does not take.
std::wstring EcmaFromExtended(const std::wstring& extended);

// Lower case as Windows folds it, escapes left as they are (\W is not \w).
std::wstring FoldedPattern(const std::wstring& pattern);

}  // namespace zhost
