// Texts between the terminal and the MD file: the terminal's encoding and line ends on one
// side, Windows-1251 with CR LF on the other, and --raw passing bytes unchanged.
#pragma once

#include <string>

namespace zhost {

// A stored text as the terminal shows it (the stored bytes with --raw).
std::string ShownText(const std::string& stored, bool raw);
// A text from the terminal or a file as the MD file stores it: a byte order mark dropped,
// every line end CR LF (a lone LF, as Unix tools write it, becomes CR LF). Throws when a
// character has no form in the MD file's code page (nothing is written then). With --raw the
// bytes as they are.
std::string StoredText(const std::string& typed, bool raw, const std::string& what);

// Every LF not preceded by CR gets one.
std::string WithCrLf(const std::string& text);
// Every CR LF becomes LF; a lone CR stays.
std::string WithLf(const std::string& text);

}  // namespace zhost
