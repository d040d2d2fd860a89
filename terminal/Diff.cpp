// diff: what import would store, as a unified diff from each text of the MD file to its file
// in an export folder; or, when the second argument is a file, the diff of two MD files.
#include <set>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/DiffFiles.h"
#include "terminal/ExportFiles.h"
#include "terminal/LineDiff.h"
#include "terminal/Outcome.h"
#include "terminal/Reader.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

constexpr int kDifferent = 1;

// A stored text in UTF-8 for the diff (the bytes with --raw).
std::string DiffForm(const std::string& stored, bool raw) {
    if (raw) return stored;
    std::string utf8, why;
    if (!Recode(stored, kMdCodePage, kUtf8CodePage, utf8, &why))
        throw Failure("the text cannot be shown (" + why + "); --raw compares bytes");
    return utf8;
}

int Compare(const HostOptions& options, const Args& args) {
    Reader session(options, args[0], Reader::Sizes::Untold);
    std::string dir = UserPath(args[1]);
    if (!host::DirectoryExists(dir)) throw Failure("no such folder: " + ShownPath(dir));
    auto texts = session.AllTexts();
    auto files = FilePaths(texts);
    int status = 0;
    size_t trouble = 0;
    std::set<std::string> known;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string rel = JoinPanelPath(files[i]);
        known.insert(Folded(rel));
        try {
            std::string before = DiffForm(session.ReadText(texts[i].path), options.raw);
            std::string file = OemPath(dir, files[i]), stored;
            if (!ExportedText(file, options.raw, stored)) {
                WriteOut("Only in the MD file: " + JoinPanelPath(texts[i].path) + " (no " + rel + ")\n");
                status = kDifferent;
                continue;
            }
            std::string after = DiffForm(stored, options.raw);
            std::string diff = UnifiedDiff(before, after, "a/" + rel, "b/" + rel);
            if (diff.empty()) continue;
            WriteOutBytes(diff);
            status = kDifferent;
        } catch (const Failure& f) {
            if (f.status == kStatusInUse) throw;
            WriteErr("zindle: " + JoinPanelPath(texts[i].path) + ": " + f.what() + "\n");
            ++trouble;
        }
    }
    for (const auto& [folded, shown] : TextFilesUnder(dir)) {
        if (known.count(folded)) continue;
        WriteOut("Only in " + ShownPath(dir) + ": " + shown + "\n");
        status = kDifferent;
    }
    session.ConfirmOneState();  // what was printed is held until then
    return AfterPass(session.FoldersNotListed(), trouble, "compared", status);
}

// What the second argument is tells the two forms apart.
int EitherForm(const HostOptions& options, const Args& args) {
    std::string second = UserPath(args[1]);
    if (host::FileExists(second)) return DiffMdFiles(options, args);
    if (!host::DirectoryExists(second)) throw Failure("no such folder or MD file: " + ShownPath(second));
    if (args.size() > 2 || options.Has("--stat") || options.Has("--name-status"))
        throw Failure("diff: PATH, --stat and --name-status go with two MD files, not with a folder", kStatusUsage);
    return Compare(options, args);
}

}  // namespace

int Diff(const HostOptions& options, const Args& args) {
    ExpectArgs("diff", args, 2, 3);
    return WithOutcomeStatus(EitherForm, options, args);  // 1 means "different" here
}

}  // namespace zhost
