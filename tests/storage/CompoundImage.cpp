/*
 * Reads and patches a compound file held as a string of bytes. Sector numbers are followed through
 * the allocation table to chains, the directory's chain turns an entry id into a byte offset, and
 * the links between entries give the searches by name. Nothing is cached here, so a patch shows in
 * the very next lookup. The walks are bounded by a count, which lets them end on a damaged image
 * too. ReadBytes and WriteBytes move whole files between disk and memory.
 */
#include "tests/storage/CompoundImage.h"

#include <windows.h>

#include "common/Win32Handles.h"

namespace testing_support {

// Little-endian: the bytes 00 10 00 00 give 4096. Reading past the end gives 0, which is also a
// valid sector number, so callers cannot tell the two apart.
uint32_t CompoundImage::U32(size_t offset) const {
    if (offset + 4 > bytes_.size()) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + offset);
    // The top byte is widened first, since 0x80 or more shifted by 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void CompoundImage::SetU32(size_t offset, uint32_t v) {
    // Unlike reading, writing past the end throws, so a patch cannot be lost silently.
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<char>(v >> (8 * i));
}

void CompoundImage::SetU16(size_t offset, uint16_t v) {
    for (int i = 0; i < 2; ++i) bytes_.at(offset + i) = static_cast<char>(v >> (8 * i));
}

uint32_t CompoundImage::Fat(uint32_t s) const {
    const uint32_t perSector = SectorBytes() / 4;
    // With 512-byte sectors, sector 300 is entry 44 of the third table sector, whose number is at
    // header offset 84. The header's 109 places cover 13952 sectors, just under 7 MB.
    const uint32_t fatSector = U32(76 + 4 * (s / perSector));  // the header's list: small files
    return U32(SectorOffset(fatSector) + 4 * (s % perSector));
}

void CompoundImage::SetFat(uint32_t s, uint32_t v) {
    const uint32_t perSector = SectorBytes() / 4;
    SetU32(SectorOffset(U32(76 + 4 * (s / perSector))) + 4 * (s % perSector), v);
}

std::vector<uint32_t> CompoundImage::Chain(uint32_t start, size_t limit) const {
    std::vector<uint32_t> chain;
    // Values from 0xFFFFFFFA up are markers such as end of chain or free. A looped chain is
    // returned with its sectors repeated until the limit is reached.
    for (uint32_t s = start; s < 0xFFFFFFFA && chain.size() < limit; s = Fat(s)) chain.push_back(s);
    return chain;
}

std::vector<uint32_t> CompoundImage::FatSectors() const {
    std::vector<uint32_t> sectors;
    for (size_t i = 0; i < 109; ++i) {
        const uint32_t s = U32(76 + 4 * i);
        // Skipped places leave no gap, so a position in the result need not be the place in the
        // header.
        if (s < 0xFFFFFFFA && SectorOffset(s) + SectorBytes() <= bytes_.size()) sectors.push_back(s);
    }
    return sectors;
}

std::vector<uint32_t> CompoundImage::MiniFat() const {
    std::vector<uint32_t> table;
    const size_t sectors = bytes_.size() / SectorBytes();
    // A chain without a loop cannot have more sectors than the file, so this limit never cuts a
    // sound one.
    for (uint32_t s : Chain(U32(60), sectors + 1))
        for (size_t k = 0; k < SectorBytes() / 4; ++k) table.push_back(U32(SectorOffset(s) + 4 * k));
    return table;
}

uint32_t CompoundImage::EntryCount() const {
    // Counts slots of 128 bytes, free ones included: three sectors of 512 bytes give 12.
    return static_cast<uint32_t>(Chain(DirectoryStart()).size() * SectorBytes() / 128);
}

size_t CompoundImage::EntryOffset(uint32_t id) const {
    const uint32_t perSector = SectorBytes() / 128;
    const auto chain = Chain(DirectoryStart());
    // With 512-byte sectors, id 9 is the second slot of the chain's third sector. An id beyond the
    // chain throws.
    return SectorOffset(chain.at(id / perSector)) + 128 * (id % perSector);
}

std::string CompoundImage::Name(uint32_t id) const {
    const size_t at = EntryOffset(id);
    // The length is in bytes and includes the closing null: 18 for "Metadata", so 9 units, of
    // which 8 are taken. Only the low byte of each is kept, so names outside Latin-1 come out
    // altered.
    const size_t chars = (U32(at + 64) & 0xFFFF) / 2;
    std::string name;
    for (size_t i = 0; i + 1 < chars && i < 32; ++i) name += bytes_[at + 2 * i];
    return name;
}

bool CompoundImage::NameIs(uint32_t id, const std::string& ascii) const {
    const size_t at = EntryOffset(id);
    // Compares both bytes of each unit and respects case, unlike the search by name.
    if ((U32(at + 64) & 0xFFFF) != (ascii.size() + 1) * 2) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if (bytes_[at + 2 * i] != ascii[i] || bytes_[at + 2 * i + 1] != 0) return false;
    return true;
}

std::vector<ByteRange> CompoundImage::StreamRuns(uint32_t id) const {
    std::vector<ByteRange> runs;
    const uint32_t start = Start(id), size = Size(id);
    const size_t ss = SectorBytes(), sectors = bytes_.size() / ss;
    if (size >= MiniStreamCutoff()) {
        // Whole sectors are given, so the last range may run past the stream's end.
        for (uint32_t s : Chain(start, sectors + 1)) runs.push_back({SectorOffset(s), SectorOffset(s) + ss});
        return runs;
    }
    const std::vector<uint32_t> miniFat = MiniFat();
    // Entry 0 is the root, and its chain holds the mini stream itself.
    const std::vector<uint32_t> mini = Chain(Start(0), sectors + 1);
    const size_t perSector = ss / 64;
    size_t count = 0;
    // A size of 100 takes two mini sectors. End markers exceed the table's size and stop the walk
    // as well.
    for (uint32_t m = start; m < miniFat.size() && count * 64 < size && count <= miniFat.size(); m = miniFat[m]) {
        const size_t holder = m / perSector;
        if (holder >= mini.size()) break;
        // With 512-byte sectors, mini sector 10 is in the second sector of the mini stream, 128
        // bytes in.
        const size_t at = SectorOffset(mini[holder]) + (m % perSector) * 64;
        runs.push_back({at, at + 64});
        ++count;
    }
    return runs;
}

namespace {

int CompareNames(const std::string& a, const std::string& b) {
    // The directory's order puts shorter names first, so "Subconto" comes before "TypedText". Any
    // other order would send the search down the wrong side.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c); };
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]) ? -1 : 1;
    }
    return 0;
}

}  // namespace

// Returns every entry compared on the way, the match last, or nothing when the name is missing.
// The bound of 1000 ends a search caught in a cycle.
std::vector<uint32_t> CompoundImage::SearchFor(uint32_t storage, const std::string& name) const {
    std::vector<uint32_t> path;
    for (uint32_t e = Link(storage, EntryLink::Child); e != kNoEntry && path.size() < 1000;) {
        path.push_back(e);
        const int c = CompareNames(name, Name(e));
        if (c == 0) return path;
        e = Link(e, c < 0 ? EntryLink::Left : EntryLink::Right);
    }
    return {};
}

uint32_t CompoundImage::Find(const std::vector<std::string>& path) const {
    // Starts at the root, so an empty path yields the root.
    uint32_t at = 0;
    for (const auto& name : path) {
        const auto found = SearchFor(at, name);
        if (found.empty()) return kNoEntry;
        at = found.back();
    }
    return at;
}

std::vector<uint32_t> CompoundImage::Reached() const {
    std::vector<uint32_t> out, pending{Link(0, EntryLink::Child)};
    while (!pending.empty() && out.size() < 100000) {
        const uint32_t e = pending.back();
        pending.pop_back();
        if (e == kNoEntry) continue;
        // An entry linked twice is listed twice, and a cycle repeats until the bound. The root
        // itself is not listed.
        out.push_back(e);
        pending.push_back(Link(e, EntryLink::Right));
        pending.push_back(Link(e, EntryLink::Child));
        pending.push_back(Link(e, EntryLink::Left));
    }
    return out;
}

std::string ReadBytes(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened or read in full gives the same empty string as an empty file.
    if (!file.Valid()) return {};
    std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                           got != bytes.size()))
        return {};
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.Valid()) return false;
    DWORD put = 0;
    if (!bytes.empty() && (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
                           put != bytes.size()))
        return false;
    // The result of closing counts too, so true means that the handle was also closed without an
    // error.
    return file.Close();
}

}  // namespace testing_support
