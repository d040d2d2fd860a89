#include "core/LineMatches.h"

#include <algorithm>

#include "core/Letters.h"

namespace core {

size_t MatchLines(const Pattern& pattern, const std::string& bytes, bool firstOnly, std::vector<LineMatch>& out) {
    const size_t before = out.size();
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
