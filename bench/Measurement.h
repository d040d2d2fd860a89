// What a run is asked to measure and what it found at one size: shared by the measurement, the
// memory child, the table and the option parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/EditMemory.h"
#include "bench/SyntheticFiles.h"
#include "bench/Timing.h"

namespace bench {

struct Options {
    std::vector<int> sizes = {500, 2000, 5000};
    int reps = 15;
    uint32_t timedText = 1u << 20;
    uint32_t editText = 10u << 20;
    std::string pluginDir;
    std::string cacheDir;
    std::string exe;
};

struct SizeResult {
    int objects = 0;
    FilePlan plan;
    uint64_t fileBytes = 0;
    size_t metadataBytes = 0;
    int categoryItems = 0, objectItems = 0;
    bool inflatedSizes = false;
    Pair root, rootCold, rootOpen, rootList, category, object, getFiles, putFiles, putCopy;
    Pair putPlain;  // PutFiles again, beside a plain copy of the file
    Pair findWalk, quickScan, copyOut;  // whole walks of one category
    Pair findListings, findHostPart;    // the find walk's parts: its listings, the host's own steps
    int walkTexts = 0;
    Pair ownFind;  // the plugin's own find of the whole file (OwnFind.h)
    int ownFindTexts = 0;   // the streams the floor reads
    int ownFindShown = 0;   // the texts the find searched, as the panel shows them
    int ownFindHostWalkTexts = 0;
    double ownFindHostWalkMs = 0;
    Memory ownFindMemory;   // in a child process, above the panel at rest
    Memory memory;
};

// Megabytes, as every size in the table is shown.
inline double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace bench
