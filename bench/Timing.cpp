#include "bench/Timing.h"

#include <algorithm>

#include <windows.h>

namespace bench {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

Stats Summarize(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double f) {
        double pos = f * static_cast<double>(v.size() - 1);
        size_t lo = static_cast<size_t>(pos);
        size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    s.median = at(0.5);
    s.q1 = at(0.25);
    s.q3 = at(0.75);
    return s;
}

Pair TimeInTurns(int reps, const std::function<bool()>& op, const std::function<bool()>& floor,
                 const std::function<void()>& between) {
    Pair p;
    std::vector<double> a, b;
    for (int i = 0; i < reps + 1; ++i) {  // the first turn warms the caches and is not counted
        if (between) between();
        double t0 = Now();
        bool okA = op();
        double t1 = Now();
        if (between) between();
        double t2 = Now();
        bool okB = floor();
        double t3 = Now();
        if (!okA || !okB) {
            p.failed = true;
            p.note = !okA ? "the plugin's operation failed" : "the floor failed";
            return p;
        }
        if (i == 0) continue;
        a.push_back(t1 - t0);
        b.push_back(t3 - t2);
    }
    p.op = Summarize(a);
    p.floor = Summarize(b);
    return p;
}

}  // namespace bench
