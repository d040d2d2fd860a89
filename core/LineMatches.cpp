#include "core/LineMatches.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "core/Letters.h"

namespace core {

namespace {

// The code page's byte of each character it has, and each byte's lower case as a byte.
struct CodePageTables {
    unsigned char lower[256];
    std::unordered_map<wchar_t, unsigned char> byteOf;
    CodePageTables() {
        for (int c = 255; c >= 0; --c) byteOf[WideOf1251(static_cast<unsigned char>(c))] = static_cast<unsigned char>(c);
        for (int b = 0; b < 256; ++b) {
            lower[b] = static_cast<unsigned char>(b);
            const wchar_t folded = LowerOf(WideOf1251(static_cast<unsigned char>(b)));
            for (int c = 0; c < 256; ++c) {
                if (WideOf1251(static_cast<unsigned char>(c)) == folded) {
                    lower[b] = static_cast<unsigned char>(c);
                    break;
                }
            }
        }
    }
    // The characters as bytes of the code page (the first byte of each); false when one is none
    // of its characters.
    bool Bytes(const std::wstring& text, std::string& out) const {
        out.clear();
        for (wchar_t ch : text) {
            const auto at = byteOf.find(ch);
            if (at == byteOf.end()) return false;
            out += static_cast<char>(at->second);
        }
        return true;
    }
};

const CodePageTables& Tables() {
    static const CodePageTables tables;
    return tables;
}

// Whether the text may hold a match at all: a plain pattern is looked for in the whole text
// first, its lines taken apart only when it is there (most texts of a configuration hold none).
bool MayMatch(const Pattern& pattern, const std::string& bytes) {
    if (!pattern.IsLiteral() || pattern.LiteralText().empty()) return true;
    std::string needle;
    if (!Tables().Bytes(pattern.LiteralText(), needle)) return false;  // no text holds it
    const std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher(needle.begin(), needle.end());
    if (!pattern.Folds()) return std::search(bytes.begin(), bytes.end(), searcher) != bytes.end();
    thread_local std::string folded;  // its room kept from text to text
    folded.resize(bytes.size());
    const unsigned char* lower = Tables().lower;
    for (size_t i = 0; i < bytes.size(); ++i) folded[i] = static_cast<char>(lower[static_cast<unsigned char>(bytes[i])]);
    const bool found = std::search(folded.cbegin(), folded.cend(), searcher) != folded.cend();
    if (folded.capacity() > (256u << 10)) std::string().swap(folded);  // a large text's goes with it
    return found;
}

}  // namespace

size_t MatchLines(const Pattern& pattern, const std::string& bytes, bool firstOnly, std::vector<LineMatch>& out) {
    const size_t before = out.size();
    if (!MayMatch(pattern, bytes)) return 0;
    const bool fold = pattern.Folds();
    std::wstring wide;
    uint32_t number = 0;
    for (size_t start = 0, end = 0; start < bytes.size(); start = end + 1) {
        end = std::min(bytes.find('\n', start), bytes.size());
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        ++number;
        wide.resize(stop - start);
        for (size_t i = start; i < stop; ++i) {
            const wchar_t c = WideOf1251(static_cast<unsigned char>(bytes[i]));
            wide[i - start] = fold ? LowerOf(c) : c;
        }
        const size_t column = pattern.Find(wide);
        if (column == std::wstring::npos) continue;
        out.push_back({number, static_cast<uint32_t>(column), bytes.substr(start, stop - start)});
        if (firstOnly) break;
    }
    return out.size() - before;
}

}  // namespace core
