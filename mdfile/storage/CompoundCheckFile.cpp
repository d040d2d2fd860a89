// The file is read through the Win32 file functions; the check itself looks only at the header,
// the allocation tables and the directory.
#include "mdfile/storage/CompoundCheckFile.h"

#include <cstring>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"

namespace {

// Read in blocks, one held at a time: the tables and the directory are scattered through the
// file, and under Wine a small block costs hardly more than a sector (the call costs, not the
// copy), while a large one costs the copy of streams' data never looked at. Sectors are 512 or
// 4096 bytes at multiples of their size, so a sector never straddles two blocks.
constexpr uint32_t kBlockBytes = 16u << 10;
constexpr DWORD kReadBytes = 1u << 20;  // the most one read call asks for

class FileSource : public CompoundSource {
public:
    FileSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }

    bool Read(uint64_t offset, uint8_t* out, size_t n) override {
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

private:
    bool ReadAt(uint64_t offset, uint8_t* out, size_t n) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return false;
        while (n > 0) {
            DWORD got = 0;
            const DWORD want = n < kReadBytes ? static_cast<DWORD>(n) : kReadBytes;
            if (!ReadFile(file_, out, want, &got, nullptr) || got == 0) return false;
            out += got;
            n -= got;
        }
        return true;
    }

    HANDLE file_;
    uint64_t size_;
    std::vector<uint8_t> block_;
    uint64_t heldAt_ = 0;
    bool held_ = false;
};

// A Win32 failure as the storage functions report the same failure.
HRESULT OpenFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return MAKE_SCODE(SEVERITY_ERROR, FACILITY_STORAGE, error);
        default:
            return error == ERROR_SUCCESS ? STG_E_READFAULT : HRESULT_FROM_WIN32(error);
    }
}

}  // namespace

namespace {

// A file written this recently may be written again within the same tick of the clock that
// stamps write times: its state is not taken as known.
constexpr uint64_t kSettledTicks = 2ull * 10000000ull;  // 2 s in 100 ns units

uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool Settled(const FILETIME& written) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now) >= Ticks(written) && Ticks(now) - Ticks(written) >= kSettledTicks;
}

}  // namespace

bool SameFileState(const CheckedFile& a, const CheckedFile& b) {
    return a.valid && b.valid && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow &&
           a.size == b.size && CompareFileTime(&a.written, &b.written) == 0;
}

HRESULT CheckCompoundFileOnDisk(const wchar_t* fileName, CheckedFile& passed, CompoundElements* elements,
                                bool* read, CheckedFile* seen, const std::function<bool(const CheckedFile&)>& known) {
    if (read) *read = false;
    if (seen) *seen = CheckedFile{};
    CheckedFile last = passed;
    passed = CheckedFile{};
    if (!fileName || !*fileName) return STG_E_INVALIDNAME;
    // Shared both ways, so that the check never stands in the way of a program that has the
    // file open: whether the file can be had exclusively is for the open itself to find out.
    FileHandle file(CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return OpenFailure(GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.Get(), &info)) return OpenFailure(GetLastError());
    CheckedFile now;
    now.valid = true;
    now.volume = info.dwVolumeSerialNumber;
    now.indexHigh = info.nFileIndexHigh;
    now.indexLow = info.nFileIndexLow;
    now.written = info.ftLastWriteTime;
    now.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (seen) *seen = now;
    if (SameFileState(now, last) || (known && Settled(now.written) && known(now))) {
        passed = now;
        return S_OK;
    }
    FileSource source(file.Get(), now.size);
    if (read) *read = true;
    switch (CheckCompoundFile(source, elements)) {
        case CompoundFault::None:
            if (Settled(now.written)) passed = now;
            return S_OK;
        case CompoundFault::ReadFailed: return OpenFailure(GetLastError());
        // No compound file at all: what the open would say of it.
        case CompoundFault::TooShort:
        case CompoundFault::BadSignature: return STG_E_FILEALREADYEXISTS;
        default: return STG_E_DOCFILECORRUPT;
    }
}
