/*
 * Takes the whole file into one string, has Compound build the allocation tables, directory and
 * mini stream from it, then scans the directory entries in table order and picks streams by name,
 * whatever storage holds them. Load has to succeed first, since the lookups of names, kinds and
 * bytes rest on what it fills. The string must outlive the Compound, which keeps only a reference
 * to it. A broken chain or a text that does not inflate ends the read with false, so a partial
 * count never passes as success.
 */
#include "bench/PlainRead.h"

#include <cstring>
#include <vector>

#include "bench/Floors.h"
#include "host/Files.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "mdfile/storage/PrefixedText.h"

namespace bench {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
constexpr size_t kEntrySize = 128;

// Little-endian; the casts through uint8_t keep a byte above 0x7F from sign-extending into the
// high bits. Neither reader checks bounds, so the caller must have done so.
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }

class Compound {
public:
    explicit Compound(const std::string& bytes) : b_(bytes) {}

    bool Load() {
        static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        // The size test covers the header reads below: the last of the 109 table entries ends at
        // 0x4C + 4 * 109 = 512.
        if (b_.size() < 512 || std::memcmp(b_.data(), kMagic, 8) != 0) return false;
        const unsigned shift = U16(b_, 0x1E), miniShift = U16(b_, 0x20);
        if (shift < 9 || shift > 16 || miniShift > shift) return false;
        sector_ = size_t{1} << shift;
        mini_ = size_t{1} << miniShift;
        cutoff_ = U32(b_, 0x38);
        // The allocation table's own sectors: 109 in the header, the rest in the DIFAT chain.
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = U32(b_, 0x2C);
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(b_, 0x4C + 4 * i));
        // In a DIFAT sector the last four bytes link to the next one, so 512 bytes hold 127 sector
        // numbers and a link.
        for (uint32_t d = U32(b_, 0x44), guard = 0; d < kEndOfChain && fatSectors.size() < fatCount && guard < 1u << 20;
             ++guard) {
            const size_t at = Offset(d);
            if (at + sector_ > b_.size()) return false;
            for (size_t i = 0; i + 1 < sector_ / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(U32(b_, at + 4 * i));
            d = U32(b_, at + sector_ - 4);
        }
        // The sectors are joined in the order listed, which makes fat_[s] the sector after s; the
        // chains below need this table complete.
        for (uint32_t s : fatSectors) {
            const size_t at = Offset(s);
            if (at + sector_ > b_.size()) return false;
            for (size_t i = 0; i < sector_ / 4; ++i) fat_.push_back(U32(b_, at + 4 * i));
        }
        if (!Chain(U32(b_, 0x30), dir_)) return false;
        std::string miniFat;
        if (U32(b_, 0x3C) < kEndOfChain && !Chain(U32(b_, 0x3C), miniFat)) return false;
        for (size_t i = 0; i + 4 <= miniFat.size(); i += 4) miniFat_.push_back(U32(miniFat, i));
        if (dir_.size() < kEntrySize) return false;
        // Entry 0 is the root, and its chain holds the mini stream from which the small streams
        // are cut.
        return Chain(U32(dir_, 0x74), miniStream_);
    }

    size_t Entries() const { return dir_.size() / kEntrySize; }
    // The entry's name (UTF-16 as bytes), kind and bytes.
    std::u16string Name(size_t e) const {
        const size_t at = e * kEntrySize;
        const size_t n = U16(dir_, at + 0x40);
        std::u16string name;
        // The stored length counts bytes with the closing zero: "Dialog Stream" has 28, so i stops
        // after 24 and 13 characters come out.
        for (size_t i = 0; i + 2 < n && i < 64; i += 2) name.push_back(static_cast<char16_t>(U16(dir_, at + i)));
        return name;
    }
    bool IsStream(size_t e) const { return dir_[e * kEntrySize + 0x42] == 2; }
    bool Bytes(size_t e, std::string& out) const {
        const size_t at = e * kEntrySize;
        const uint32_t start = U32(dir_, at + 0x74);
        const uint32_t size = U32(dir_, at + 0x78);
        out.clear();
        // Streams below the cutoff lie in mini sectors. One of 100 bytes takes two of 64, and the
        // 128 bytes gathered are trimmed to 100 at the end; a chain that ends early fails the size
        // test there.
        if (size < cutoff_) {
            for (uint32_t s = start; s < kEndOfChain && out.size() < size; s = s < miniFat_.size() ? miniFat_[s] : kNoStream) {
                const size_t from = static_cast<size_t>(s) * mini_;
                if (from + mini_ > miniStream_.size()) return false;
                out.append(miniStream_, from, mini_);
            }
        } else if (!Chain(start, out, size)) {
            return false;
        }
        if (out.size() < size) return false;
        out.resize(size);
        return true;
    }

private:
    // The header takes up the first sector's place, so sector 0 starts one sector into the file.
    size_t Offset(uint32_t s) const { return (static_cast<size_t>(s) + 1) * sector_; }
    bool Chain(uint32_t s, std::string& out, size_t limit = SIZE_MAX) const {
        // Appends to out, without clearing it, until the chain ends or limit is reached. The guard
        // allows no more links than the file has sectors, so a chain that loops back on itself
        // fails instead of running on.
        for (size_t guard = 0; s < kEndOfChain && out.size() < limit; s = s < fat_.size() ? fat_[s] : kNoStream) {
            const size_t at = Offset(s);
            if (at + sector_ > b_.size() || ++guard > b_.size() / sector_) return false;
            out.append(b_, at, sector_);
        }
        return true;
    }

    const std::string& b_;
    size_t sector_ = 512, mini_ = 64;
    uint32_t cutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    std::string dir_, miniStream_;
};

}  // namespace

bool PlainReadEveryText(const std::string& file, PlainReadResult& result) {
    result = {};
    std::string bytes;
    if (!host::ReadWholeFile(file, bytes)) return false;
    Compound c(bytes);
    if (!c.Load()) return false;
    const std::u16string text = u"MD Programm text", layout = u"Dialog Stream", metadata = u"Main MetaData Stream";
    std::string stored, inflated;
    for (size_t e = 1; e < c.Entries(); ++e) {
        if (!c.IsStream(e)) continue;
        const std::u16string name = c.Name(e);
        const bool isText = name == text, prefixed = name == layout || name == metadata;
        if (!isText && !prefixed) continue;
        if (!c.Bytes(e, stored)) return false;
        if (isText) {
            if (!host::RawInflate(stored, inflated)) return false;
            result.textBytes += inflated.size();
        } else {
            // These streams are not inflated here: only the span behind the prefix counts.
            const PrefixedSpan span =
                PrefixedTextSpan(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), stored.size());
            result.textBytes += span.length;
        }
        ++result.texts;
    }
    return result.texts > 0;
}

}  // namespace bench
