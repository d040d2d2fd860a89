#include "terminal/TextForm.h"

#include "terminal/Failure.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string WithLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') out += text[i];
    return out;
}

std::string ShownText(const std::string& stored, bool raw) {
    if (raw) return stored;
    std::string shown, why;
    if (!Recode(stored, kMdCodePage, TerminalCodePage(), shown, &why))
        throw Failure("the stored text cannot be shown here (" + why + "); --raw gives its bytes");
    return shown;
}

std::string StoredText(const std::string& typed, bool raw, const std::string& what) {
    if (raw) return typed;
    unsigned from = TerminalCodePage();
    std::string text = typed;
    // Editors on Windows like to start UTF-8 files with a byte order mark; the stored text has none.
    if (from == kUtf8CodePage && text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) text.erase(0, kUtf8Bom.size());
    std::string stored, why;
    if (!Recode(text, from, kMdCodePage, stored, &why)) throw Failure("nothing written: " + what + ": " + why);
    // The platform's editor breaks lines only at CR LF.
    return WithCrLf(stored);
}

}  // namespace zhost
