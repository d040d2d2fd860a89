// A unified diff of two texts, line by line: the shortest edit script (Myers) and its hunks
// with context. Pure over bytes.
#pragma once

#include <string>

namespace zhost {

// The diff from oldText to newText under "--- oldLabel" / "+++ newLabel", with `context`
// unchanged lines around each change; "" when the texts are equal. Lines end at LF; a CR
// before it is part of the line but not shown; a last line without LF is marked as diff
// marks it ("\ No newline at end of file").
std::string UnifiedDiff(const std::string& oldText, const std::string& newText, const std::string& oldLabel,
                        const std::string& newLabel, size_t context = 3);

}  // namespace zhost
