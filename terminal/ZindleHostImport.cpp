// import: the files of an export folder stored back into their texts, those that differ.
#include <set>

#include "host/HostFiles.h"
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostExportFiles.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

int Import(const HostOptions& options, const Args& args) {
    ExpectArgs("import", args, 2, 2);
    bool dryRun = options.Has("--dry-run");
    Session session(options, args[0], dryRun ? Session::Use::Read : Session::Use::Store);
    std::string dir = UserPath(args[1]);
    if (!host::DirectoryExists(dir)) throw Failure("no such folder: " + ShownPath(dir));
    auto texts = session.AllTexts();
    // Files of a folder not listed would be taken for strangers: store nothing then.
    if (session.FoldersNotListed())
        throw Failure("nothing stored: " + NotListed(session.FoldersNotListed()));
    auto files = FilePaths(texts);

    // Every file is read and checked first: one that cannot be stored stops the whole import.
    struct Pending {
        size_t text;
        std::string stored;
    };
    std::vector<Pending> pending;
    std::set<std::string> known;
    std::vector<std::string> problems;
    for (size_t i = 0; i < texts.size(); ++i) {
        known.insert(Folded(JoinPanelPath(files[i])));
        std::string file = OemPath(dir, files[i]);
        if (!host::FileExists(file)) continue;
        std::string typed;
        if (!host::ReadWholeFile(file, typed)) {
            problems.push_back("cannot read " + ShownPath(file));
            continue;
        }
        try {
            pending.push_back({i, StoredText(typed, options.raw, ShownPath(file))});
        } catch (const Failure& f) {
            problems.push_back(f.what());
        }
    }
    // The texts were told from one state of the file, or nothing is stored.
    session.ConfirmOneState();
    for (const auto& [folded, shown] : TextFilesUnder(dir))
        if (!known.count(folded)) WriteErr("zindle: not a text of the MD file, left alone: " + shown + "\n");
    if (!problems.empty()) {
        for (const auto& p : problems) WriteErr("zindle: " + p + "\n");
        throw Failure("nothing stored: " + std::to_string(problems.size()) + " file(s) cannot be stored");
    }

    size_t stored = 0;
    for (const auto& p : pending) {
        const PanelPath& path = texts[p.text].path;
        bool differs = false;
        try {
            differs = dryRun ? session.ReadText(path) != p.stored : session.StoreText(path, p.stored);
        } catch (const Failure& f) {
            // Those stored so far stay stored; import again stores the rest (the others are unchanged then).
            if (f.status != kStatusInUse || dryRun || stored == 0) throw;
            throw Failure(session.Shown() + " is in use by another program (or another zindle); " +
                              std::to_string(stored) + " of " + std::to_string(pending.size()) +
                              " stored before that, import again for the rest",
                          kStatusInUse);
        }
        if (!differs) continue;
        ++stored;
        WriteOut((dryRun ? "would store: " : "stored: ") + JoinPanelPath(path) + "\n");
    }
    if (dryRun) session.ConfirmOneState();
    std::string unchanged = std::to_string(pending.size() - stored) + " unchanged";
    WriteOut(dryRun ? std::to_string(stored) + " would be stored, " + unchanged + "; nothing stored (--dry-run)\n"
                    : std::to_string(stored) + " stored, " + unchanged + "\n");
    return 0;
}

}  // namespace zhost
