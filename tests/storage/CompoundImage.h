// A compound file's bytes, read and changed by hand the way damage changes them: the test's own
// reading of the format, independent of the plugin's check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

enum class EntryLink { Left = 68, Right = 72, Child = 76 };

// Bytes of the file from begin up to end (past the last one).
struct ByteRange {
    size_t begin = 0;
    size_t end = 0;
};

class CompoundImage {
public:
    explicit CompoundImage(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& Bytes() const { return bytes_; }
    std::string& Bytes() { return bytes_; }

    uint32_t U32(size_t offset) const;
    void SetU32(size_t offset, uint32_t v);
    void SetU16(size_t offset, uint16_t v);

    uint32_t SectorBytes() const { return 1u << (bytes_[30] & 31); }
    size_t SectorOffset(uint32_t s) const { return (static_cast<size_t>(s) + 1) * SectorBytes(); }
    // The allocation table's link of sector s (the table's sectors as the header lists them).
    uint32_t Fat(uint32_t s) const;
    void SetFat(uint32_t s, uint32_t v);
    // A chain's sectors, at most `limit` of them.
    std::vector<uint32_t> Chain(uint32_t start, size_t limit = 1u << 20) const;
    // The allocation table's sectors in the header's list, in its order (the list's unused
    // places left out).
    std::vector<uint32_t> FatSectors() const;
    // The mini allocation table whole, from its chain's sectors; streams shorter than the cutoff
    // live in 64-byte mini sectors of the mini stream (the root's chain).
    std::vector<uint32_t> MiniFat() const;
    uint32_t MiniStreamCutoff() const { return U32(56); }

    uint32_t DirectoryStart() const { return U32(48); }
    uint32_t EntryCount() const;
    size_t EntryOffset(uint32_t id) const;
    uint8_t Type(uint32_t id) const { return static_cast<uint8_t>(bytes_[EntryOffset(id) + 66]); }
    uint32_t Link(uint32_t id, EntryLink link) const { return U32(EntryOffset(id) + static_cast<size_t>(link)); }
    void SetLink(uint32_t id, EntryLink link, uint32_t v) { SetU32(EntryOffset(id) + static_cast<size_t>(link), v); }
    uint32_t Start(uint32_t id) const { return U32(EntryOffset(id) + 116); }
    uint32_t Size(uint32_t id) const { return U32(EntryOffset(id) + 120); }
    std::string Name(uint32_t id) const;  // ASCII names only
    // Whether the entry's name is exactly this ASCII name.
    bool NameIs(uint32_t id, const std::string& ascii) const;
    // Where a stream's bytes lie: each sector of its chain whole, or, for a stream under the
    // cutoff, each mini sector its size takes in the mini stream; bounded by the file.
    std::vector<ByteRange> StreamRuns(uint32_t id) const;

    // The entry at a path of names from the root, found the way the platform finds it (the
    // tree's order: shorter names first, then without case); kNoEntry when absent.
    uint32_t Find(const std::vector<std::string>& path) const;
    // The entries a search for name visits among the children of storage, the found one last.
    std::vector<uint32_t> SearchFor(uint32_t storage, const std::string& name) const;
    // Every entry reached from the root, in tree order (bounded).
    std::vector<uint32_t> Reached() const;

private:
    std::string bytes_;
};

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
