#include "mdfile/storage/EntryTimes.h"

#include <cstring>

#include "common/LittleEndian.h"

#ifdef _WINDOWS_
#error "the entries' times must stay free of Windows headers"
#endif

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderFatSlots = 109;
constexpr size_t kEntryBytes = 128;
constexpr size_t kFatRun = 64;  // the most table sectors one read takes
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

constexpr size_t kNameLength = 64;
constexpr size_t kType = 66;
constexpr size_t kCreated = 100;
constexpr size_t kModified = 108;

using le::Get16;
using le::Get32;
using le::Get64;
using le::Put64;

bool InUse(uint8_t type) { return type == 1 || type == 2 || type == 5; }

class MemoryBytes : public EntryBytes {
public:
    MemoryBytes(const uint8_t* read, uint8_t* write, size_t size) : read_(read), write_(write), size_(read ? size : 0) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        std::memcpy(out, read_ + offset, n);
        return true;
    }
    bool Write(uint64_t offset, const uint8_t* in, size_t n) override {
        if (!write_ || offset > size_ || n > size_ - offset) return false;
        std::memcpy(write_ + offset, in, n);
        return true;
    }

private:
    const uint8_t* read_;
    uint8_t* write_;
    size_t size_;
};

// The directory's bytes, read in runs of adjacent sectors, and where each of its slots lies in
// the file.
class Directory {
public:
    explicit Directory(EntryBytes& bytes) : bytes_(bytes), size_(bytes.Size()) {}

    bool Read() {
        uint8_t header[kHeaderBytes];
        if (size_ < kHeaderBytes || !bytes_.Read(0, header, kHeaderBytes) ||
            std::memcmp(header, kSignature, sizeof kSignature) != 0)
            return false;
        const uint16_t shift = Get16(header + 30);
        if (shift != 9 && shift != 12) return false;
        sectorBytes_ = size_t{1} << shift;
        if (size_ < sectorBytes_) return false;
        // A last sector the file cuts short reads as zeros beyond the end, as the platform reads it.
        const uint64_t sectors = (size_ - sectorBytes_ + sectorBytes_ - 1) / sectorBytes_;
        sectorCount_ = sectors > kMaxRegularSector ? kMaxRegularSector : static_cast<uint32_t>(sectors);
        if (!FindFatSectors(header)) return false;
        std::vector<uint32_t> chain;
        std::vector<uint8_t> visited(sectorCount_, 0);
        for (uint32_t s = Get32(header + 48); s != kEndOfChain;) {
            if (s >= sectorCount_ || visited[s]) return false;
            visited[s] = 1;
            chain.push_back(s);
            if (!Next(s, s)) return false;
        }
        if (chain.empty()) return false;
        entries_.resize(chain.size() * sectorBytes_);
        for (size_t i = 0; i < chain.size();) {
            size_t run = 1;
            while (i + run < chain.size() && chain[i + run] == chain[i] + run) ++run;
            if (!ReadClipped(Offset(chain[i]), &entries_[i * sectorBytes_], run * sectorBytes_)) return false;
            i += run;
        }
        slots_.reserve(chain.size() * (sectorBytes_ / kEntryBytes));
        for (uint32_t s : chain) {
            for (size_t k = 0; k < sectorBytes_ / kEntryBytes; ++k) slots_.push_back(Offset(s) + k * kEntryBytes);
        }
        return true;
    }

    size_t Count() const { return slots_.size(); }
    // Whether the slot's times lie within the file (a cut last sector holds slots beyond it).
    bool TimesWithin(size_t id) const { return slots_[id] + kModified + 8 <= size_; }
    const uint8_t* Entry(size_t id) const { return &entries_[id * kEntryBytes]; }
    uint64_t Where(size_t id) const { return slots_[id]; }

private:
    uint64_t Offset(uint32_t s) const { return (static_cast<uint64_t>(s) + 1) * sectorBytes_; }

    bool ReadClipped(uint64_t offset, uint8_t* out, size_t n) {
        const size_t within = offset < size_ ? static_cast<size_t>(size_ - offset < n ? size_ - offset : n) : 0;
        std::memset(out + within, 0, n - within);
        return within == 0 || bytes_.Read(offset, out, within);
    }

    // The allocation table's sectors: the header's list, then the DIFAT chain's.
    bool FindFatSectors(const uint8_t* header) {
        const uint32_t count = Get32(header + 44);
        if (count == 0 || count > sectorCount_) return false;
        for (size_t i = 0; i < kHeaderFatSlots && fat_.size() < count; ++i) fat_.push_back(Get32(header + 76 + 4 * i));
        const size_t perSector = sectorBytes_ / 4 - 1;  // the last slot links to the next
        std::vector<uint8_t> sector(sectorBytes_), visited(sectorCount_, 0);
        for (uint32_t s = Get32(header + 68); fat_.size() < count; s = Get32(&sector[4 * perSector])) {
            if (s >= sectorCount_ || visited[s] || !ReadClipped(Offset(s), sector.data(), sectorBytes_)) return false;
            visited[s] = 1;
            for (size_t i = 0; i < perSector && fat_.size() < count; ++i) fat_.push_back(Get32(&sector[4 * i]));
        }
        fatRead_.assign(fat_.size(), {});
        return true;
    }

    // The link of sector s, its table's sector read on first use, together with the table's
    // sectors that follow it in the file: a call per sector costs far more than the bytes.
    bool Next(uint32_t s, uint32_t& next) {
        const size_t perSector = sectorBytes_ / 4;
        const size_t k = s / perSector;
        if (k >= fat_.size() || fat_[k] >= sectorCount_) return false;
        std::vector<uint8_t>& table = fatRead_[k];
        if (table.empty()) {
            size_t run = 1;
            while (run < kFatRun && k + run < fat_.size() && fatRead_[k + run].empty() &&
                   fat_[k + run] == fat_[k] + run && fat_[k + run] < sectorCount_)
                ++run;
            std::vector<uint8_t> bytes(run * sectorBytes_);
            if (!ReadClipped(Offset(fat_[k]), bytes.data(), bytes.size())) return false;
            for (size_t i = 0; i < run; ++i) {
                const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(i * sectorBytes_);
                fatRead_[k + i].assign(from, from + static_cast<std::ptrdiff_t>(sectorBytes_));
            }
        }
        next = Get32(&table[4 * (s % perSector)]);
        return true;
    }

    EntryBytes& bytes_;
    const uint64_t size_;
    size_t sectorBytes_ = 0;
    uint32_t sectorCount_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<std::vector<uint8_t>> fatRead_;
    std::vector<uint8_t> entries_;
    std::vector<uint64_t> slots_;
};

}  // namespace

bool ReadEntryTimes(EntryBytes& bytes, std::vector<EntryTimes>& out) {
    out.clear();
    Directory directory(bytes);
    if (!directory.Read()) return false;
    out.reserve(directory.Count());
    for (size_t id = 0; id < directory.Count(); ++id) {
        const uint8_t* e = directory.Entry(id);
        if (!InUse(e[kType])) continue;
        // Times the file cannot hold could not be put back.
        if (!directory.TimesWithin(id)) return false;
        EntryTimes t;
        t.entry = static_cast<uint32_t>(id);
        t.type = e[kType];
        t.nameBytes = Get16(e + kNameLength);
        std::memcpy(t.name, e, sizeof t.name);
        t.created = Get64(e + kCreated);
        t.modified = Get64(e + kModified);
        out.push_back(t);
    }
    return true;
}

bool WriteEntryTimes(EntryBytes& bytes, const std::vector<EntryTimes>& entries) {
    Directory directory(bytes);
    if (!directory.Read()) return false;
    // The same entries in use, one for one, before anything is written.
    size_t next = 0;
    for (size_t id = 0; id < directory.Count(); ++id) {
        const uint8_t* e = directory.Entry(id);
        if (!InUse(e[kType])) continue;
        if (next >= entries.size()) return false;
        const EntryTimes& t = entries[next++];
        // The name as far as its length says: what lies after it is nobody's.
        const size_t nameBytes = t.nameBytes < sizeof t.name ? t.nameBytes : sizeof t.name;
        if (t.entry != id || t.type != e[kType] || t.nameBytes != Get16(e + kNameLength) ||
            std::memcmp(t.name, e, nameBytes) != 0 || !directory.TimesWithin(id))
            return false;
    }
    if (next != entries.size()) return false;
    for (const EntryTimes& t : entries) {
        const uint8_t* e = directory.Entry(t.entry);
        if (Get64(e + kCreated) == t.created && Get64(e + kModified) == t.modified) continue;
        uint8_t times[16], back[16];
        Put64(times, t.created);
        Put64(times + 8, t.modified);
        // Read back at once: every entry not written already holds its times.
        if (!bytes.Write(directory.Where(t.entry) + kCreated, times, sizeof times) ||
            !bytes.Read(directory.Where(t.entry) + kCreated, back, sizeof back) ||
            std::memcmp(back, times, sizeof times) != 0)
            return false;
    }
    return true;
}

bool ReadEntryTimes(const uint8_t* bytes, size_t size, std::vector<EntryTimes>& out) {
    MemoryBytes memory(bytes, nullptr, size);
    return ReadEntryTimes(memory, out);
}

bool WriteEntryTimes(uint8_t* bytes, size_t size, const std::vector<EntryTimes>& entries) {
    MemoryBytes memory(bytes, bytes, size);
    return WriteEntryTimes(memory, entries);
}
