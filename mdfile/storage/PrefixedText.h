// Texts stored behind a length prefix rather than deflated: a form's layout ("Dialog Stream")
// and the metadata text ("Main MetaData Stream"). The prefix is one byte for a length under 255,
// else 0xFF and a 16-bit little-endian length, or 0xFF 0xFF 0xFF and a 32-bit length.
//
// Pure code over bytes: nothing here depends on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest prefix: the bytes of a stream's head that PrefixedTextSpan looks at.
constexpr size_t kLongestLengthPrefix = 7;

// Where the text lies in a stream of streamSize bytes.
struct PrefixedSpan {
    uint64_t offset = 0;   // the prefix's length, never past the stream's end
    uint64_t length = 0;   // never past the stream's end
    bool damaged = false;  // the prefix is cut short or tells a length beyond the stream
};

// The span of the text, from the stream's first bytes: head holds min(streamSize,
// kLongestLengthPrefix) of them (fewer are taken for a stream that ends there; head may be null
// when headSize is 0). A damaged prefix gives every byte after it (after as much of it as the
// stream holds): the text is never read past the stream.
PrefixedSpan PrefixedTextSpan(const uint8_t* head, size_t headSize, uint64_t streamSize);
