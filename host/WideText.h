// UTF-16, the current plugin interface's text, to and from UTF-8 and the code pages.
#pragma once

#include <string>

namespace host {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);  // to UTF-8
// Text of a code page (1251, CP_OEMCP, ...) in UTF-16 and back; ok false where a character
// has no form in the code page.
std::wstring WidenFrom(const std::string& text, unsigned codePage);
std::string NarrowTo(const std::wstring& utf16, unsigned codePage, bool* ok = nullptr);

}  // namespace host
