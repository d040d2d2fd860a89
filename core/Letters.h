// Letters, word characters and lower case for the characters the MD file's texts hold (its code
// page, Windows-1251: Latin and Cyrillic) and their neighbours in Unicode, without the platform:
// the search matches alike in the plugin, in zindle and in the fuzz build.
#pragma once

#include <string>

namespace core {

// A letter (Latin, Latin-1, Cyrillic, Greek) or a digit.
bool IsAlphaNumeric(wchar_t c);
// A letter, a digit or '_'.
inline bool IsWordChar(wchar_t c) { return c == L'_' || IsAlphaNumeric(c); }
// Its lower case, or itself.
wchar_t LowerOf(wchar_t c);
void FoldInPlace(std::wstring& text);

// The UTF-16 character of a Windows-1251 byte (0x98, which the code page leaves undefined, as
// U+0098).
wchar_t WideOf1251(unsigned char byte);

}  // namespace core
