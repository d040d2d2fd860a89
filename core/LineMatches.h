// The lines of one text that a pattern matches: the text's bytes (Windows-1251, CR LF or LF line
// ends) taken a line at a time, each line matched over UTF-16. Pure over bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Pattern.h"

namespace core {

struct LineMatch {
    uint32_t line = 0;    // from 1
    uint32_t column = 0;  // of the first match, from 0, in characters (bytes of the code page)
    std::string text;     // the line's bytes, without its end
};

// Appends the text's matching lines; only the first with firstOnly. Returns how many it added.
size_t MatchLines(const Pattern& pattern, const std::string& bytes, bool firstOnly, std::vector<LineMatch>& out);

}  // namespace core
