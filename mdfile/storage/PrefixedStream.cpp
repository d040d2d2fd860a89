#include "mdfile/storage/PrefixedStream.h"

#include <new>

#include <windows.h>

#include "mdfile/storage/PrefixedText.h"

const wchar_t* const kLayoutStreamName = L"Dialog Stream";
const wchar_t* const kMetadataStreamName = L"Main MetaData Stream";

namespace {

bool SeekTo(IStream* stream, uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return stream->Seek(at, STREAM_SEEK_SET, nullptr) == S_OK;
}

// Exactly n bytes from the stream's current place.
bool ReadExactly(IStream* stream, uint8_t* out, ULONG n) {
    ULONG got = 0;
    return n == 0 || (stream->Read(out, n, &got) == S_OK && got == n);
}

// The text's span, read from the stream's size and head; false when either cannot be read.
bool SpanOf(IStream* stream, PrefixedSpan& span) {
    STATSTG stat{};
    if (!stream || stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return false;
    const uint64_t size = stat.cbSize.QuadPart;
    uint8_t head[kLongestLengthPrefix];
    const ULONG headSize = static_cast<ULONG>(size < sizeof head ? size : sizeof head);
    if (!SeekTo(stream, 0) || !ReadExactly(stream, head, headSize)) return false;
    span = PrefixedTextSpan(head, headSize, size);
    return true;
}

}  // namespace

bool IsPrefixedTextName(const wchar_t* name) {
    if (!name) return false;
    // Element names compare without case, as the platform compares them.
    return lstrcmpiW(name, kLayoutStreamName) == 0 || lstrcmpiW(name, kMetadataStreamName) == 0;
}

bool IsPrefixedTextStream(IStream* stream) {
    STATSTG stat{};
    if (!stream || stream->Stat(&stat, STATFLAG_DEFAULT) != S_OK) return false;
    const bool prefixed = IsPrefixedTextName(stat.pwcsName);
    CoTaskMemFree(stat.pwcsName);
    return prefixed;
}

bool ReadPrefixedText(IStream* stream, std::vector<uint8_t>& text) {
    text.clear();
    PrefixedSpan span;
    if (!SpanOf(stream, span) || span.offset + span.length > 0xFFFFFFFFu) return false;
    try {
        text.resize(static_cast<size_t>(span.length));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool read = SeekTo(stream, span.offset) && ReadExactly(stream, text.data(), static_cast<ULONG>(span.length));
    SeekTo(stream, 0);
    if (!read) text.clear();
    return read;
}

uint64_t PrefixedTextLength(IStream* stream) {
    PrefixedSpan span;
    const bool known = SpanOf(stream, span);
    if (stream) SeekTo(stream, 0);
    return known ? span.length : 0;
}
