// The texts of the MD file that are stored behind a length prefix (PrefixedText.h), read from
// their streams: which streams they are, their length, their bytes. Every other text is raw
// deflate data.
#pragma once

#include <cstdint>
#include <vector>

#include <objbase.h>

extern const wchar_t* const kLayoutStreamName;    // "Dialog Stream"
extern const wchar_t* const kMetadataStreamName;  // "Main MetaData Stream"

// Whether a stream of that name (compared without case) holds a prefixed text.
bool IsPrefixedTextName(const wchar_t* name);
// Whether the stream is one, by the name it tells; false when it tells none.
bool IsPrefixedTextStream(IStream* stream);

// The text of a prefixed stream, the bytes after its prefix; false when the stream cannot be
// read whole or is 4 GiB or more.
bool ReadPrefixedText(IStream* stream, std::vector<uint8_t>& text);
// Its length; 0 when it cannot be read.
uint64_t PrefixedTextLength(IStream* stream);
