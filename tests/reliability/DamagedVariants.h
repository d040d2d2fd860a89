// Damaged copies of an MD file, made from its bytes: every cut at 512-byte steps, and seeded
// byte changes aimed at the parts a compound file's reader trusts most (the header, the
// allocation table, the directory with its sibling and child links), at the metadata text and at
// the length prefixes of the layouts.
// Pure code over bytes; a variant is named by its index, so a worker process makes the same
// variant the test asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/storage/CompoundImage.h"

namespace reliability {

using testing_support::ByteRange;

// Where a well-formed compound file keeps its parts (read with the tests' CompoundImage); a part
// it cannot find stays empty.
struct CompoundParts {
    uint32_t sectorSize = 512;
    std::vector<ByteRange> fatSectors;
    std::vector<ByteRange> directorySectors;
    std::vector<ByteRange> metadata;  // the runs of the metadata text's stream
    uint32_t metadataEntry = 0xFFFFFFFF;  // the metadata text's directory entry
    std::vector<ByteRange> layoutHeads;  // the first run of each layout ("Dialog Stream"): its length prefix
};

CompoundParts LocateParts(const std::string& file);

class DamagedVariants {
public:
    DamagedVariants(std::string original, uint32_t seed, size_t changedCount);

    size_t Truncations() const { return (original_.size() + 511) / 512; }
    size_t Count() const { return Truncations() + changedCount_; }
    const CompoundParts& Parts() const { return parts_; }
    // The variant's bytes and what was done to them, e.g. "cut at 1024", "directory link 3.right=1".
    std::string Make(size_t index, std::string* what = nullptr) const;

private:
    std::string original_;
    uint32_t seed_;
    size_t changedCount_;
    CompoundParts parts_;
};

}  // namespace reliability
