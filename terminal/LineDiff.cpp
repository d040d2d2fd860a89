#include "terminal/LineDiff.h"

#include <algorithm>
#include <vector>

namespace zhost {

namespace {

// Lines with their LF, so that a last line without one differs from the same line with one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

enum class Op { Same, Removed, Added };

struct Step {
    Op op;
    size_t oldAt, newAt;  // positions before the step
};

// Beyond this many changes the search costs too much; the middle is then replaced whole,
// which is still a correct diff.
constexpr long kMaxChanges = 2000;

// The edit script between a[lo..) and b[lo..) without their common head and tail.
std::vector<Step> Script(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const long n = static_cast<long>(a.size() - head - tail), m = static_cast<long>(b.size() - head - tail);
    auto A = [&](long i) -> const std::string& { return a[head + static_cast<size_t>(i)]; };
    auto B = [&](long j) -> const std::string& { return b[head + static_cast<size_t>(j)]; };

    std::vector<Step> middle;  // in reverse, positions relative to head
    std::vector<std::vector<long>> trace;  // trace[d][k + d]: furthest x on diagonal k after d changes
    long found = -1;
    for (long d = 0; d <= n + m && d <= kMaxChanges && found < 0; ++d) {
        std::vector<long> v(static_cast<size_t>(2 * d + 1));
        for (long k = -d; k <= d; k += 2) {
            long x;
            if (d == 0) {
                x = 0;
            } else {
                const std::vector<long>& prev = trace[static_cast<size_t>(d - 1)];
                auto at = [&](long kk) { return prev[static_cast<size_t>(kk + d - 1)]; };
                x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            }
            long y = x - k;
            while (x < n && y < m && A(x) == B(y)) ++x, ++y;
            v[static_cast<size_t>(k + d)] = x;
            if (x >= n && y >= m) found = d;
        }
        trace.push_back(std::move(v));
    }
    if (found < 0) {
        for (long j = m - 1; j >= 0; --j) middle.push_back({Op::Added, static_cast<size_t>(n), static_cast<size_t>(j)});
        for (long i = n - 1; i >= 0; --i) middle.push_back({Op::Removed, static_cast<size_t>(i), 0});
    } else {
        long x = n, y = m;
        for (long d = found; d > 0; --d) {
            const std::vector<long>& prev = trace[static_cast<size_t>(d - 1)];
            auto at = [&](long kk) { return prev[static_cast<size_t>(kk + d - 1)]; };
            long k = x - y;
            long prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
            long prevX = at(prevK), prevY = prevX - prevK;
            while (x > prevX && y > prevY) {
                --x, --y;
                middle.push_back({Op::Same, static_cast<size_t>(x), static_cast<size_t>(y)});
            }
            if (prevK == k + 1) {
                --y;
                middle.push_back({Op::Added, static_cast<size_t>(x), static_cast<size_t>(y)});
            } else {
                --x;
                middle.push_back({Op::Removed, static_cast<size_t>(x), static_cast<size_t>(y)});
            }
        }
        while (x > 0 && y > 0) {
            --x, --y;
            middle.push_back({Op::Same, static_cast<size_t>(x), static_cast<size_t>(y)});
        }
    }

    std::vector<Step> steps;
    for (size_t i = 0; i < head; ++i) steps.push_back({Op::Same, i, i});
    for (auto it = middle.rbegin(); it != middle.rend(); ++it) steps.push_back({it->op, it->oldAt + head, it->newAt + head});
    for (size_t i = 0; i < tail; ++i)
        steps.push_back({Op::Same, a.size() - tail + i, b.size() - tail + i});
    return steps;
}

std::string Range(size_t start, size_t count) {
    if (count == 0) return std::to_string(start) + ",0";
    if (count == 1) return std::to_string(start + 1);
    return std::to_string(start + 1) + "," + std::to_string(count);
}

void AddLine(std::string& out, char mark, const std::string& line) {
    std::string shown = line;
    bool ended = !shown.empty() && shown.back() == '\n';
    if (ended) shown.pop_back();
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    out += mark + shown + "\n";
    if (!ended) out += "\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiff(const std::string& oldText, const std::string& newText, const std::string& oldLabel,
                        const std::string& newLabel, size_t context) {
    if (oldText == newText) return {};
    std::vector<std::string> a = Lines(oldText), b = Lines(newText);
    std::vector<Step> steps = Script(a, b);
    std::string out = "--- " + oldLabel + "\n+++ " + newLabel + "\n";
    size_t i = 0;
    while (i < steps.size()) {
        while (i < steps.size() && steps[i].op == Op::Same) ++i;
        if (i == steps.size()) break;
        size_t first = i >= context ? i - context : 0;
        // The hunk runs on while the next change is at most 2 * context unchanged lines away.
        size_t lastChange = i, j = i;
        while (j < steps.size()) {
            if (steps[j].op != Op::Same) {
                lastChange = j;
            } else if (j - lastChange > 2 * context) {
                break;
            }
            ++j;
        }
        size_t end = std::min(steps.size(), lastChange + context + 1);
        size_t oldCount = 0, newCount = 0;
        for (size_t s = first; s < end; ++s) {
            if (steps[s].op != Op::Added) ++oldCount;
            if (steps[s].op != Op::Removed) ++newCount;
        }
        out += "@@ -" + Range(steps[first].oldAt, oldCount) + " +" + Range(steps[first].newAt, newCount) + " @@\n";
        for (size_t s = first; s < end; ++s) {
            const Step& st = steps[s];
            if (st.op == Op::Same)
                AddLine(out, ' ', a[st.oldAt]);
            else if (st.op == Op::Removed)
                AddLine(out, '-', a[st.oldAt]);
            else
                AddLine(out, '+', b[st.newAt]);
        }
        i = end;
    }
    return out;
}

}  // namespace zhost
