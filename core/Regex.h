// An extended regular expression as grep -E takes it (with GNU grep's escapes \w \W \s \S \b \B
// \< \> \t), run as a set of states stepped over the line once: its time grows with the line's
// length times the expression's size, never exponentially as a backtracking engine's does on a
// line it does not match. Back-references need backtracking: they are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class Regex {
public:
    // Throws std::invalid_argument with a reason when it is not valid.
    explicit Regex(const std::wstring& extended);
    // The column where the leftmost match starts, or npos. A whole word starts after no word
    // character and ends before none.
    size_t Find(const std::wstring& line, bool wholeWords) const;

    enum class Op : uint8_t { Char, Any, Set, Assert, Split, Jump, Match };
    enum class Edge : uint8_t { LineStart, LineEnd, Word, NotWord, WordStart, WordEnd };
    struct Step {
        Op op;
        Edge edge;          // Assert
        wchar_t c;          // Char
        uint32_t x, y;      // Split: both; Jump: x; Set: x is the set
    };
    // The characters of a bracket or a class, known for every UTF-16 unit, asked for the rest.
    struct Members {
        std::vector<uint64_t> bits;  // 0x10000 bits
        bool Has(wchar_t c) const;
        bool beyond = false;  // what a character above U+FFFF is
    };

private:
    void Prefilter();

    std::vector<Step> program_;
    std::vector<Members> sets_;
    Members first_;          // what a match can start with, when filtered_
    bool filtered_ = false;
};

}  // namespace core
