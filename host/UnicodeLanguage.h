// A plugin's language file as the current interface's host reads it (seen in the host): UTF-8
// after a byte order mark (the form it ships its own files in), UTF-16 after a UTF-16 mark;
// without a mark UTF-8 when the bytes are UTF-8, else the OEM code page. Then the same lines as
// ever: ".Language=", one quoted string per message id.
#pragma once

#include <string>
#include <vector>

namespace host {

struct UnicodeLanguageFile {
    std::string language;
    std::vector<std::wstring> messages;  // by message id, escapes resolved
};

// The file's bytes; false when it has no ".Language=" line.
bool ParseUnicodeLanguageFile(const std::string& bytes, UnicodeLanguageFile& out);

// Picks the file of the wanted language in the folder, else English, else the first found.
bool LoadUnicodeLanguage(const std::string& folder, const std::string& language, UnicodeLanguageFile& out);

}  // namespace host
