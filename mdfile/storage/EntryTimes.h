// The times a compound file's directory records for each of its entries (creation and
// modification, as file times), read from the file's bytes and written back into them.
//
// The platform writes a directory entry whole whenever it changes any part of it (a stream's
// size and first sector; the root's, whenever the mini stream grows), and Wine's structured
// storage writes the creation time's high half in place of the modification time's: a root that
// records no creation time comes out dated 1601. A save therefore puts every time back as it
// found it, but the one it means to set.
//
// Pure code over bytes: nothing here depends on Windows. Bounded by the file: every sector of the
// directory's chain is visited at most once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry in use (the root, a storage or a stream), told by its number in the directory, its
// kind and its name's bytes as stored.
struct EntryTimes {
    uint32_t entry = 0;
    uint8_t type = 0;
    uint16_t nameBytes = 0;
    uint8_t name[64] = {};
    uint64_t created = 0;
    uint64_t modified = 0;
};

// Where the file's bytes are: in memory, or in a file read and written at offsets.
class EntryBytes {
public:
    virtual ~EntryBytes() = default;
    virtual uint64_t Size() const = 0;
    // n bytes at offset, within Size(); false when they cannot be read or written.
    virtual bool Read(uint64_t offset, uint8_t* out, size_t n) = 0;
    virtual bool Write(uint64_t offset, const uint8_t* in, size_t n) = 0;
};

// Every entry in use, in the directory's order; false when the header, the allocation table or
// the directory's chain cannot be followed within the bytes, or an entry's times lie past their end.
bool ReadEntryTimes(EntryBytes& bytes, std::vector<EntryTimes>& out);
bool ReadEntryTimes(const uint8_t* bytes, size_t size, std::vector<EntryTimes>& out);

// Writes each entry's two times into the bytes where they differ from what is there, and reads
// each written back. False, with nothing written, when the directory does not hold exactly these
// entries (the same ones in use, each of the same kind and name); false too when a write fails
// or does not read back as written.
bool WriteEntryTimes(EntryBytes& bytes, const std::vector<EntryTimes>& entries);
bool WriteEntryTimes(uint8_t* bytes, size_t size, const std::vector<EntryTimes>& entries);
