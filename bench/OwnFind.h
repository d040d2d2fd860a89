// The plugin's own find (Shift+F7) over the whole file in the dialog's scope (the layouts, not the
// metadata text), for a word found nowhere, beside its floor (every module text and layout of the
// file opened, read and inflated once: the streams the find reads, though the panel shows some of
// them in two folders) and beside the host's own find walk of the same panel; and how far a
// process of its own grows above the panel at rest.
#pragma once

#include "bench/Measurement.h"
#include "bench/PanelDriver.h"
#include "host/PluginHost.h"

namespace bench {

// Fills r.ownFind, r.ownFindTexts, r.ownFindShown, r.ownFindHostWalk* and r.ownFindMemory; file is
// the panel's, floorFile its copy for the floor.
void MeasureOwnFind(const Options& o, host::PluginHost& host, Bench& b, const std::string& file,
                    const std::wstring& floorFile, SizeResult& r);

// The memory child's side (--find-memory-child): the panel at rest on the file, the find once, and
// the figures on standard output as MemoryChild prints them. 0 when they were printed.
int FindMemoryChild(const Options& o, const std::string& file);

}  // namespace bench
