// The time every item of a listing shows: for a text, the modification time the compound file
// records for it or for the storage that holds it; for anything else, or where none is recorded,
// the MD file's own write time.
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/StorageSession.h"

// fileWritten: the MD file's write time as a file time (0 when it cannot be had).
void StampItemTimes(const StorageSession& session, uint64_t fileWritten, PluginPanelItem* items, int count);
