/*
 * Moves whole files between disk and memory in pieces of at most 1 MiB, with no state kept between
 * calls. Each function opens a handle, loops until the full byte count is reached and closes the
 * handle before it returns. A failed read leaves the caller's buffer empty; a zero-length file is
 * a success with no bytes.
 */
#include "ziplibs/Win32Io.h"

namespace ziplibs {

namespace {
constexpr DWORD kChunk = 1u << 20;
}

bool ReadWholeFile(const char* name, size_t limit, std::vector<uint8_t>& bytes, FILETIME* lastWrite) {
    bytes.clear();
    if (!name || !*name) return false;
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size;
    if (GetFileSizeEx(h, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= limit) {
        const size_t total = static_cast<size_t>(size.QuadPart);
        bytes.resize(total);
        size_t done = 0;
        ok = true;
        while (done < total) {
            DWORD want = total - done < kChunk ? static_cast<DWORD>(total - done) : kChunk;
            DWORD got = 0;
            // Zero bytes read means the file ended before the size measured above; without this
            // test the loop would never finish.
            if (!ReadFile(h, bytes.data() + done, want, &got, nullptr) || got == 0) {
                ok = false;
                break;
            }
            done += got;
        }
        // A missing time does not fail the read: it becomes zero, which DosTime turns into a zero
        // date and time.
        if (ok && lastWrite && !GetFileTime(h, nullptr, nullptr, lastWrite)) {
            lastWrite->dwLowDateTime = 0;
            lastWrite->dwHighDateTime = 0;
        }
    }
    CloseHandle(h);
    if (!ok) bytes.clear();
    return ok;
}

bool WriteWholeFile(const char* name, const uint8_t* data, size_t size) {
    if (!name || !*name) return false;
    HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        DWORD want = size - done < kChunk ? static_cast<DWORD>(size - done) : kChunk;
        DWORD wrote = 0;
        ok = WriteFile(h, data + done, want, &wrote, nullptr) && wrote == want;
        done += wrote;
    }
    if (!CloseHandle(h)) ok = false;
    // Only after the close: the handle shares nothing, so the file could not be deleted while it
    // was open.
    if (!ok) DeleteFileA(name);
    return ok;
}

}  // namespace ziplibs
