// The compound file reader over arbitrary bytes. Every stream of a file the check passes must be
// readable whole, and its bytes must be those an independent walk of the raw bytes finds: the
// sectors of its chain through the header's allocation table (through the mini stream for a
// small one), zeros past the end of the input. Read in two parts it must read the same.
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/storage/CompoundRead.h"

namespace {

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

class RawFile {
public:
    RawFile(const uint8_t* data, size_t size) : data_(data), size_(size) {
        shift_ = data[30] | (data[31] << 8);
        bytes_ = size_t{1} << shift_;
        const uint32_t fatCount = Get32(data + 44);
        whole_ = fatCount <= 109;
        for (uint32_t i = 0; i < fatCount && i < 109; ++i) fatSectors_.push_back(Get32(data + 76 + 4 * i));
    }
    // Whether the header lists the whole allocation table (no DIFAT sectors to follow).
    bool Whole() const { return whole_; }

    uint8_t At(uint64_t offset) const { return offset < size_ ? data_[offset] : 0; }
    uint32_t Next(uint32_t s) const {
        const uint32_t perSector = static_cast<uint32_t>(bytes_ / 4);
        if (s / perSector >= fatSectors_.size()) return 0xFFFFFFFE;
        const uint64_t at = (uint64_t{fatSectors_[s / perSector]} + 1) * bytes_ + 4 * (s % perSector);
        return At(at) | (At(at + 1) << 8) | (At(at + 2) << 16) | (static_cast<uint32_t>(At(at + 3)) << 24);
    }
    // The first `count` bytes of the chain from start.
    std::vector<uint8_t> Chain(uint32_t start, uint64_t count) const {
        std::vector<uint8_t> out;
        for (uint32_t s = start; out.size() < count; s = Next(s)) {
            for (size_t i = 0; i < bytes_ && out.size() < count; ++i) out.push_back(At((uint64_t{s} + 1) * bytes_ + i));
        }
        return out;
    }
    // The whole chain from start, to its end mark; no longer than the input has sectors.
    std::vector<uint8_t> WholeChain(uint32_t start, size_t inputSize) const {
        std::vector<uint8_t> out;
        size_t steps = 0;
        for (uint32_t s = start; s < 0xFFFFFFFA && steps <= inputSize / bytes_ + 1; s = Next(s), ++steps) {
            for (size_t i = 0; i < bytes_; ++i) out.push_back(At((uint64_t{s} + 1) * bytes_ + i));
        }
        return out;
    }
    uint32_t Get32At(uint64_t at) const {
        return At(at) | (At(at + 1) << 8) | (At(at + 2) << 16) | (static_cast<uint32_t>(At(at + 3)) << 24);
    }
    size_t SectorBytes() const { return bytes_; }

private:
    const uint8_t* data_;
    size_t size_;
    uint32_t shift_ = 9;
    size_t bytes_ = 512;
    bool whole_ = false;
    std::vector<uint32_t> fatSectors_;
};

std::vector<uint8_t> RawStream(const RawFile& raw, const CompoundElement& e, size_t size) {
    if (e.size >= 4096) return raw.Chain(e.start, e.size);
    // The mini table and the mini stream (the root's, entry 0 of the directory), each a chain.
    const std::vector<uint8_t> miniFat = raw.WholeChain(raw.Get32At(60), size);
    const uint64_t root = (uint64_t{raw.Get32At(48)} + 1) * raw.SectorBytes();
    // Its whole last sector: a small stream may end in it past the root's size.
    const uint64_t rootSectors = (uint64_t{raw.Get32At(root + 120)} + raw.SectorBytes() - 1) / raw.SectorBytes();
    const std::vector<uint8_t> mini = raw.Chain(raw.Get32At(root + 116), rootSectors * raw.SectorBytes());
    std::vector<uint8_t> out;
    for (uint32_t m = e.start; out.size() < e.size;) {
        for (size_t i = 0; i < 64 && out.size() < e.size; ++i) {
            FUZZ_ASSERT(uint64_t{m} * 64 + i < mini.size());
            out.push_back(mini[size_t{m} * 64 + i]);
        }
        if (out.size() == e.size) break;
        FUZZ_ASSERT(uint64_t{m} * 4 + 4 <= miniFat.size());
        m = Get32(&miniFat[size_t{m} * 4]);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompoundElements elements;
    CompoundLayout layout;
    if (CheckCompoundBytes(data, size, &elements, &layout) != CompoundFault::None) return 0;
    CompoundMemorySource source(data, size);
    const RawFile raw(data, size);
    for (const CompoundElement& e : elements.list) {
        if (e.kind != CompoundKind::Stream) continue;
        std::vector<uint8_t> bytes;
        FUZZ_ASSERT(ReadCompoundStream(source, layout, e, bytes));
        FUZZ_ASSERT(bytes.size() == e.size);
        if (raw.Whole()) FUZZ_ASSERT(bytes == RawStream(raw, e, size));
        std::vector<StreamPiece> pieces;
        FUZZ_ASSERT(StreamPieces(layout, e, pieces));
        std::vector<uint8_t> parts(bytes.size());
        const size_t half = parts.size() / 2;
        FUZZ_ASSERT(ReadStreamPieces(source, pieces, 0, parts.data(), half));
        FUZZ_ASSERT(ReadStreamPieces(source, pieces, half, parts.data() + half, parts.size() - half));
        FUZZ_ASSERT(parts == bytes);
    }
    return 0;
}
