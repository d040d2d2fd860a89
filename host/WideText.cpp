/*
 * Converts in two calls to Windows: the first asks for the length, the second fills a string of
 * just that size. The UTF-8 pair at the end wraps the code page pair.
 */
#include "host/WideText.h"

#include <windows.h>

namespace host {

std::wstring WidenFrom(const std::string& text, unsigned codePage) {
    // Windows treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return {};
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string NarrowTo(const std::wstring& utf16, unsigned codePage, bool* ok) {
    // Set before the early return, so empty text counts as converted.
    if (ok) *ok = true;
    if (utf16.empty()) return {};
    BOOL lost = FALSE;
    // UTF-8 takes no default character nor its flag.
    BOOL* lostFlag = codePage == CP_UTF8 ? nullptr : &lost;
    int n = WideCharToMultiByte(codePage, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, lostFlag);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, lostFlag);
    // For UTF-8 the flag is not passed, so lost stays FALSE and ok stays true.
    if (ok && lost) *ok = false;
    return out;
}

std::wstring Widen(const std::string& utf8) { return WidenFrom(utf8, CP_UTF8); }
std::string Narrow(const std::wstring& utf16) { return NarrowTo(utf16, CP_UTF8); }

}  // namespace host
