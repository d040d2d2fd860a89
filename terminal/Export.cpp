// export: every text of the tree as a file DIR/<folders>/<name>.txt. Nothing the user changed
// is overwritten unasked: the folder is checked before the first file is written, and a file
// that no longer holds what the last export wrote there (as its manifest records) is kept.
#include <set>

#include <windows.h>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/ExportFiles.h"
#include "terminal/ExportManifest.h"
#include "terminal/ExportPrune.h"
#include "terminal/ExportWrite.h"
#include "terminal/ExportWriters.h"
#include "terminal/Listing.h"
#include "terminal/Reader.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// What the export knows of a text once it has read it: not the text itself, which is read
// again when it is written, so that no more than one text is held at a time.
struct Output {
    std::string file;    // OEM path
    std::string rel;     // relative to the folder, UTF-8, '/' joined
    size_t text = 0;     // its index in the texts
    std::string digest;  // the manifest's digest of the bytes written for it
    bool same = false;   // the file holds this text already
    std::string oldDigest;  // of what the file held, when it holds the text already
};

// The writes under way at once: enough to overlap the system's calls and flushes.
constexpr unsigned kWriterThreads = 8;

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The file holds the text: import would store it as it is stored. Line ends, a byte order mark
// and the encoding are no difference, as for import and diff.
bool HoldsText(const std::string& file, const std::string& stored, bool raw) {
    try {
        return StoredText(file, raw, "") == stored;
    } catch (const Failure&) {
        return false;  // a character the MD file cannot hold: not the text
    }
}

}  // namespace

int Export(const HostOptions& options, const Args& args) {
    ExpectArgs("export", args, 2, 2);
    Reader session(options, args[0], Reader::Sizes::Untold);
    std::string dir = UserPath(args[1]);
    if (host::FileExists(dir)) throw Failure(ShownPath(dir) + " is a file, not a folder");
    auto texts = session.AllTexts();
    auto files = FilePaths(texts);

    // What the folder holds already, before anything is written.
    std::string manifestProblem;
    ExportManifest manifest = ExportManifest::Load(dir, &manifestProblem);
    const bool force = options.Has("--force");

    // Every text is read first, and compared with its file where there is one; one that cannot
    // be read is named, and the others go on.
    std::vector<Output> outputs;
    std::vector<std::string> problems, replaced;
    std::vector<const Output*> refused;
    std::vector<bool> write;
    std::set<std::string> folders;  // looked at already: no file in the way there
    size_t unreadable = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string stored, bytes;
        try {
            stored = session.ReadText(texts[i].path);
            bytes = ShownText(stored, options.raw);
        } catch (const Failure& f) {
            if (f.status == kStatusInUse) throw;
            WriteErr("zindle: not exported: " + JoinPanelPath(texts[i].path) + ": " + f.what() + "\n");
            ++unreadable;
            continue;
        }
        outputs.push_back({OemPath(dir, files[i]), JoinPanelPath(files[i]), i, ExportManifest::DigestOf(bytes)});
        write.push_back(true);
        Output& o = outputs.back();
        for (std::string up = host::FolderOf(o.file); up.size() > dir.size(); up = host::FolderOf(up)) {
            if (folders.count(up)) break;  // no file, nor above it
            if (host::FileExists(up)) {
                problems.push_back(ShownPath(up) + " is a file where the export puts a folder");
                continue;
            }
            folders.insert(up);
        }
        if (host::DirectoryExists(o.file)) {
            problems.push_back(ShownPath(o.file) + " is a folder where the export puts a file");
        } else if (host::FileExists(o.file)) {
            std::string old;
            if (!host::ReadWholeFile(o.file, old)) {
                problems.push_back("cannot read " + ShownPath(o.file));
            } else if (HoldsText(old, stored, options.raw)) {
                o.same = true;
                o.oldDigest = ExportManifest::DigestOf(old);
                write.back() = false;
            } else if (!manifest.WrittenAs(o.rel, old)) {
                // Changed since the last export wrote it (or never written by one).
                if (force) {
                    replaced.push_back(ShownPath(o.file));
                } else {
                    write.back() = false;
                }
            }
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!write[i] && !outputs[i].same) refused.push_back(&outputs[i]);

    session.ConfirmOneState();  // every text of one state of the file, or none written

    if (!manifestProblem.empty())
        WriteErr("zindle: " + ShownPath(host::JoinPath(dir, ExportManifest::kFileName)) + " " + manifestProblem +
                 ": every file that differs from its text counts as edited\n");
    if (!problems.empty()) {
        for (const auto& p : problems) WriteErr("zindle: " + p + "\n");
        throw Failure("nothing written: " + Count(problems.size(), "file is", "files are") + " in the way");
    }

    size_t unchanged = 0;
    std::vector<const Output*> pending;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Output& o = outputs[i];
        if (o.same) {
            // As it is: the file and its text agree.
            manifest.RecordDigest(o.rel, o.oldDigest);
            ++unchanged;
        }
        if (write[i]) pending.push_back(&o);
    }
    // A file an unfinished export was to write holds the user's edit after all: theirs to import.
    for (const Output* o : refused) manifest.Settle(o->rel);

    const std::string manifestFile = host::JoinPath(dir, ExportManifest::kFileName);
    if (!pending.empty()) {
        std::string folder;
        if (unsigned long error = MakeFolders(dir, &folder))
            throw Failure(CannotMake(folder, error) + ": nothing written");
        RemovePartFiles(dir);
        // Said unfinished before the first is written: a cut anywhere leaves no file that import
        // would take for the export's, whether the manifest can be written after it or not.
        for (const Output* o : pending) manifest.BeginDigest(o->rel, o->digest);
        if (unsigned long error = manifest.Save(dir)) throw Failure(CannotWrite(manifestFile, error) + ": nothing written");
    } else if (host::DirectoryExists(dir)) {
        RemovePartFiles(dir);
    }

    // Read one after another, written by a few threads at once, put in place in order.
    ExportWriters writers(kWriterThreads);
    unsigned long ownError = 0;  // a folder that cannot be made, a text that cannot be read again
    std::string ownReason;
    std::string made;  // the folder made for the file before: the files of a folder come together
    for (const Output* o : pending) {
        std::string folder;
        const std::string into = host::FolderOf(o->file);
        if (into != made) {
            if ((ownError = MakeFolders(into, &folder)) != 0) {
                ownReason = CannotMake(folder, ownError);
                break;
            }
            made = into;
        }
        // Read again, as it was the first time: the file is held in the state it was read in (no
        // one writes it while the reading holds it, and a new version renamed over it is another file).
        std::string bytes;
        try {
            bytes = ShownText(session.ReadText(texts[o->text].path), options.raw);
        } catch (const Failure& f) {
            if (f.status == kStatusInUse) throw;
            ownError = ERROR_READ_FAULT;
            ownReason = "cannot read " + JoinPanelPath(texts[o->text].path) + " again: " + f.what();
            break;
        }
        if (!writers.Add(o->file, std::move(bytes))) break;
    }
    const ExportWriters::Outcome out = writers.Finish();
    for (size_t i = 0; i < out.written; ++i) manifest.RecordDigest(pending[i]->rel, pending[i]->digest);
    const size_t written = out.written;
    if (out.error || ownError) {
        // Those written are recorded; the rest stay unfinished, as they were or absent.
        const unsigned long error = out.error ? out.error : ownError;
        const std::string reason = out.error ? CannotWrite(pending[out.failedAt]->file, out.error) : ownReason;
        WriteErr("zindle: " + reason + "\n");
        const size_t left = pending.size() - written;
        if (unsigned long saved = manifest.Save(dir))
            WriteErr("zindle: " + CannotWrite(manifestFile, saved) +
                     ": the files this export wrote count as unfinished too\n");
        const std::string rest = left == 1 ? "1 not written, marked unfinished: import does not store it"
                                           : std::to_string(left) +
                                                 " not written, marked unfinished: import stores none of them";
        throw Failure("export not finished: " + std::to_string(written) + " of " + std::to_string(pending.size()) +
                      " files written; " + rest + (IsNoRoom(error) ? "; export again when there is room" : ""));
    }
    for (const Output* o : refused) WriteErr("zindle: changed since it was exported, kept: " + ShownPath(o->file) + "\n");
    std::string done = outputs.size() - refused.size() < texts.size()
                           ? std::to_string(outputs.size() - refused.size()) + " of " + std::to_string(texts.size())
                           : std::to_string(texts.size());
    WriteOut("exported " + done + " texts to " + ShownPath(dir) + ": " + std::to_string(written) + " written, " +
             std::to_string(unchanged) + " unchanged, " + std::to_string(refused.size()) + " refused" +
             (replaced.empty() ? "" : ", replacing " + Count(replaced.size(), "changed file", "changed files")) + "\n");

    std::vector<std::string> failures;
    // A folder the export did not need to make (no text to write) gets no manifest either.
    if (host::DirectoryExists(dir))
        if (unsigned long error = manifest.Save(dir))
            failures.push_back(CannotWrite(manifestFile, error) +
                               (pending.empty() ? ": the next export takes every file that differs from its text for an edit"
                                                : ": the files this export wrote count as unfinished"));
    PruneStale(dir, files, options.Has("--prune"), session.FoldersNotListed() == 0);
    if (unreadable) failures.push_back(Count(unreadable, "text", "texts") + " could not be read");
    if (!refused.empty()) {
        const char* them = refused.size() == 1 ? "it" : "them";
        failures.push_back(Count(refused.size(), "file", "files") + " changed since the export wrote " + them +
                           (refused.size() == 1 ? " is" : " are") + " kept (import stores " + them +
                           "; --force replaces " + them + ")");
    }
    if (session.FoldersNotListed()) failures.push_back(NotListed(session.FoldersNotListed()));
    if (failures.empty()) return 0;
    for (size_t i = 0; i + 1 < failures.size(); ++i) WriteErr("zindle: " + failures[i] + "\n");
    throw Failure(failures.back());
}

}  // namespace zhost
