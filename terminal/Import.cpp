// import: the files of an export folder stored back into their texts, those that differ, all in
// one save of the MD file: a failed import leaves the file as it was.
#include <set>
#include <utility>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/ExportFiles.h"
#include "terminal/ExportManifest.h"
#include "terminal/Reader.h"
#include "terminal/Console.h"

namespace zhost {

int Import(const HostOptions& options, const Args& args) {
    ExpectArgs("import", args, 2, 2);
    bool dryRun = options.Has("--dry-run");
    Reader session(options, args[0], Reader::Sizes::Untold);
    if (!dryRun && session.ReadOnlyFile()) throw Failure(session.Shown() + " is read-only: nothing stored");
    std::string dir = UserPath(args[1]);
    if (!host::DirectoryExists(dir)) throw Failure("no such folder: " + ShownPath(dir));
    auto texts = session.AllTexts();
    // Files of a folder not listed would be taken for strangers: store nothing then.
    if (session.FoldersNotListed())
        throw Failure("nothing stored: " + NotListed(session.FoldersNotListed()));
    auto files = FilePaths(texts);
    // A file the export was writing when it stopped holds an older text or none: never stored.
    std::string manifestProblem;
    const ExportManifest manifest = ExportManifest::Load(dir, &manifestProblem);
    if (!manifestProblem.empty())
        throw Failure("nothing stored: " + ShownPath(host::JoinPath(dir, ExportManifest::kFileName)) + " " +
                      manifestProblem + ": which files the export finished cannot be told (export again)");

    // Every file is read and checked first: one that cannot be stored stops the whole import.
    // Each is compared with its text at once, and only the ones that differ are kept.
    size_t same = 0;
    struct Pending {
        size_t text;
        std::string stored;
    };
    std::vector<Pending> pending;
    std::set<std::string> known;
    std::vector<std::string> problems;
    std::vector<size_t> withoutFile;
    for (size_t i = 0; i < texts.size(); ++i) {
        known.insert(Folded(JoinPanelPath(files[i])));
        std::string stored;
        std::string file = OemPath(dir, files[i]);
        try {
            if (manifest.Unfinished(JoinPanelPath(files[i])) && host::FileExists(file)) {
                problems.push_back(ShownPath(file) + ": an export that did not finish left it (export again)");
                continue;
            }
            if (!ExportedText(file, options.raw, stored)) {
                withoutFile.push_back(i);
                continue;
            }
        } catch (const Failure& f) {
            problems.push_back(f.what());
            continue;
        }
        if (session.ReadText(texts[i].path) == stored) {
            ++same;
            continue;
        }
        pending.push_back({i, std::move(stored)});
    }
    // The texts were told from one state of the file, or nothing is stored.
    session.ConfirmOneState();
    for (const auto& [folded, shown] : TextFilesUnder(dir))
        if (!known.count(folded)) WriteErr("zindle: not a text of the MD file, left alone: " + shown + "\n");
    // Not one file names a text: the wrong folder (the export's parent, an empty one), not an
    // import with nothing to store.
    if (!texts.empty() && withoutFile.size() == texts.size())
        throw Failure("nothing stored: no file in " + ShownPath(dir) + " names one of the " +
                      std::to_string(texts.size()) + " texts of " + session.Shown() + " (is it the folder export wrote?)");
    for (size_t i : withoutFile)
        WriteErr("zindle: note: no file for " + JoinPanelPath(texts[i].path) + " (" + JoinPanelPath(files[i]) +
                 "), left as it is\n");
    if (!problems.empty()) {
        for (const auto& p : problems) WriteErr("zindle: " + p + "\n");
        throw Failure("nothing stored: " + std::to_string(problems.size()) + " file(s) cannot be stored");
    }

    // Layouts and the metadata text take no store: one that differs is named, the others go on.
    size_t readOnly = 0;
    std::vector<std::pair<PanelPath, std::string>> changed;
    for (auto& p : pending) {
        const PanelPath& path = texts[p.text].path;
        if (session.IsReadOnlyText(path)) {
            ++readOnly;
            WriteErr(std::string("zindle: ") + ReadOnlyText(JoinPanelPath(path)).what() + "\n");
            continue;
        }
        changed.emplace_back(path, std::move(p.stored));
    }
    // What differs was told from one state of the file; the save holds the file to that state.
    session.ConfirmOneState();
    if (!dryRun && !changed.empty()) {
        session.Store(changed);
    }
    const size_t stored = changed.size();
    for (const auto& c : changed) WriteOut((dryRun ? "would store: " : "stored: ") + JoinPanelPath(c.first) + "\n");
    std::string unchanged = std::to_string(same) + " unchanged";
    WriteOut(dryRun ? std::to_string(stored) + " would be stored, " + unchanged + "; nothing stored (--dry-run)\n"
                    : std::to_string(stored) + " stored, " + unchanged + "\n");
    if (readOnly) throw Failure(std::to_string(readOnly) + " read-only text(s) differ and were not stored");
    return 0;
}

}  // namespace zhost
