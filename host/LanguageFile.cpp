#include "host/LanguageFile.h"

#include <windows.h>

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

bool LoadPluginLanguage(const std::string& folder, const std::string& language, LanguageFile& out) {
    std::vector<LanguageFile> found;
    for (const auto& name : FilesIn(folder)) {
        if (name.size() < 4 || lstrcmpiA(name.c_str() + name.size() - 4, ".lng") != 0) continue;
        std::string text;
        LanguageFile file;
        if (ReadWholeFile(JoinPath(folder, name), text) && ParseLanguageFile(text, file)) found.push_back(file);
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
