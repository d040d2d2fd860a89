/*
 * Converts text between code pages by way of UTF-16, since the Windows calls used here only go to
 * or from wide characters, and splits text into lines. The two converters call each API twice:
 * first with no buffer to learn the length, then to fill a string of that size. Lengths are passed
 * explicitly, so embedded zero bytes survive. The named wrappers fix the code page, and OemToUtf8
 * alone asks for strict decoding.
 */
#include "host/Text.h"

#include <windows.h>

namespace host {

std::string FromUtf8(const std::string& utf8, unsigned codePage, bool* ok) {
    if (ok) *ok = true;
    if (utf8.empty()) return {};
    int wn = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wn), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], wn);
    // Windows sets this when it had to put its default character in place of one the code page
    // lacks.
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(codePage, 0, wide.data(), wn, nullptr, 0, nullptr, &usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), wn, &out[0], n, nullptr, &usedDefault);
    if (ok && usedDefault) *ok = false;
    return out;
}

namespace {

// False when the text is not valid in the code page and flags hold MB_ERR_INVALID_CHARS.
bool Utf8Of(const std::string& text, unsigned codePage, DWORD flags, std::string& out) {
    out.clear();
    // A zero length makes MultiByteToWideChar fail, which the check below would take for invalid
    // text.
    if (text.empty()) return true;
    int wn = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wn <= 0) return false;
    std::wstring wide(static_cast<size_t>(wn), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), &wide[0], wn);
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wn, nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wn, &out[0], n, nullptr, nullptr);
    return true;
}

}  // namespace

std::string ToUtf8(const std::string& text, unsigned codePage) {
    std::string out;
    Utf8Of(text, codePage, 0, out);
    return out;
}

std::string Oem(const std::string& utf8) { return FromUtf8(utf8, CP_OEMCP); }
std::string Ansi(const std::string& utf8) { return FromUtf8(utf8, CP_ACP); }
std::string OemToUtf8(const std::string& oem) {
    std::string utf8;
    // On failure the original bytes come back unchanged.
    return Utf8Of(oem, CP_OEMCP, MB_ERR_INVALID_CHARS, utf8) ? utf8 : oem;
}
std::string AnsiToUtf8(const std::string& ansi) { return ToUtf8(ansi, CP_ACP); }

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\n\nb\n" gives "a", "" and "b": after the last LF start equals the size, so the loop
    // ends.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace host
