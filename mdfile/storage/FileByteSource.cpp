#include "mdfile/storage/FileByteSource.h"

#include <cstring>

namespace {

constexpr uint32_t kBlockBytes = 16u << 10;
constexpr DWORD kReadBytes = 1u << 20;  // the most one read call asks for

}  // namespace

bool FileByteSource::Read(uint64_t offset, uint8_t* out, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    const uint64_t start = offset - offset % kBlockBytes;
    if (offset + n > start + kBlockBytes) return ReadAt(offset, out, n);
    if (!held_ || heldAt_ != start) {
        const uint64_t left = size_ - start;
        block_.resize(left < kBlockBytes ? static_cast<size_t>(left) : kBlockBytes);
        held_ = ReadAt(start, block_.data(), block_.size());
        if (!held_) return false;
        heldAt_ = start;
    }
    std::memcpy(out, block_.data() + (offset - start), n);
    return true;
}

bool FileByteSource::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
    // Positioned reads: the handle's own file pointer is of no concern to anyone.
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const DWORD want = n < kReadBytes ? static_cast<DWORD>(n) : kReadBytes;
        if (!ReadFile(file_, out, want, &got, &at) || got == 0) return false;
        out += got;
        offset += got;
        n -= got;
    }
    return true;
}
