#include "mdfile/CompoundCheck.h"

#include <cstring>
#include <memory>
#include <vector>

#ifdef _WINDOWS_
#error "the compound file check must stay free of Windows headers"
#endif

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderFatSlots = 109;  // allocation table sectors listed in the header itself
constexpr size_t kEntryBytes = 128;
constexpr uint32_t kMiniSectorBytes = 64;
constexpr uint64_t kMiniCutoff = 4096;

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

constexpr uint8_t kStorage = 1;
constexpr uint8_t kStream = 2;
constexpr uint8_t kRoot = 5;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

class MemorySource : public CompoundSource {
public:
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        if (n) std::memcpy(out, bytes_ + offset, n);
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
};

// A chain of an allocation table: where each link leads. Every sector may belong to one chain
// only, so following the chains marks their sectors: a loop, or two chains meeting, finds a
// sector already taken, and all the chains together take no more steps than there are sectors.
struct Table {
    std::vector<uint32_t> next;  // one link per sector
    std::vector<uint8_t> taken;

    // Follows the chain from start to its end, taking its sectors; the number of sectors, or
    // -1 when it leaves the table, meets a taken sector or ends other than at its end mark.
    int64_t Follow(uint32_t start, std::vector<uint32_t>* sectors = nullptr) {
        int64_t count = 0;
        for (uint32_t s = start; s != kEndOfChain; s = next[s]) {
            if (s >= next.size() || taken[s]) return -1;
            taken[s] = 1;
            if (sectors) sectors->push_back(s);
            ++count;
        }
        return count;
    }
};

class Checker {
public:
    explicit Checker(CompoundSource& source) : source_(source), size_(source.Size()) {}

    CompoundFault Run() {
        CompoundFault f = ReadHeader();
        if (f == CompoundFault::None) f = ReadFat();
        if (f == CompoundFault::None) f = ReadDirectory();
        if (f == CompoundFault::None) f = ReadMiniFat();
        if (f == CompoundFault::None) f = CheckEntries();
        return f;
    }

private:
    CompoundFault ReadHeader() {
        if (size_ < kHeaderBytes) return CompoundFault::TooShort;
        if (!source_.Read(0, header_, kHeaderBytes)) return CompoundFault::ReadFailed;
        if (std::memcmp(header_, kSignature, sizeof kSignature) != 0) return CompoundFault::BadSignature;
        if (Get16(header_ + 28) != 0xFFFE) return CompoundFault::BadByteOrder;
        const uint16_t shift = Get16(header_ + 30);
        if (shift != 9 && shift != 12) return CompoundFault::BadSectorShift;
        if (Get16(header_ + 32) != 6) return CompoundFault::BadMiniSectorShift;
        if (Get32(header_ + 56) != kMiniCutoff) return CompoundFault::BadMiniCutoff;
        sectorBytes_ = 1u << shift;
        // The header fills the first sector; a last sector the file cuts short reads as zeros
        // beyond the file's end, as the platform reads it.
        if (size_ < sectorBytes_) return CompoundFault::TooShort;
        const uint64_t sectors = (size_ - sectorBytes_ + sectorBytes_ - 1) / sectorBytes_;
        sectorCount_ = static_cast<uint32_t>(sectors > kMaxRegularSector ? uint64_t{kMaxRegularSector} + 1 : sectors);
        return CompoundFault::None;
    }

    // One sector's bytes; false when the source fails.
    bool ReadSector(uint32_t s, uint8_t* out) {
        const uint64_t offset = (static_cast<uint64_t>(s) + 1) * sectorBytes_;
        const uint64_t n = offset < size_ ? (size_ - offset < sectorBytes_ ? size_ - offset : sectorBytes_) : 0;
        if (n && !source_.Read(offset, out, static_cast<size_t>(n))) return false;
        std::memset(out + n, 0, sectorBytes_ - static_cast<size_t>(n));
        return true;
    }

    // The allocation table, from the sectors the header and the DIFAT chain list.
    CompoundFault ReadFat() {
        const uint32_t fatSectors = Get32(header_ + 44);
        if (fatSectors == 0 || fatSectors > sectorCount_) return CompoundFault::BadDifat;
        std::vector<uint8_t> placed(sectorCount_, 0);  // the table's own sectors and the DIFAT's
        std::vector<uint32_t> where;
        where.reserve(fatSectors);
        for (size_t i = 0; i < kHeaderFatSlots && where.size() < fatSectors; ++i)
            where.push_back(Get32(header_ + 76 + 4 * i));
        if (where.size() < fatSectors) {
            const uint32_t perSector = sectorBytes_ / 4 - 1;  // the last slot links to the next
            const uint64_t needed = (fatSectors - where.size() + perSector - 1) / perSector;
            if (Get32(header_ + 72) < needed) return CompoundFault::BadDifat;
            std::vector<uint8_t> sector(sectorBytes_);
            for (uint32_t s = Get32(header_ + 68); where.size() < fatSectors; s = Get32(&sector[4 * perSector])) {
                if (s >= sectorCount_ || placed[s]) return CompoundFault::BadDifat;
                placed[s] = 1;
                if (!ReadSector(s, sector.data())) return CompoundFault::ReadFailed;
                for (uint32_t i = 0; i < perSector && where.size() < fatSectors; ++i)
                    where.push_back(Get32(&sector[4 * i]));
            }
        }

        const uint32_t perSector = sectorBytes_ / 4;
        const uint64_t entries = static_cast<uint64_t>(fatSectors) * perSector;
        fat_.next.assign(static_cast<size_t>(entries < sectorCount_ ? entries : sectorCount_), 0);
        fat_.taken.assign(fat_.next.size(), 0);
        std::vector<uint8_t> sector(sectorBytes_);
        for (uint32_t k = 0; k < fatSectors; ++k) {
            const uint32_t s = where[k];
            if (s >= sectorCount_ || placed[s]) return CompoundFault::BadFat;
            placed[s] = 1;
            const uint64_t first = static_cast<uint64_t>(k) * perSector;
            if (first >= fat_.next.size()) continue;  // covers no sector of the file
            if (!ReadSector(s, sector.data())) return CompoundFault::ReadFailed;
            for (uint32_t i = 0; i < perSector && first + i < fat_.next.size(); ++i)
                fat_.next[first + i] = Get32(&sector[4 * i]);
        }
        // No chain may run through the table's own sectors or the DIFAT's.
        for (size_t s = 0; s < fat_.taken.size(); ++s) fat_.taken[s] = placed[s];
        return CompoundFault::None;
    }

    CompoundFault ReadDirectory() {
        std::vector<uint32_t> sectors;
        if (fat_.Follow(Get32(header_ + 48), &sectors) <= 0) return CompoundFault::BadDirectoryChain;
        // Left uninitialised: every byte is read into, and the directory is the file's largest part.
        directory_.reset(new uint8_t[sectors.size() * sectorBytes_]);
        for (size_t i = 0; i < sectors.size(); ++i)
            if (!ReadSector(sectors[i], &directory_[i * sectorBytes_])) return CompoundFault::ReadFailed;
        entryCount_ = sectors.size() * sectorBytes_ / kEntryBytes;
        return CompoundFault::None;
    }

    // The mini allocation table, and the mini stream it allocates in: the root's stream.
    CompoundFault ReadMiniFat() {
        const uint8_t* root = Entry(0);
        if (root[66] != kRoot) return CompoundFault::BadRoot;

        std::vector<uint32_t> sectors;
        const uint32_t start = Get32(header_ + 60);
        const bool none = start == kEndOfChain || start == kFreeSector;  // writers mark "none" either way
        if (!none && fat_.Follow(start, &sectors) < 0) return CompoundFault::BadMiniFatChain;
        std::vector<uint8_t> sector(sectorBytes_);
        const uint32_t perSector = sectorBytes_ / 4;
        std::vector<uint32_t> links(sectors.size() * perSector);
        for (size_t k = 0; k < sectors.size(); ++k) {
            if (!ReadSector(sectors[k], sector.data())) return CompoundFault::ReadFailed;
            for (uint32_t i = 0; i < perSector; ++i) links[k * perSector + i] = Get32(&sector[4 * i]);
        }

        // The mini stream's sectors come from the allocation table like any stream's.
        const uint64_t rootSize = StreamSize(root);
        uint64_t available = 0;
        if (rootSize > 0) {
            const int64_t n = fat_.Follow(Get32(root + 116));
            if (n < 0 || static_cast<uint64_t>(n) * sectorBytes_ < rootSize) return CompoundFault::BadMiniStream;
            available = rootSize;
        }
        const uint64_t miniSectors = (available + kMiniSectorBytes - 1) / kMiniSectorBytes;
        if (links.size() > miniSectors) links.resize(static_cast<size_t>(miniSectors));
        mini_.next = std::move(links);
        mini_.taken.assign(mini_.next.size(), 0);
        return CompoundFault::None;
    }

    // Every link of every entry in use, in the directory's order: each leads to an entry in use
    // within the directory, no entry is led to twice and the root not at all. From the root the
    // links then form a tree, so a walk from it reaches no entry twice and never goes round;
    // entries no link leads to are left alone, as nothing reaches them. Read in order, the
    // directory is gone through once, however its tree lies. And every stream's chain.
    CompoundFault CheckEntries() {
        std::vector<uint8_t> linked(entryCount_, 0), types(entryCount_);
        for (size_t id = 0; id < entryCount_; ++id) types[id] = Entry(id)[66];  // looked up by link below
        for (size_t id = 0; id < entryCount_; ++id) {
            const uint8_t* e = Entry(id);
            const uint8_t type = e[66];
            if (id != 0 && type != kStorage && type != kStream) continue;  // free
            // The root's own siblings and a stream's child are never followed by anyone.
            const uint32_t links[3] = {id == 0 ? kNoEntry : Get32(e + 68), id == 0 ? kNoEntry : Get32(e + 72),
                                       type == kStream ? kNoEntry : Get32(e + 76)};
            for (uint32_t to : links) {
                if (to == kNoEntry) continue;
                if (to >= entryCount_) return CompoundFault::BadLink;
                if (to == 0 || (types[to] != kStorage && types[to] != kStream)) return CompoundFault::BadLink;
                if (linked[to]++) return CompoundFault::EntryReachedTwice;
            }
            if (type == kStream && !StreamFits(e)) return CompoundFault::BadStreamChain;
        }
        return CompoundFault::None;
    }

    bool StreamFits(const uint8_t* e) {
        const uint64_t size = StreamSize(e);
        if (size == 0) return true;  // its start sector is never read
        const bool small = size < kMiniCutoff;
        const int64_t n = (small ? mini_ : fat_).Follow(Get32(e + 116));
        const uint64_t unit = small ? kMiniSectorBytes : sectorBytes_;
        return n >= 0 && static_cast<uint64_t>(n) * unit >= size;
    }

    // Files of 512-byte sectors keep only the low half of the size: writers have left garbage
    // in the high half.
    uint64_t StreamSize(const uint8_t* e) const {
        return sectorBytes_ == 512 ? Get32(e + 120) : Get64(e + 120);
    }

    const uint8_t* Entry(size_t id) const { return &directory_[id * kEntryBytes]; }

    CompoundSource& source_;
    const uint64_t size_;
    uint8_t header_[kHeaderBytes] = {};
    uint32_t sectorBytes_ = 0;
    uint32_t sectorCount_ = 0;
    Table fat_, mini_;
    std::unique_ptr<uint8_t[]> directory_;
    size_t entryCount_ = 0;
};

}  // namespace

CompoundFault CheckCompoundFile(CompoundSource& source) { return Checker(source).Run(); }

CompoundFault CheckCompoundBytes(const uint8_t* bytes, size_t size) {
    MemorySource source(bytes, bytes ? size : 0);
    return CheckCompoundFile(source);
}

const char* CompoundFaultName(CompoundFault fault) {
    switch (fault) {
        case CompoundFault::None: return "None";
        case CompoundFault::ReadFailed: return "ReadFailed";
        case CompoundFault::TooShort: return "TooShort";
        case CompoundFault::BadSignature: return "BadSignature";
        case CompoundFault::BadByteOrder: return "BadByteOrder";
        case CompoundFault::BadSectorShift: return "BadSectorShift";
        case CompoundFault::BadMiniSectorShift: return "BadMiniSectorShift";
        case CompoundFault::BadMiniCutoff: return "BadMiniCutoff";
        case CompoundFault::BadDifat: return "BadDifat";
        case CompoundFault::BadFat: return "BadFat";
        case CompoundFault::BadDirectoryChain: return "BadDirectoryChain";
        case CompoundFault::BadMiniFatChain: return "BadMiniFatChain";
        case CompoundFault::BadMiniStream: return "BadMiniStream";
        case CompoundFault::BadRoot: return "BadRoot";
        case CompoundFault::BadLink: return "BadLink";
        case CompoundFault::EntryReachedTwice: return "EntryReachedTwice";
        case CompoundFault::BadStreamChain: return "BadStreamChain";
    }
    return "?";
}
