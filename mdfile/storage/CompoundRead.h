// A stream's bytes read from the compound file itself, by the chain of its sectors (of the mini
// stream, for a stream below 4096 bytes), through the allocation tables the structure check
// read. Pure code over bytes: the file comes through a CompoundSource.
//
// A layout and its elements come from a check the file passed, which followed every chain once
// already; the reader follows them again all the same as if they were anyone's, each step
// bounded, and fails rather than read outside the tables or the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mdfile/storage/CompoundCheck.h"

// Where the streams lie: the sector size, both allocation tables, and the sectors of the mini
// stream (the root's stream) in their order.
struct CompoundLayout {
    uint32_t sectorBytes = 0;
    uint64_t fileSize = 0;  // as the check found it
    std::vector<uint32_t> fat;
    std::vector<uint32_t> miniFat;
    std::vector<uint32_t> miniStream;
    uint64_t miniStreamSize = 0;
    void clear() { *this = CompoundLayout{}; }
};

// One run of a stream's bytes that lie one after another in the file: the stream's bytes from
// `at` on, `length` of them, at fileOffset.
struct StreamPiece {
    uint64_t at;
    uint64_t fileOffset;
    uint32_t length;
};

// A stream's pieces, in order, adjacent sectors joined: as many bytes as its size. False when its
// chain leaves the tables, ends short, or its element is no stream.
bool StreamPieces(const CompoundLayout& layout, const CompoundElement& element, std::vector<StreamPiece>& pieces);

// n bytes of the stream laid out in pieces, from offset within it (both within its size). Bytes of
// a last sector that the file cuts short read as zeros, as the check and the platform read them.
// False when the source fails.
bool ReadStreamPieces(CompoundSource& source, const std::vector<StreamPiece>& pieces, uint64_t offset, uint8_t* out,
                      size_t n);

// The whole stream; false (out empty) when its chain is broken or the source fails.
bool ReadCompoundStream(CompoundSource& source, const CompoundLayout& layout, const CompoundElement& element,
                        std::vector<uint8_t>& out);
