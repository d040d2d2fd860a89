#include "host/UnicodeLanguage.h"

#include <windows.h>

#include "host/Files.h"
#include "host/LanguageFile.h"
#include "host/WideText.h"

namespace host {

bool ParseUnicodeLanguageFile(const std::string& bytes, UnicodeLanguageFile& out) {
    out = {};
    std::string utf8;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        utf8 = bytes.substr(3);
    } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
        std::wstring wide((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        utf8 = Narrow(wide);
    } else if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                   nullptr, 0) > 0) {
        utf8 = bytes;  // UTF-8 without its mark, as the host tells it by its bytes
    } else {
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
    std::vector<UnicodeLanguageFile> found;
    for (const auto& name : FilesIn(folder)) {
        if (name.size() < 4 || lstrcmpiA(name.c_str() + name.size() - 4, ".lng") != 0) continue;
        std::string bytes;
        UnicodeLanguageFile file;
        if (ReadWholeFile(JoinPath(folder, name), bytes) && ParseUnicodeLanguageFile(bytes, file)) found.push_back(file);
    }
    for (const char* want : {language.c_str(), "English"}) {
        for (const auto& f : found) {
            if (lstrcmpiA(f.language.c_str(), want) == 0) {
                out = f;
                return true;
            }
        }
    }
    if (found.empty()) return false;
    out = found.front();
    return true;
}

}  // namespace host
