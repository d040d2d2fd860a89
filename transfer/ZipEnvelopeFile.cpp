// WriteZipEnvelope: the file I/O of the zip envelope, through the Win32 file functions (the path
// and the entry name are OEM text under the host).
#include <cstring>

#include <windows.h>

#include "common/Win32Handles.h"
#include "transfer/ZipEnvelope.h"

namespace {

bool WritePiece(HANDLE file, const void* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

template <size_t N>
bool WritePiece(HANDLE file, const std::array<uint8_t, N>& piece) {
    return WritePiece(file, piece.data(), piece.size());
}

// The envelope in nine pieces, one write call each; the central directory's offset comes from
// the file's size just before the last piece.
bool WritePieces(HANDLE file, const char* name, uint16_t n, const uint8_t* data, uint32_t S) {
    if (!WritePiece(file, SignatureBytes(kLocalHeaderSignature))) return false;
    if (!WritePiece(file, EnvelopeLocalHeaderRest(n, S))) return false;
    if (!WritePiece(file, name, n)) return false;
    if (!WritePiece(file, data, S)) return false;
    if (!WritePiece(file, SignatureBytes(kCentralHeaderSignature))) return false;
    if (!WritePiece(file, EnvelopeCentralHeaderRest(n, S))) return false;
    if (!WritePiece(file, name, n)) return false;
    if (!WritePiece(file, SignatureBytes(kEndRecordSignature))) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    const uint64_t written = (static_cast<uint64_t>(high) << 32) | size;
    const uint64_t centralOffset = written - (n + 46u) - 4u;
    if (centralOffset != 30u + n + static_cast<uint64_t>(S)) return false;  // not what was written
    return WritePiece(file, EnvelopeEndRecordRest(n, static_cast<uint32_t>(centralOffset)));
}

}  // namespace

int WriteZipEnvelope(const char* path, const char* name, const uint8_t* data, uint32_t S) {
    if (!path || !name || (S > 0 && !data)) return 0;
    const size_t n = std::strlen(name);
    if (!EnvelopeFits(n, S)) return 0;
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return 0;
    bool ok = WritePieces(file.Get(), name, static_cast<uint16_t>(n), data, S);
    if (!file.Close()) ok = false;
    if (!ok) {
        DeleteFileA(path);
        return 0;
    }
    return 1;
}
