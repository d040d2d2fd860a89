// export: every text of the tree as a file DIR/<folders>/<name>.txt. Nothing the user changed
// is overwritten unasked: the folder is checked before the first file is written.
#include "host/HostFiles.h"
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostExportFiles.h"
#include "terminal/ZindleHostListing.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

struct Output {
    std::string file;  // OEM path
    std::string bytes;
    bool same = false;  // the file holds these bytes already
};

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

int Export(const HostOptions& options, const Args& args) {
    ExpectArgs("export", args, 2, 2);
    Session session(options, args[0]);
    std::string dir = UserPath(args[1]);
    if (host::FileExists(dir)) throw Failure(ShownPath(dir) + " is a file, not a folder");
    auto texts = session.AllTexts();
    auto files = FilePaths(texts);

    // Every text is read first; one that cannot be read is named, and the others go on.
    std::vector<Output> outputs;
    size_t unreadable = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        try {
            outputs.push_back({OemPath(dir, files[i]), ShownText(session.ReadText(texts[i].path), options.raw)});
        } catch (const Failure& f) {
            if (f.status == kStatusInUse) throw;
            WriteErr("zindle: not exported: " + JoinPanelPath(texts[i].path) + ": " + f.what() + "\n");
            ++unreadable;
        }
    }

    session.ConfirmOneState();  // every text of one state of the file, or none written

    // What the folder holds already, before anything is written.
    std::vector<std::string> problems, replaced;
    for (auto& o : outputs) {
        for (std::string up = host::FolderOf(o.file); up.size() > dir.size(); up = host::FolderOf(up))
            if (host::FileExists(up)) problems.push_back(ShownPath(up) + " is a file where the export puts a folder");
        if (host::DirectoryExists(o.file)) {
            problems.push_back(ShownPath(o.file) + " is a folder where the export puts a file");
        } else if (host::FileExists(o.file)) {
            std::string old;
            if (!host::ReadWholeFile(o.file, old))
                problems.push_back("cannot read " + ShownPath(o.file));
            else if (old == o.bytes)
                o.same = true;
            else
                replaced.push_back(ShownPath(o.file));
        }
    }
    if (!problems.empty()) {
        for (const auto& p : problems) WriteErr("zindle: " + p + "\n");
        throw Failure("nothing written: " + Count(problems.size(), "file is", "files are") + " in the way");
    }
    if (!replaced.empty() && !options.Has("--force")) {
        for (const auto& r : replaced) WriteErr("zindle: would replace: " + r + "\n");
        throw Failure("nothing written: " + ShownPath(dir) + " holds " +
                      Count(replaced.size(), "file", "files") +
                      " with other content than the export writes (changed since it was exported?); "
                      "--force replaces them");
    }

    for (const auto& o : outputs) {
        if (o.same) continue;
        MakeFolders(host::FolderOf(o.file));
        if (!host::WriteWholeFile(o.file, o.bytes)) throw Failure("cannot write " + ShownPath(o.file));
    }
    std::string done = unreadable ? std::to_string(outputs.size()) + " of " + std::to_string(texts.size())
                                  : std::to_string(outputs.size());
    WriteOut("exported " + done + " texts to " + ShownPath(dir) +
             (replaced.empty() ? "" : ", replacing " + Count(replaced.size(), "changed file", "changed files")) + "\n");
    if (unreadable) throw Failure(Count(unreadable, "text", "texts") + " could not be read");
    if (session.FoldersNotListed()) throw Failure(NotListed(session.FoldersNotListed()));
    return 0;
}

}  // namespace zhost
