#include "transfer/InflatedText.h"

#include <windows.h>
#include <zlib.h>

#include "common/Win32Handles.h"

namespace {

constexpr size_t kMaxTextBytes = 256u * 1024u * 1024u;  // the most the unzip library extracts
constexpr size_t kChunk = 64u * 1024u;

bool WriteAll(HANDLE file, const uint8_t* data, size_t n) {
    while (n > 0) {
        DWORD written = 0;
        const DWORD want = n < (1u << 20) ? static_cast<DWORD>(n) : (1u << 20);
        if (!WriteFile(file, data, want, &written, nullptr) || written == 0) return false;
        data += written;
        n -= written;
    }
    return true;
}

struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

enum class Outcome { Written, Broken, WriteFailed };

Outcome Inflate(const uint8_t* data, size_t size, HANDLE file) {
    if (size == 0) return Outcome::Written;
    Inflater inflater;
    if (!inflater.ready) return Outcome::Broken;
    z_stream& z = inflater.z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    static thread_local uint8_t chunk[kChunk];
    size_t total = 0;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = kChunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = kChunk - z.avail_out;
        total += got;
        if (total > kMaxTextBytes) return Outcome::Broken;
        if (got && !WriteAll(file, chunk, got)) return Outcome::WriteFailed;
        if (rc == Z_STREAM_END) return Outcome::Written;
        if (rc != Z_OK) return Outcome::Broken;  // a data error, or the data ended before the text
        if (z.avail_in == 0 && got == 0) return Outcome::Broken;
    }
}

}  // namespace

int WriteInflatedText(const uint8_t* data, size_t size, const char* path, bool* broken) {
    if (broken) *broken = false;
    if (size > 0xFFFFFFFFu) {
        if (broken) *broken = true;
        return 0;
    }
    FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return 0;
    // A device's name (such as "con", which the file functions answer for in any folder) is no file.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return 0;
    const Outcome outcome = Inflate(data, size, file.Get());
    const bool closed = file.Close();
    if (outcome == Outcome::Written && closed) return 1;
    DeleteFileA(path);
    if (broken) *broken = outcome == Outcome::Broken;
    return 0;
}
