// The clock and the medians: the operation and its floor timed in turns, so that the ratio between
// them does not depend on what the machine did in between.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

double Now();  // milliseconds

struct Stats {
    double median = 0, q1 = 0, q3 = 0;
    size_t n = 0;
};

Stats Summarize(std::vector<double> v);

// The operation and its floor, taken in turns so that both see the same state of the machine.
struct Pair {
    Stats op, floor;
    bool failed = false;
    std::string note;
};

Pair TimeInTurns(int reps, const std::function<bool()>& op, const std::function<bool()>& floor,
                 const std::function<void()>& between = {});

}  // namespace bench
