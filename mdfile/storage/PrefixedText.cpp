#include "mdfile/storage/PrefixedText.h"

PrefixedSpan PrefixedTextSpan(const uint8_t* head, size_t headSize, uint64_t streamSize) {
    if (headSize > streamSize) headSize = static_cast<size_t>(streamSize);
    PrefixedSpan span;
    uint64_t told = 0;
    size_t prefix = 1;
    if (headSize >= 1 && head[0] != 0xFF) {
        told = head[0];
    } else if (headSize >= 3 && !(head[1] == 0xFF && head[2] == 0xFF)) {
        prefix = 3;
        told = static_cast<uint64_t>(head[1]) | static_cast<uint64_t>(head[2]) << 8;
    } else if (headSize >= 7) {
        prefix = 7;
        told = static_cast<uint64_t>(head[3]) | static_cast<uint64_t>(head[4]) << 8 |
               static_cast<uint64_t>(head[5]) << 16 | static_cast<uint64_t>(head[6]) << 24;
    } else {
        // Cut short inside its prefix: what the stream holds is all prefix.
        span.offset = headSize;
        span.damaged = true;
        return span;
    }
    span.offset = prefix;
    const uint64_t after = streamSize - prefix;
    span.damaged = told > after;
    span.length = span.damaged ? after : told;
    return span;
}
