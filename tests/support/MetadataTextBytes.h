// Metadata texts as the tests write them: lines joined as real files join them, behind the
// length prefix the stream carries. Pure over bytes, for the tests that link no plugin code.
#pragma once

#include <initializer_list>
#include <string>

namespace testing_support {

// The lines joined with "\r\n", none after the last.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

// 0xFF and a 16-bit little-endian length before the text (text at offset 3).
inline std::string ShortPrefixed(const std::string& text) {
    std::string s = "\xFF";
    s += static_cast<char>(text.size() & 0xFF);
    s += static_cast<char>((text.size() >> 8) & 0xFF);
    return s + text;
}

// 0xFF 0xFF 0xFF and a 32-bit length (text at offset 7); short texts put zero bytes in it.
inline std::string LongPrefixed(const std::string& text) {
    std::string s = "\xFF\xFF\xFF";
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((text.size() >> shift) & 0xFF);
    return s + text;
}

}  // namespace testing_support

namespace testing_support {

// The text of a layout or metadata stream as the tests read it: the bytes after the length
// prefix (one byte under 255, else 0xFF and 16 bits, or 0xFF 0xFF 0xFF and 32 bits), as many
// as it tells; when it tells more than the stream holds, or is cut short, every byte after it.
inline std::string AfterLengthPrefix(const std::string& stream) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(stream[i]); };
    size_t at = 0;
    unsigned long long told = 0;
    if (stream.size() >= 1 && byte(0) != 0xFF) {
        at = 1;
        told = byte(0);
    } else if (stream.size() >= 3 && !(byte(1) == 0xFF && byte(2) == 0xFF)) {
        at = 3;
        told = byte(1) | byte(2) << 8;
    } else if (stream.size() >= 7) {
        at = 7;
        told = byte(3) | byte(4) << 8 | byte(5) << 16 | static_cast<unsigned long long>(byte(6)) << 24;
    } else {
        return "";
    }
    const size_t after = stream.size() - at;
    return stream.substr(at, told > after ? after : static_cast<size_t>(told));
}

}  // namespace testing_support
