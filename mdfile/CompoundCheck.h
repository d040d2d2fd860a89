// The structure of a compound file checked from its bytes, before the platform's structured
// storage is handed the file: the platform follows allocation chains and the directory's tree of
// siblings without guarding against cycles, and a damaged file can make it spin for good.
//
// Pure code over bytes: nothing here depends on Windows. The work is linear in the file's size:
// every sector and every directory entry is visited at most once, and only the header, the
// allocation tables and the directory are read (never the streams' data).
#pragma once

#include <cstddef>
#include <cstdint>

// Where the bytes come from: a file read piece by piece, or bytes in memory.
class CompoundSource {
public:
    virtual ~CompoundSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads n bytes at offset, always within Size(); false when they cannot be read.
    virtual bool Read(uint64_t offset, uint8_t* out, size_t n) = 0;
};

enum class CompoundFault {
    None,
    ReadFailed,       // the source could not deliver bytes within its size
    TooShort,         // shorter than its header
    BadSignature,
    BadByteOrder,
    BadSectorShift,   // not 9 (512-byte sectors) or 12 (4096)
    BadMiniSectorShift,
    BadMiniCutoff,    // the size below which streams live in the mini stream is not 4096
    BadDifat,         // the list of allocation table sectors: out of range, a loop, too short
    BadFat,           // an allocation table sector out of range or used twice
    BadDirectoryChain,
    BadMiniFatChain,
    BadMiniStream,    // the root's chain, which holds the small streams, or its size
    BadRoot,          // entry 0 is not the root
    BadLink,          // a sibling or child link outside the directory, or to a free entry
    EntryReachedTwice,  // a cycle in the tree, or two links to one entry
    BadStreamChain,   // a stream's chain: out of range, a loop, shared, or shorter than its size
};

// The first fault found, or None.
CompoundFault CheckCompoundFile(CompoundSource& source);
CompoundFault CheckCompoundBytes(const uint8_t* bytes, size_t size);

const char* CompoundFaultName(CompoundFault fault);
