// grep: the lines of the texts that match an extended regular expression.
#include <algorithm>
#include <optional>

#include <windows.h>

#include "terminal/Commands.h"
#include "terminal/Outcome.h"
#include "terminal/Reader.h"
#include "terminal/Pattern.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

constexpr int kNoMatch = 1;

// A line of a text that converts (Converts below), as UTF-16: matched so, that '.' and classes
// take whole Cyrillic letters; -i folds both sides to lower case as Windows folds them.
void DecodeLine(const char* line, size_t size, std::wstring& wide) {
    wide.clear();
    if (size == 0) return;
    const int n = MultiByteToWideChar(kMdCodePage, 0, line, static_cast<int>(size), nullptr, 0);
    if (n <= 0) return;
    wide.resize(static_cast<size_t>(n));
    MultiByteToWideChar(kMdCodePage, 0, line, static_cast<int>(size), &wide[0], n);
}

// Whether the stored bytes are text of the MD file's code page, asked without converting them.
bool Converts(const std::string& stored) {
    return stored.empty() || MultiByteToWideChar(kMdCodePage, MB_ERR_INVALID_CHARS, stored.data(),
                                                 static_cast<int>(stored.size()), nullptr, 0) > 0;
}

int Search(const HostOptions& options, const Args& args) {
    bool fold = options.Has("-i"), namesOnly = options.Has("-l"), numbers = options.Has("-n");
    if (options.raw) throw Failure("grep: --raw does not apply: patterns match the UTF-8 text", kTrouble);
    std::optional<GrepPattern> pattern;
    try {
        std::wstring wide = WideFromUtf8(args[0]);
        pattern.emplace(fold ? FoldedPattern(wide) : wide);
    } catch (const std::exception& e) {
        throw Failure("grep: not a valid extended regular expression: " + args[0] + " (" + e.what() + ")", kTrouble);
    }
    Reader session(options, args[1], Reader::Sizes::Untold);
    auto texts = session.TextsUnder(SplitPanelPath(args.size() > 2 ? args[2] : ""));
    bool matched = false;
    size_t trouble = 0;
    for (const auto& t : texts) {
        std::string name = JoinPanelPath(t.path);
        std::string text, why;
        try {
            text = session.ReadText(t.path);
            // A text that converts is converted line by line below: one of megabytes is not held
            // again in UTF-16 and UTF-8 beside its bytes.
            std::string whole;
            if (!Converts(text) && !Recode(text, kMdCodePage, kUtf8CodePage, whole, &why))
                throw Failure("the text cannot be shown (" + why + ")");
        } catch (const Failure& f) {
            if (f.status == kStatusInUse) throw;
            WriteErr("zindle: " + name + ": " + f.what() + "\n");
            ++trouble;
            continue;
        }
        // Each line decoded once, to the UTF-16 the pattern matches; made UTF-8 only to be shown.
        std::string out;
        std::wstring wide, folded;
        size_t number = 0;
        for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
            end = std::min(text.find('\n', start), text.size());
            size_t length = end - start;
            if (length && text[start + length - 1] == '\r') --length;
            DecodeLine(text.data() + start, length, wide);
            ++number;
            if (fold) {
                folded = wide;
                if (!folded.empty()) CharLowerBuffW(&folded[0], static_cast<DWORD>(folded.size()));
            }
            if (!pattern->Matches(fold ? folded : wide)) continue;
            matched = true;
            if (namesOnly) {
                out = name + "\n";
                break;
            }
            out += name + ":" + (numbers ? std::to_string(number) + ":" : "") + Utf8FromWide(wide) + "\n";
        }
        WriteOut(out);
    }
    session.ConfirmOneState();  // what was printed is held until then
    return AfterPass(session.FoldersNotListed(), trouble, "searched", matched ? 0 : kNoMatch);
}

}  // namespace

int Grep(const HostOptions& options, const Args& args) {
    ExpectArgs("grep", args, 2, 3);
    return WithOutcomeStatus(Search, options, args);  // 1 means "nothing matched" here
}

}  // namespace zhost
