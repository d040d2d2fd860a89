// The floor of a reading command over a whole file: every text read and inflated once, straight
// from the file's bytes (read in one piece, each stream's sectors followed by the compound
// file's tables, zlib), with nothing of the platform's structured storage, whose cost per
// stream grows with the directory and would flatter a walk at the larger sizes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct PlainReadResult {
    size_t texts = 0;          // module texts, layouts and the metadata text read
    uint64_t textBytes = 0;    // their bytes, inflated (a layout's after its prefix)
};

// False when the file cannot be read or is no compound file, or a text does not inflate.
bool PlainReadEveryText(const std::string& file, PlainReadResult& result);

}  // namespace bench
