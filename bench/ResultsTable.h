// The table: for each size, the medians and spreads of every operation beside its floor, the
// ratio and whether its goal is met; then the growth between the smallest and the largest size
// and the goals missed.
#pragma once

#include <vector>

#include "bench/Measurement.h"

namespace bench {

void PrintResults(const Options& o, const std::vector<SizeResult>& results);

}  // namespace bench
