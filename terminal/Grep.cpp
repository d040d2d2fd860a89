// grep: the lines of the texts that match an extended regular expression, found by the core's
// search (core/Search.h), as the plugin's own find finds them.
#include <optional>

#include <windows.h>

#include "core/LineMatches.h"
#include "core/Search.h"
#include "host/Text.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"
#include "terminal/Outcome.h"
#include "terminal/Reader.h"

namespace zhost {

namespace {

constexpr int kNoMatch = 1;

// Whether the stored bytes are text of the MD file's code page, asked without converting them.
bool Converts(const std::string& stored) {
    return stored.empty() || MultiByteToWideChar(kMdCodePage, MB_ERR_INVALID_CHARS, stored.data(),
                                                 static_cast<int>(stored.size()), nullptr, 0) > 0;
}

class Printer : public core::SearchEvents {
public:
    Printer(Reader& reader, bool namesOnly, bool numbers) : reader_(reader), namesOnly_(namesOnly), numbers_(numbers) {}

    void NotListed(const std::vector<std::string>& folder, core::Result why) override { reader_.NotListed(why, Utf8(folder)); }
    void NotRead(const core::SearchedText& text, core::Result why) override {
        const PanelPath path = Utf8(text.path);
        Told(path, reader_.NotRead(why, path));
    }
    void Searched(const core::SearchedText& text, const std::string& bytes, std::vector<core::LineMatch>& matches) override {
        Print(Utf8(text.path), bytes, matches);
    }

    // One text's lines, or why it cannot be shown.
    void Print(const PanelPath& path, const std::string& bytes, const std::vector<core::LineMatch>& matches) {
        const std::string name = JoinPanelPath(path);
        std::string why, whole;
        if (!Converts(bytes) && !Recode(bytes, kMdCodePage, kUtf8CodePage, whole, &why)) {
            Told(path, Failure("the text cannot be shown (" + why + ")"));
            return;
        }
        if (matches.empty()) return;
        matched_ = true;
        if (namesOnly_) {
            WriteOut(name + "\n");
            return;
        }
        std::string out, line;
        for (const core::LineMatch& m : matches) {
            Recode(m.text, kMdCodePage, kUtf8CodePage, line, nullptr);
            out += name + ":" + (numbers_ ? std::to_string(m.line) + ":" : "") + line + "\n";
        }
        WriteOut(out);
    }

    void Told(const PanelPath& path, const Failure& f) {
        if (f.status == kStatusInUse) throw f;
        WriteErr("zindle: " + JoinPanelPath(path) + ": " + f.what() + "\n");
        ++trouble_;
    }

    bool Matched() const { return matched_; }
    size_t Trouble() const { return trouble_; }

private:
    static PanelPath Utf8(const std::vector<std::string>& oem) {
        PanelPath path;
        for (const std::string& name : oem) path.push_back(host::OemToUtf8(name));
        return path;
    }

    Reader& reader_;
    bool namesOnly_, numbers_;
    bool matched_ = false;
    size_t trouble_ = 0;
};

// Whether the path names a text rather than a folder (or the top); throws when it names nothing.
bool NamesText(Reader& session, const PanelPath& path) {
    if (path.empty()) return false;
    const PanelPath folder(path.begin(), path.end() - 1);
    for (const auto& e : session.List(folder)) {
        if (e.name == path.back()) return !e.folder;
    }
    throw Failure("there is no " + path.back() + " in " + (folder.empty() ? "the top folder" : JoinPanelPath(folder)));
}

int Search(const HostOptions& options, const Args& args) {
    bool fold = options.Has("-i"), namesOnly = options.Has("-l"), numbers = options.Has("-n");
    if (options.raw) throw Failure("grep: --raw does not apply: patterns match the UTF-8 text", kTrouble);
    std::optional<core::Pattern> pattern;
    try {
        core::PatternOptions how;
        how.ignoreCase = fold;
        pattern.emplace(WideFromUtf8(args[0]), how);
    } catch (const std::exception& e) {
        throw Failure("grep: not a valid extended regular expression: " + args[0] + " (" + e.what() + ")", kTrouble);
    }
    Reader session(options, args[1], Reader::Sizes::Untold);
    Printer printer(session, namesOnly, numbers);
    const PanelPath under = SplitPanelPath(args.size() > 2 ? args[2] : "");
    if (NamesText(session, under)) {
        // A text named: that one alone.
        std::string bytes;
        bool read = true;
        try {
            bytes = session.ReadText(under);
        } catch (const Failure& f) {
            printer.Told(under, f);
            read = false;
        }
        std::vector<core::LineMatch> matches;
        if (read) {
            core::MatchLines(*pattern, bytes, namesOnly, matches);
            printer.Print(under, bytes, matches);
        }
    } else {
        core::SearchScope scope = session.ScopeOf(under);
        scope.firstMatchOnly = namesOnly;
        core::SearchSummary summary;
        const core::Result result = core::Search(session.Core(), scope, *pattern, printer, summary);
        if (result != core::Result::Ok) session.NotListed(result, under);  // Changed or InUse: throws
    }
    session.ConfirmOneState();  // what was printed is held until then
    return AfterPass(session.FoldersNotListed(), printer.Trouble(), "searched", printer.Matched() ? 0 : kNoMatch);
}

}  // namespace

int Grep(const HostOptions& options, const Args& args) {
    ExpectArgs("grep", args, 2, 3);
    return WithOutcomeStatus(Search, options, args);  // 1 means "nothing matched" here
}

}  // namespace zhost
