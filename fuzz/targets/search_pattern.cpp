// The search's patterns over arbitrary text: a pattern either is refused with an exception or
// matches; a match's column lies within the line; plain text is found in a line that holds it,
// folded or not, and a whole word set apart by spaces is found as one. Expressions meet long
// lines (their engine's time is bound by the line), and on short ones they find what the
// platform's backtracking engine finds.
#include <exception>
#include <regex>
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

// A line of up to 4,000 characters (or 12, short enough to measure): the input's characters
// over and over.
std::wstring Line(FuzzInput& in, bool shortOne) {
    const size_t length = in.U16() % (shortOne ? 13 : 4001);
    const std::wstring unit = Text(in, 24);
    std::wstring out;
    while (!unit.empty() && out.size() < length) out += unit;
    out.resize(unit.empty() ? 0 : length);
    return out;
}

using Ecma = std::basic_regex<wchar_t, core::WordTraits>;

// The first match's column as the platform's engine finds it, the way the search once did.
size_t PlatformFind(const std::wstring& pattern, const core::PatternOptions& options, const std::wstring& line) {
    const std::wstring e = core::EcmaFromExtended(options.ignoreCase ? core::FoldedPattern(pattern) : pattern);
    std::match_results<std::wstring::const_iterator> m;
    if (!options.wholeWords) {
        const Ecma re(e, std::regex::ECMAScript);
        return std::regex_search(line.begin(), line.end(), m, re) ? static_cast<size_t>(m.position(0)) : std::wstring::npos;
    }
    const Ecma re(L"(?:" + e + L")(?!\\w)", std::regex::ECMAScript);
    for (size_t at = 0; at <= line.size(); ++at) {
        if (at > 0 && core::IsWordChar(line[at - 1])) continue;
        auto flags = std::regex_constants::match_continuous;
        if (at > 0) flags |= std::regex_constants::match_prev_avail;
        if (std::regex_search(line.begin() + static_cast<std::ptrdiff_t>(at), line.end(), m, re, flags)) return at;
    }
    return std::wstring::npos;
}

// What the two engines are known to read apart: grep -E's a{2}? is (a{2})?, ECMAScript's a lazy
// a{2}; classes, equivalences and collating names are the platform's own.
bool ReadAlike(const std::wstring& pattern) {
    return pattern.find(L"}?") == std::wstring::npos && pattern.find(L"[:") == std::wstring::npos &&
           pattern.find(L"[.") == std::wstring::npos && pattern.find(L"[=") == std::wstring::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t how = in.Byte();
    core::PatternOptions options;
    options.regex = how & 1;
    options.ignoreCase = how & 2;
    options.wholeWords = how & 4;
    // Short patterns: the platform's regular expressions, the measure below, recurse by its length.
    const std::wstring pattern = Text(in, 24);
    std::wstring line = Line(in, how & 8);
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
        } else if (!p.IsLiteral() && folded.size() <= 12 && ReadAlike(pattern)) {
            // Short enough for the backtracking engine to end: the same first column (plain
            // characters take a path of their own).
            size_t platform = 0;
            bool measured = true;
            try {
                platform = PlatformFind(pattern, options, folded);
            } catch (const std::exception&) {
                measured = false;  // refused there, or too complex for it
            }
            if (measured) FUZZ_ASSERT(platform == at);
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
        // Refused: a pattern that is not valid.
    }
    return 0;
}
