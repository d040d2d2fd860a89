// A file on disk as a compound file's source of bytes, read through the Win32 file functions
// from a handle the caller holds.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

#include "mdfile/storage/CompoundCheck.h"

// Read in blocks, one held at a time: the tables, the directory and the small streams are
// scattered through the file, and under Wine a small block costs hardly more than a sector (the
// call costs, not the copy), while a large one costs the copy of bytes never looked at. Sectors
// are 512 or 4096 bytes at multiples of their size, so a sector never straddles two blocks; a
// read larger than a block goes to the file at once.
class FileByteSource : public CompoundSource {
public:
    FileByteSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, uint8_t* out, size_t n) override;

private:
    bool ReadAt(uint64_t offset, uint8_t* out, size_t n);

    HANDLE file_;
    uint64_t size_;
    std::vector<uint8_t> block_;
    uint64_t heldAt_ = 0;
    bool held_ = false;
};
