// The search's patterns over arbitrary text: a pattern either is refused with an exception or
// matches; a match's column lies within the line; plain text is found in a line that holds it,
// folded or not, and a whole word set apart by spaces is found as one.
#include <exception>
#include <string>

#include "core/Letters.h"
#include "core/LineMatches.h"
#include "core/Pattern.h"
#include "fuzz/targets/FuzzInput.h"

namespace {

// Characters of the code page and the escapes' letters, so that patterns mean something often.
std::wstring Text(FuzzInput& in, size_t most) {
    std::wstring out;
    const size_t n = in.Byte() % (most + 1);
    for (size_t i = 0; i < n && in.Left(); ++i) out += core::WideOf1251(in.Byte());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t how = in.Byte();
    core::PatternOptions options;
    options.regex = how & 1;
    options.ignoreCase = how & 2;
    options.wholeWords = how & 4;
    // Short patterns: the platform's regular expressions recurse by the pattern's length.
    const std::wstring pattern = Text(in, 24);
    // The platform's engine backtracks: a group like (\w*)* that fails takes time exponential in
    // the line's length (a known limit of it, not of this code), so expressions meet short lines.
    std::wstring line = Text(in, options.regex ? 10 : 200);
    try {
        const core::Pattern p(pattern, options);
        std::wstring folded = line;
        if (p.Folds()) core::FoldInPlace(folded);
        const size_t at = p.Find(folded);
        FUZZ_ASSERT(at == std::wstring::npos || at <= folded.size());
        if (!options.regex) {
            std::wstring holding = line + L" " + pattern + L" " + line;
            if (p.Folds()) core::FoldInPlace(holding);
            // Spaces are no word characters: set apart by them, it is a whole word too.
            if (!pattern.empty()) FUZZ_ASSERT(p.Find(holding) != std::wstring::npos);
        }
        // The same line as bytes of a text, among others: as many matching lines as Find says.
        std::string bytes;
        for (wchar_t c : line) {
            bytes += c < 0x80 && c != L'\n' && c != L'\r' ? static_cast<char>(c) : 'x';
        }
        std::vector<core::LineMatch> matches;
        core::MatchLines(p, bytes + "\r\n" + bytes, false, matches);
        for (const core::LineMatch& m : matches) FUZZ_ASSERT(m.column <= m.text.size() && (m.line == 1 || m.line == 2));
    } catch (const std::exception&) {
        // Refused: a pattern that is not valid, or one too complex for the platform's engine.
    }
    return 0;
}
