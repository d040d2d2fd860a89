// The whole walks over one category of the file, each beside its floor: the host's find, quick
// view measuring the category, and F5 of it.
#pragma once

#include "bench/Measurement.h"
#include "bench/PanelDriver.h"

namespace bench {

// Fills r.findWalk, r.quickScan, r.copyOut and r.walkTexts; false when the walk cannot start.
bool MeasureWalks(const Options& o, Bench& b, const std::wstring& floorFile, SizeResult& r);

}  // namespace bench
