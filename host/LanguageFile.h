// A plugin's language file as the host reads it: a ".Language=" line, then one quoted
// string per message id, in the OEM code page.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LanguageFile {
    std::string language;               // the first name of the ".Language=" line
    std::vector<std::string> messages;  // by message id, escapes resolved
};

// Parses the file's text; false when it has no ".Language=" line.
bool ParseLanguageFile(const std::string& text, LanguageFile& out);

// The bytes of every .lng file in the folder.
std::vector<std::string> LanguageFileBytes(const std::string& folder);
// Which of the languages found is taken: the wanted one, else English, else the first; -1 for none.
int PickLanguage(const std::vector<std::string>& found, const std::string& language);

// Picks the file of the wanted language in the folder, else English, else the first found.
bool LoadPluginLanguage(const std::string& folder, const std::string& language, LanguageFile& out);

}  // namespace host
