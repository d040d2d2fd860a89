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
    std::string terminalExe;  // zindle-host.exe
    int terminalReps = 5;     // its commands take seconds each at the larger sizes
    bool terminalOnly = false;  // its rows alone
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
    // The terminal program's commands (TerminalRows.h), each beside one plain read of every text
    // plus the program's start-up; diff beside two plain reads, import beside an export plus a
    // plain copy of the file.
    Pair zTree, zGrep, zExport, zTextconv, zDiff, zImport;
    Pair terminalFloorParts;  // the start-up alone, beside the plain read alone
    size_t plainTexts = 0;
    uint64_t plainTextBytes = 0;
    SIZE_T terminalRestPeak = 0;  // the peak of `--version`: the process at rest
    SIZE_T zTreePeak = 0, zGrepPeak = 0, zExportPeak = 0, zTextconvPeak = 0, zDiffPeak = 0, zImportPeak = 0;
};

// Megabytes, as every size in the table is shown.
inline double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace bench
