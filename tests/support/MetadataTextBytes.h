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
