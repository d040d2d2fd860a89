/*
 * Builds zips in memory and takes them apart again, with zlib doing the compression and the
 * checksums. For writing, ZipWriter::Add deflates each entry into a growing body, and Finish
 * appends the directory that points back into it. For reading, ListEntries finds the end record
 * from the back of the file, walks the central directory and yields offsets into the buffer;
 * ExtractEntry must then be given that same buffer. Sizes are checked before they are used as
 * offsets, and a result that fails its checks is cleared, not handed over in part.
 */
#include "ziplibs/ZipFormat.h"

#include <cstring>

#include <zlib.h>

#include "common/LittleEndian.h"

namespace zipformat {

namespace {

// Signatures are read and written as little-endian numbers: 0x04034B50 stands in the file as the
// bytes 50 4B 03 04, "PK" and two numbers.
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndLocatorSignature = 0x07064B50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kCentralHeaderBytes = 46;
constexpr size_t kEndRecordBytes = 22;
constexpr uint16_t kVersion20 = 20;  // deflate needs "2.0"
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

// zlib takes sizes as uInt: feed it in slices that fit.
constexpr size_t kSlice = 1u << 30;

}  // namespace

// No bytes give 0, the same value that ExtractEntry takes as "not given"; for an empty entry both
// readings agree.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        uInt n = static_cast<uInt>(size < kSlice ? size : kSlice);
        crc = crc32(crc, data, n);
        data += n;
        size -= n;
    }
    return static_cast<uint32_t>(crc);
}

bool DeflateRaw(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (size > kMaxEntryBytes) return false;
    z_stream z;
    // Zeroing leaves the allocator fields null, which makes zlib use its own allocation functions.
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate, without zlib's header and trailer; method 8 entries
    // hold just that.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // With room for the worst case, one deflate call with Z_FINISH can take all the input, so no
    // output loop is needed and anything but Z_STREAM_END is a failure.
    out.resize(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    size_t produced = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

InflateResult InflateRaw(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out,
                         size_t* consumed) {
    out.clear();
    if (consumed) *consumed = 0;
    if (size == 0) return InflateResult::Ok;  // an empty stream
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return InflateResult::Corrupt;
    const size_t inSize = size < kSlice ? size : kSlice;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(inSize);
    uint8_t chunk[16384];
    InflateResult result = InflateResult::Corrupt;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        int rc = inflate(&z, Z_NO_FLUSH);
        size_t got = sizeof chunk - z.avail_out;
        // out never grows past limit, so the subtraction cannot wrap. With a limit of 20000, a
        // first chunk of 16384 leaves 3616, and a second chunk of 4000 is refused before it is
        // appended.
        if (got > limit - out.size()) {
            result = InflateResult::TooLarge;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_STREAM_END) {
            result = InflateResult::Ok;
            // What zlib left unread lies after the stream: 100 bytes fed with 8 left over gives
            // 92.
            if (consumed) *consumed = inSize - z.avail_in;
            break;
        }
        if (rc != Z_OK) break;  // data error, or input ended before the stream did (Z_BUF_ERROR)
        if (z.avail_in == 0 && got == 0) break;
    }
    inflateEnd(&z);
    if (result != InflateResult::Ok) out.clear();
    return result;
}

// Each check comes before body_ or entries_ is touched, so a refused entry leaves the writer as it
// was and further entries can still be added.
bool ZipWriter::Add(const std::string& name, const uint8_t* data, size_t size, uint16_t dosTime,
                    uint16_t dosDate) {
    if (name.empty() || name.size() > 0xFFFF || size > kMaxEntryBytes) return false;
    if (entries_.size() >= 0xFFFF) return false;
    std::vector<uint8_t> packed;
    if (!DeflateRaw(data, size, packed)) return false;
    // Everything the zip will hold, with this entry, must stay within 32-bit offsets.
    uint64_t total = body_.size();
    // Names count twice, in the local header and in the directory. A first entry "a.txt" with 20
    // packed bytes comes to 30 + 5 + 20 + 46 + 5 + 22 = 128 bytes.
    for (const auto& e : entries_) total += kCentralHeaderBytes + e.name.size();
    total += kLocalHeaderBytes + name.size() + packed.size() + kCentralHeaderBytes + name.size() + kEndRecordBytes;
    if (total > 0xFFFFFFFFull) return false;

    // The offset is taken before the entry is appended, so it marks the start of its own local
    // header: 0 for the first entry, 55 for one that follows the "a.txt" above.
    Entry e{name, Crc32(data, size), static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(size),
            static_cast<uint32_t>(body_.size()), dosTime, dosDate};
    ByteWriter w;
    w.U32(kLocalSignature);
    w.U16(kVersion20);
    w.U16(0);  // flags: no data descriptor, no encryption
    w.U16(kMethodDeflate);
    w.U16(e.dosTime);
    w.U16(e.dosDate);
    w.U32(e.crc);
    w.U32(e.compressedSize);
    w.U32(e.size);
    w.U16(static_cast<uint16_t>(name.size()));
    w.U16(0);  // no extra field
    w.Bytes(name.data(), name.size());
    w.Bytes(packed.data(), packed.size());
    const auto& bytes = w.Data();
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    entries_.push_back(std::move(e));
    return true;
}

// Leaves the writer unchanged, so it can be called again or followed by more entries. Without
// entries the result is just the 22-byte end record.
std::vector<uint8_t> ZipWriter::Finish() const {
    ByteWriter w;
    w.Bytes(body_.data(), body_.size());
    // The body is copied to the front, so the stored local offsets hold as they are and the
    // directory starts at the body's size. Add's total check makes the 32-bit casts here fit.
    const uint32_t cdOffset = static_cast<uint32_t>(body_.size());
    for (const auto& e : entries_) {
        w.U32(kCentralSignature);
        w.U16(kVersion20);  // made by: MS-DOS, 2.0
        w.U16(kVersion20);
        w.U16(0);
        w.U16(kMethodDeflate);
        w.U16(e.dosTime);
        w.U16(e.dosDate);
        w.U32(e.crc);
        w.U32(e.compressedSize);
        w.U32(e.size);
        w.U16(static_cast<uint16_t>(e.name.size()));
        w.U16(0);  // extra field
        w.U16(0);  // comment
        w.U16(0);  // disk number start
        w.U16(0);  // internal attributes
        w.U32(0);  // external attributes
        w.U32(e.localOffset);
        w.Bytes(e.name.data(), e.name.size());
    }
    // Measured before the end record is written, or its bytes would count as part of the
    // directory.
    const uint32_t cdSize = static_cast<uint32_t>(w.Size() - cdOffset);
    w.U32(kEndSignature);
    w.U16(0);
    w.U16(0);
    w.U16(static_cast<uint16_t>(entries_.size()));
    w.U16(static_cast<uint16_t>(entries_.size()));
    w.U32(cdSize);
    w.U32(cdOffset);
    w.U16(0);  // no comment
    return w.Take();
}

// On false, entries may still hold those listed before the broken one, so the list is to be used
// only after true.
bool ListEntries(const uint8_t* zip, size_t size, std::vector<ZipEntry>& entries) {
    entries.clear();
    ByteReader r(zip, size);
    if (size < kEndRecordBytes) return false;
    // The end record: the last signature whose comment length reaches exactly the file's end.
    size_t end = size;  // not found
    // A comment has at most 65535 bytes, so the search need go no further back. For a file of
    // 70000 bytes, lowest is 70000 - 22 - 65535 = 4443.
    const size_t lowest = size - kEndRecordBytes > 0xFFFF ? size - kEndRecordBytes - 0xFFFF : 0;
    // The test comes before the decrement, so lowest itself is tried and the unsigned index is not
    // used below 0. In a 22-byte file at starts at 1 and the body runs once, with 0.
    for (size_t at = size - kEndRecordBytes + 1; at-- > lowest;) {
        uint32_t sig = 0;
        uint16_t commentLength = 0;
        if (r.U32(at, sig) && sig == kEndSignature && r.U16(at + 20, commentLength) &&
            at + kEndRecordBytes + commentLength == size) {
            end = at;
            break;
        }
    }
    if (end == size) return false;
    uint16_t disk = 0, cdDisk = 0, onDisk = 0, total = 0;
    uint32_t cdSize = 0, cdOffset = 0;
    // These reads need no check: the match above proved that all 22 bytes of the record lie within
    // the file.
    r.U16(end + 4, disk);
    r.U16(end + 6, cdDisk);
    r.U16(end + 8, onDisk);
    r.U16(end + 10, total);
    r.U32(end + 12, cdSize);
    r.U32(end + 16, cdOffset);
    if (disk != 0 || cdDisk != 0 || onDisk != total) return false;
    if (total == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) return false;  // Zip64
    // A Zip64 locator stands between the central directory and the end record; where the
    // directory runs up to the end record, those bytes are its own (the last entry's name).
    uint32_t locator = 0;
    // The sum is made in 64 bits because two 32-bit values could wrap where size_t is 32 bits
    // wide; end >= 20 does the same for the subtraction.
    if (end >= 20 && static_cast<uint64_t>(cdOffset) + cdSize <= end - 20 && r.U32(end - 20, locator) &&
        locator == kZip64EndLocatorSignature)
        return false;
    if (!r.Has(cdOffset, cdSize) || static_cast<size_t>(cdOffset) + cdSize > end) return false;

    size_t at = cdOffset;
    const size_t cdEnd = static_cast<size_t>(cdOffset) + cdSize;
    for (uint16_t i = 0; i < total; ++i) {
        uint32_t sig = 0;
        if (!r.U32(at, sig) || sig != kCentralSignature || !r.Has(at, kCentralHeaderBytes) ||
            at + kCentralHeaderBytes > cdEnd)
            return false;
        ZipEntry e;
        uint16_t nameLength = 0, extraLength = 0, commentLength = 0, startDisk = 0;
        uint32_t localOffset = 0;
        r.U16(at + 8, e.flags);
        r.U16(at + 10, e.method);
        r.U32(at + 16, e.crc);
        r.U32(at + 20, e.compressedSize);
        r.U32(at + 24, e.size);
        r.U16(at + 28, nameLength);
        r.U16(at + 30, extraLength);
        r.U16(at + 32, commentLength);
        r.U16(at + 34, startDisk);
        r.U32(at + 42, localOffset);
        // The next record follows this one's name, extra field and comment: with a 5-byte name and
        // nothing else it is 51 bytes on.
        const size_t next = at + kCentralHeaderBytes + nameLength + extraLength + commentLength;
        if (next > cdEnd || startDisk != 0) return false;
        const uint8_t* name = r.At(at + kCentralHeaderBytes, nameLength);
        if (!name && nameLength) return false;
        e.name.assign(reinterpret_cast<const char*>(name), nameLength);

        // The local header has name and extra lengths of its own, which may differ from the
        // directory's, so only it tells where the data begins. At offset 0 with a 5-byte name and
        // no extra field, that is 35.
        uint32_t localSig = 0;
        uint16_t localNameLength = 0, localExtraLength = 0;
        if (!r.U32(localOffset, localSig) || localSig != kLocalSignature || !r.Has(localOffset, kLocalHeaderBytes))
            return false;
        r.U16(localOffset + 26, localNameLength);
        r.U16(localOffset + 28, localExtraLength);
        const size_t dataOffset = static_cast<size_t>(localOffset) + kLocalHeaderBytes + localNameLength + localExtraLength;
        // Data must begin at or before the directory; this also keeps the subtraction for
        // dataAvailable from wrapping. That value is an upper bound, since it spans any entries
        // that follow.
        if (dataOffset > cdOffset) return false;
        e.dataOffset = dataOffset;
        e.dataAvailable = cdOffset - dataOffset;
        entries.push_back(std::move(e));
        at = next;
    }
    return true;
}

bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() >= 260) return false;
    if (name == "." || name == "..") return false;
    // Unsigned, so that bytes from 0x80 up, letters in many code pages, do not compare as negative
    // and get refused as control characters.
    for (unsigned char c : name) {
        // This also refuses a NUL byte, at which c_str() would end the name early and the file
        // would be created under a shorter one.
        if (c < 0x20) return false;
        if (std::strchr("\\/:*?\"<>|", c)) return false;  // separators, drives and the rest
    }
    // Device names, alone or with an extension: "CON", "nul.txt", "COM1", ...
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    // Folds ASCII letters only, so the result does not depend on the locale.
    for (auto& ch : stem) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : kDevices) {
        if (stem == d) return false;
    }
    // Exactly one digit: "COM1" and "lpt9.txt" are refused, while "COM10" passes.
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
        stem[3] >= '0' && stem[3] <= '9')
        return false;
    // Windows drops trailing dots and spaces: "a." would land as "a", under another name.
    if (name.back() == '.' || name.back() == ' ') return false;
    return true;
}

ExtractResult ExtractEntry(const uint8_t* zip, size_t size, const ZipEntry& entry, std::vector<uint8_t>& out) {
    out.clear();
    if (!IsSafeEntryName(entry.name)) return ExtractResult::UnsafeName;
    if (entry.flags & kFlagEncrypted) return ExtractResult::Unsupported;
    // Checks the entry against this buffer. The offset is compared first, so that size -
    // entry.dataOffset cannot wrap.
    if (entry.dataOffset > size || entry.dataAvailable > size - entry.dataOffset) return ExtractResult::Corrupt;
    const uint8_t* data = zip + entry.dataOffset;
    size_t input = entry.dataAvailable;
    if (entry.compressedSize != 0) {
        if (entry.compressedSize > entry.dataAvailable) return ExtractResult::Corrupt;
        input = entry.compressedSize;
    }
    // A declared size caps the output, so data that inflates to more is stopped early. A declared
    // size over kMaxEntryBytes is refused before anything is unpacked.
    const size_t limit = entry.size != 0 ? entry.size : kMaxEntryBytes;
    if (limit > kMaxEntryBytes) return ExtractResult::TooLarge;
    if (entry.method == kMethodStored) {
        // Stored data has no end mark of its own, so its length must come from the header:
        // compressed size 0 with size 10 is Corrupt, while 0 with 0 is an empty entry.
        if (entry.compressedSize == 0 && entry.size != 0) return ExtractResult::Corrupt;
        if (entry.compressedSize == 0) input = 0;
        if (input > limit) return ExtractResult::TooLarge;
        out.assign(data, data + input);
    } else if (entry.method == kMethodDeflate) {
        // With no compressed size given, the input runs up to the central directory: nothing
        // at all is an empty entry (the envelope of an empty stream).
        InflateResult ir = InflateRaw(data, input, limit, out);
        if (ir == InflateResult::TooLarge) return ExtractResult::TooLarge;
        if (ir != InflateResult::Ok) return ExtractResult::Corrupt;
    } else {
        return ExtractResult::Unsupported;
    }
    // Catches output that is too short: 90 bytes for a declared 100. Output that is too long has
    // already ended as TooLarge.
    if (entry.size != 0 && out.size() != entry.size) {
        out.clear();
        return ExtractResult::BadSize;
    }
    // Run last, over the unpacked bytes; a mismatch clears them, so the caller gets no bytes with
    // BadCrc.
    if (entry.crc != 0 && Crc32(out.data(), out.size()) != entry.crc) {
        out.clear();
        return ExtractResult::BadCrc;
    }
    return ExtractResult::Ok;
}

}  // namespace zipformat
