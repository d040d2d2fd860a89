// Text conversions for the host side: the plugin boundary speaks OEM text, the metadata and
// the plugin's fixed names are ANSI (1251), a terminal speaks UTF-8.
#pragma once

#include <string>
#include <vector>

namespace host {

// Converts between UTF-8 and a Windows code page (CP_ACP, CP_OEMCP or a number).
// ok, when given, is false when a character has no form in the target code page.
std::string FromUtf8(const std::string& utf8, unsigned codePage, bool* ok = nullptr);
std::string ToUtf8(const std::string& text, unsigned codePage);

std::string Oem(const std::string& utf8);   // UTF-8 to the OEM code page
std::string Ansi(const std::string& utf8);  // UTF-8 to the ANSI code page
// OEM text (names and paths of the file functions, the plugin's words) in UTF-8; the bytes as
// they are when they are not OEM text, never with characters replaced.
std::string OemToUtf8(const std::string& oem);
std::string AnsiToUtf8(const std::string& ansi);

// The lines of a text, without their LF or CR LF ends; no empty line after a final end.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace host
