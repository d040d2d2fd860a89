// Zip writing and reading for our ZIPDLL.LIB and UNZDLL.LIB: pure code over bytes, built on
// zlib, with no windows.h, so that it can be tested and fuzzed on its own.
//
// The zips written are what the plugin's envelope reader takes for granted: one local header per entry, the
// first at offset 0, method 8 (raw deflate), real CRC-32 and sizes, no extra field, the same
// name in both headers, no data descriptor, no encryption and no comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zipformat {

// Largest entry the libraries handle, in and out: the 32-bit process holds whole files.
constexpr size_t kMaxEntryBytes = 256u * 1024u * 1024u;

uint32_t Crc32(const uint8_t* data, size_t size);

// Raw deflate (RFC 1951) of the bytes; false on a zlib failure or an input over kMaxEntryBytes.
bool DeflateRaw(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

enum class InflateResult { Ok, Corrupt, TooLarge };

// Inflates raw deflate data up to the end of its deflate stream (bytes after that end are left
// unread); the stream must end within the input. An empty input is an empty stream and gives
// no bytes. At most `limit` bytes are produced; more is TooLarge. `consumed` gets the number
// of input bytes the stream took.
InflateResult InflateRaw(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out,
                         size_t* consumed = nullptr);

// Builds a zip in memory, entry by entry.
class ZipWriter {
public:
    // Deflates the data and appends its local header and data. The name's bytes are stored as
    // they are. False (and nothing appended) when the name is empty or over 65535 bytes, the
    // data too large, or the zip would exceed 32-bit offsets or 65535 entries.
    bool Add(const std::string& name, const uint8_t* data, size_t size, uint16_t dosTime = 0,
             uint16_t dosDate = 0);
    size_t Count() const { return entries_.size(); }
    // The whole zip: local headers and data, the central directory, the end record.
    std::vector<uint8_t> Finish() const;

private:
    struct Entry {
        std::string name;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint32_t localOffset;
        uint16_t dosTime;
        uint16_t dosDate;
    };
    std::vector<uint8_t> body_;  // local headers and data so far
    std::vector<Entry> entries_;
};

// One entry of a zip as its central directory and local header describe it.
struct ZipEntry {
    std::string name;           // the bytes of the central directory's name
    uint16_t flags = 0;         // general-purpose flags (central directory)
    uint16_t method = 0;        // 0 stored, 8 deflate
    uint32_t crc = 0;           // 0: not given
    uint32_t compressedSize = 0;
    uint32_t size = 0;          // uncompressed size; 0 may mean not given
    size_t dataOffset = 0;      // where the entry's data begins
    size_t dataAvailable = 0;   // bytes from dataOffset up to the central directory
};

// Lists the entries through the end record and the central directory. False when the zip's
// structure is broken: no end record, a directory or local header out of bounds or without its
// signature, a multi-disk or Zip64 zip.
bool ListEntries(const uint8_t* zip, size_t size, std::vector<ZipEntry>& entries);

// Whether an entry name is safe to create in the current directory under that very name: not
// empty, not absolute, no drive, no "." or ".." name, no separator ("\" or "/"), none of the
// characters Windows refuses in file names, and no device name (CON, NUL, COM1, ...).
bool IsSafeEntryName(const std::string& name);

enum class ExtractResult { Ok, UnsafeName, Unsupported, Corrupt, BadCrc, BadSize, TooLarge };

// The bytes of one entry. Method 8 inflates to the end of the deflate stream: its input is the
// compressed size's bytes when that is given (non-zero), else everything up to the central
// directory; an entry with compressed size 0 and size 0 is empty. The uncompressed size is
// checked when given, the CRC-32 when given (non-zero). Method 0 is copied. Encrypted entries
// and other methods are Unsupported.
ExtractResult ExtractEntry(const uint8_t* zip, size_t size, const ZipEntry& entry, std::vector<uint8_t>& out);

}  // namespace zipformat
