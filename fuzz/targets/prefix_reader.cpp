// The length prefix of layouts and the metadata text over arbitrary bytes, taken for a stream's
// head and for streams of every size around it: the span stays within the stream, a prefix that
// fits tells its text exactly, and one that does not gives every byte after it.
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/storage/PrefixedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes as the whole stream, so that any read past them is caught.
    const std::vector<uint8_t> stream(data, data + size);
    const size_t headSize = size < kLongestLengthPrefix ? size : kLongestLengthPrefix;
    const PrefixedSpan span = PrefixedTextSpan(stream.data(), headSize, stream.size());
    FUZZ_ASSERT(span.offset <= size && span.length <= size - span.offset);
    FUZZ_ASSERT(span.damaged || span.offset == 1 || span.offset == 3 || span.offset == 7);
    if (span.damaged) FUZZ_ASSERT(span.offset + span.length == size);

    // A prefix made for a length, read back from a stream of another size.
    FuzzInput in(data, size);
    const uint32_t length = in.U32() % 100000;
    const uint64_t streamSize = in.U32() % 200000;
    std::vector<uint8_t> head;
    if (length < 255) {
        head = {static_cast<uint8_t>(length)};
    } else if (length < 0xFFFF) {
        head = {0xFF, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    } else {
        head = {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    }
    const size_t given = streamSize < head.size() ? static_cast<size_t>(streamSize) : head.size();
    const PrefixedSpan made = PrefixedTextSpan(head.data(), given, streamSize);
    FUZZ_ASSERT(made.offset <= streamSize && made.length <= streamSize - made.offset);
    if (streamSize >= head.size() + length) {
        FUZZ_ASSERT(!made.damaged && made.offset == head.size() && made.length == length);
    } else {
        FUZZ_ASSERT(made.damaged && made.offset + made.length == streamSize);
    }
    return 0;
}
