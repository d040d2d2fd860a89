/*
 * Brings the bytes of a language file to UTF-8 whatever their encoding, has ParseLanguageFile read
 * the lines, then widens each message to UTF-16. The folder loader runs this over the files it
 * finds and hands their language names to PickLanguage, whose index selects the result.
 */
#include "host/UnicodeLanguage.h"

#include <windows.h>

#include "host/LanguageFile.h"
#include "host/WideText.h"

namespace host {

bool ParseUnicodeLanguageFile(const std::string& bytes, UnicodeLanguageFile& out) {
    // Cleared first, so a false return leaves it empty and not with an earlier file's messages.
    out = {};
    std::string utf8;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        utf8 = bytes.substr(3);
    } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units. The low byte comes
        // first, so 41 04 becomes 0x0441.
        std::wstring wide((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        utf8 = Narrow(wide);
    } else if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                   nullptr, 0) > 0) {
        utf8 = bytes;  // UTF-8 without its mark, as the host tells it by its bytes
    } else {
        // Empty input lands here too, as the check above returns 0 for it.
        utf8 = Narrow(WidenFrom(bytes, CP_OEMCP));
    }
    // The line syntax and its escapes are ASCII, so the ANSI reader parses the UTF-8 text as well.
    LanguageFile parsed;
    if (!ParseLanguageFile(utf8, parsed)) return false;
    out.language = Narrow(Widen(parsed.language));
    for (const auto& m : parsed.messages) out.messages.push_back(Widen(m));
    return true;
}

bool LoadUnicodeLanguage(const std::string& folder, const std::string& language, UnicodeLanguageFile& out) {
    std::vector<UnicodeLanguageFile> files;
    std::vector<std::string> names;
    for (const std::string& bytes : LanguageFileBytes(folder)) {
        UnicodeLanguageFile file;
        if (!ParseUnicodeLanguageFile(bytes, file)) continue;
        // Both lists grow together, after the skip, so an index into names fits files.
        names.push_back(file.language);
        files.push_back(std::move(file));
    }
    const int at = PickLanguage(names, language);
    if (at < 0) return false;
    out = files[static_cast<size_t>(at)];
    return true;
}

}  // namespace host
