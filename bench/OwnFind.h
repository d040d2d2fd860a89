// The plugin's own find (Shift+F7) over the whole file, for a word found nowhere, beside its
// floor (every text and layout of the file opened, read and inflated once) and beside the host's
// own find walk of the same panel; and how far the process grows above the panel at rest.
#pragma once

#include "bench/Measurement.h"
#include "bench/PanelDriver.h"
#include "host/PluginHost.h"

namespace bench {

// Fills r.ownFind, r.ownFindTexts, r.ownFindHostWalkMs and r.ownFindGrowthMb.
void MeasureOwnFind(const Options& o, host::PluginHost& host, Bench& b, const std::wstring& floorFile, SizeResult& r);

}  // namespace bench
