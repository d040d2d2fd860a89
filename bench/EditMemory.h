// The memory of an edit, in a process of its own so that its peak is the edit's: the benchmark
// starts itself again with --memory-child, and that child opens the panel, edits the large text
// once and prints its working set before and its peak after.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct Options;

struct Memory {
    bool ok = false;
    double baselineMb = 0, peakMb = 0, growthMb = 0;
    bool masked = false;  // the peak was reached before the edit began
    std::string note;
};

// The child's side: the edit and its figures on standard output. 0 when they were printed.
int MemoryChild(const Options& o, const std::string& file, uint32_t document);

// Runs the child on the file and reads its figures back.
Memory MeasureMemory(const Options& o, const std::string& file, uint32_t document);

// Runs the benchmark again with the arguments (a child's option and its file) and reads back the
// figures it prints as "memory <working set> <peak before> <peak after>"; what names the child's
// operation in a note.
Memory RunMemoryChild(const Options& o, const std::string& arguments, const std::string& what);

}  // namespace bench
