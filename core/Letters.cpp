#include "core/Letters.h"

namespace core {

namespace {

// 0x80 to 0xBF of Windows-1251; 0xC0 to 0xFF are А to я in order.
const wchar_t kHigh1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

bool Within(unsigned c, unsigned from, unsigned to) { return c >= from && c <= to; }

}  // namespace

bool IsAlphaNumeric(wchar_t wc) {
    const unsigned c = static_cast<unsigned>(wc);
    if (c < 0x80) return Within(c, '0', '9') || Within(c, 'A', 'Z') || Within(c, 'a', 'z');
    if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (c <= 0x024F) return true;                                             // Latin Extended-A and -B
    if (Within(c, 0x0370, 0x03FF)) return c == 0x0386 || (c >= 0x0388 && c != 0x038B && c != 0x038D && c != 0x03A2 && c != 0x03F6);
    return Within(c, 0x0400, 0x0481) || Within(c, 0x048A, 0x052F);           // Cyrillic, its supplement
}

wchar_t LowerOf(wchar_t wc) {
    const unsigned c = static_cast<unsigned>(wc);
    unsigned lower = c;
    if (Within(c, 'A', 'Z') || (Within(c, 0xC0, 0xDE) && c != 0xD7)) lower = c + 0x20;
    else if (Within(c, 0x0410, 0x042F)) lower = c + 0x20;
    else if (Within(c, 0x0400, 0x040F)) lower = c + 0x50;
    else if (Within(c, 0x0460, 0x0481) || Within(c, 0x048A, 0x04BF) || Within(c, 0x04D0, 0x052F)) lower = c | 1;
    else if (Within(c, 0x04C1, 0x04CE)) lower = (c & 1) ? c + 1 : c;
    else if (c == 0x04C0) lower = 0x04CF;
    else if (Within(c, 0x0100, 0x0137) || Within(c, 0x014A, 0x0177)) lower = c | 1;
    else if (Within(c, 0x0139, 0x0148) || Within(c, 0x0179, 0x017E)) lower = (c & 1) ? c + 1 : c;
    else if (c == 0x0178) lower = 0xFF;
    else if (Within(c, 0x0391, 0x03AB) && c != 0x03A2) lower = c + 0x20;
    else if (c == 0x0386) lower = 0x03AC;
    else if (Within(c, 0x0388, 0x038A)) lower = c + 0x25;
    else if (c == 0x038C) lower = 0x03CC;
    else if (Within(c, 0x038E, 0x038F)) lower = c + 0x3F;
    else if (c == 0x212A) lower = 'k';  // the Kelvin and Angstrom signs and the Ohm sign fold to letters
    else if (c == 0x212B) lower = 0xE5;
    else if (c == 0x2126) lower = 0x03C9;
    return static_cast<wchar_t>(lower);
}

void FoldInPlace(std::wstring& text) {
    for (wchar_t& c : text) c = LowerOf(c);
}

wchar_t WideOf1251(unsigned char byte) {
    if (byte < 0x80) return static_cast<wchar_t>(byte);
    if (byte >= 0xC0) return static_cast<wchar_t>(0x0410 + (byte - 0xC0));
    return kHigh1251[byte - 0x80];
}

}  // namespace core
