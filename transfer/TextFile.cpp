#include "transfer/TextFile.h"

#include <cstdint>

#include <windows.h>

#include "common/Win32Handles.h"

namespace {

bool WriteAll(HANDLE file, const char* data, size_t n) {
    while (n > 0) {
        DWORD written = 0;
        const DWORD want = n < (1u << 20) ? static_cast<DWORD>(n) : (1u << 20);
        if (!WriteFile(file, data, want, &written, nullptr) || written == 0) return false;
        data += written;
        n -= written;
    }
    return true;
}

}  // namespace

int WriteTextFile(const char* path, const std::string& bytes, bool replaceReadOnly) {
    if (replaceReadOnly) {
        const DWORD old = GetFileAttributesA(path);
        if (old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY) && (old & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesA(path, old & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return 0;
    // A device's name (such as "con", which the file functions answer for in any folder) is no file.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return 0;
    const bool written = WriteAll(file.Get(), bytes.data(), bytes.size());
    if (file.Close() && written) return 1;
    DeleteFileA(path);
    return 0;
}
