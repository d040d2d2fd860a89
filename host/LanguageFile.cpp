#include "host/LanguageFile.h"

#include <windows.h>

#include <utility>

#include "host/Files.h"

namespace host {

namespace {

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            switch (c) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case '\\': out += '\\'; break;
                default: out += '\\'; out += c; break;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool ParseLanguageFile(const std::string& text, LanguageFile& out) {
    out = {};
    bool header = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(".Language=", 0) == 0) {
            std::string rest = line.substr(10);
            out.language = rest.substr(0, rest.find(','));
            header = true;
        } else if (!line.empty() && line[0] == '"') {
            size_t close = line.rfind('"');
            std::string body = close > 0 ? line.substr(1, close - 1) : std::string();
            out.messages.push_back(Unescape(body));
        }
        if (end == text.size()) break;
    }
    return header;
}

std::vector<std::string> LanguageFileBytes(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& name : FilesIn(folder)) {
        if (name.size() < 4 || lstrcmpiA(name.c_str() + name.size() - 4, ".lng") != 0) continue;
        std::string bytes;
        if (ReadWholeFile(JoinPath(folder, name), bytes)) files.push_back(std::move(bytes));
    }
    return files;
}

int PickLanguage(const std::vector<std::string>& found, const std::string& language) {
    for (const char* want : {language.c_str(), "English"}) {
        for (size_t i = 0; i < found.size(); ++i) {
            if (lstrcmpiA(found[i].c_str(), want) == 0) return static_cast<int>(i);
        }
    }
    return found.empty() ? -1 : 0;
}

bool LoadPluginLanguage(const std::string& folder, const std::string& language, LanguageFile& out) {
    std::vector<LanguageFile> files;
    std::vector<std::string> names;
    for (const std::string& text : LanguageFileBytes(folder)) {
        LanguageFile file;
        if (!ParseLanguageFile(text, file)) continue;
        names.push_back(file.language);
        files.push_back(std::move(file));
    }
    const int at = PickLanguage(names, language);
    if (at < 0) return false;
    out = files[static_cast<size_t>(at)];
    return true;
}

}  // namespace host
