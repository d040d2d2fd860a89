#include "terminal/Spool.h"

#include <algorithm>

namespace zhost {

namespace {

bool WriteAll(HANDLE h, const char* data, size_t size) {
    while (size > 0) {
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        if (!WriteFile(h, data, chunk, &put, nullptr) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

bool ReadAll(HANDLE h, char* data, size_t size) {
    while (size > 0) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        if (!ReadFile(h, data, chunk, &got, nullptr) || got == 0) return false;
        data += got;
        size -= got;
    }
    return true;
}

}  // namespace

bool Spool::Make() {
    if (file_ != INVALID_HANDLE_VALUE) return true;
    if (unavailable_) return false;
    char folder[MAX_PATH], name[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "zsp", 0, name)) {
        unavailable_ = true;
        return false;
    }
    file_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        unavailable_ = true;
    }
    return !unavailable_;
}

bool Spool::Append(uint8_t kind, const std::string& bytes) {
    if (broken_ || !Make()) return false;
    char head[9];
    head[0] = static_cast<char>(kind);
    const uint64_t length = bytes.size();
    for (int i = 0; i < 8; ++i) head[1 + i] = static_cast<char>(length >> (8 * i));
    if (!WriteAll(file_, head, sizeof head) || !WriteAll(file_, bytes.data(), bytes.size())) {
        // A record cut short would misplace every later one: the file ends where the last
        // whole record did, or, failing that, the spool is given up.
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size_);
        if (!SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) broken_ = true;
        return false;
    }
    size_ += sizeof head + length;
    return true;
}

bool Spool::Replay(const std::function<void(uint8_t, uint64_t, const std::string&)>& each) {
    if (file_ == INVALID_HANDLE_VALUE) return true;
    bool whole = !broken_ && SetFilePointer(file_, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
    std::string bytes;
    for (uint64_t at = 0; whole && at < size_;) {
        char head[9];
        if (!ReadAll(file_, head, sizeof head)) {
            whole = false;
            break;
        }
        uint64_t length = 0;
        for (int i = 0; i < 8; ++i) length |= static_cast<uint64_t>(static_cast<uint8_t>(head[1 + i])) << (8 * i);
        bytes.resize(static_cast<size_t>(length));
        if (length && !ReadAll(file_, &bytes[0], bytes.size())) {
            whole = false;
            break;
        }
        each(static_cast<uint8_t>(head[0]), at, bytes);
        at += sizeof head + length;
    }
    Close();
    return whole;
}

void Spool::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    size_ = 0;
    broken_ = unavailable_ = false;
}

}  // namespace zhost
