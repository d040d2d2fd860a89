#include "mdfile/storage/StreamText.h"

#include <new>

namespace {

bool SeekToStart(IStream* stream) {
    LARGE_INTEGER zero{};
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr) == S_OK;
}

bool SetWholeContent(IStream* stream, const uint8_t* data, size_t size) {
    ULARGE_INTEGER empty{};
    if (stream->SetSize(empty) != S_OK) return false;
    if (!SeekToStart(stream)) return false;
    ULONG written = 0;
    if (stream->Write(data, static_cast<ULONG>(size), &written) != S_OK) return false;
    return written == size;
}

}  // namespace

bool ReadWholeStream(IStream* stream, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!stream) return false;
    STATSTG stat{};
    if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return false;
    if (stat.cbSize.HighPart != 0) return false;
    const ULONG size = stat.cbSize.LowPart;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!SeekToStart(stream)) {
        bytes.clear();
        return false;
    }
    ULONG got = 0;
    if (size > 0 && (stream->Read(bytes.data(), size, &got) != S_OK || got != size)) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReplaceStreamContent(IStream* stream, const uint8_t* data, size_t size) {
    if (!stream || size > 0xFFFFFFFFu) return false;
    std::vector<uint8_t> previous;
    if (!ReadWholeStream(stream, previous)) return false;  // nothing changed yet
    if (SetWholeContent(stream, data, size)) return true;
    SetWholeContent(stream, previous.data(), previous.size());
    return false;
}
