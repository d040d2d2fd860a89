#include "terminal/ExportPrune.h"

#include <set>

#include <windows.h>

#include "host/Files.h"
#include "terminal/ExportFiles.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// A repository's own folder is not the export's.
bool InRepositoryFolder(const std::string& rel) {
    for (const auto& part : SplitPanelPath(rel))
        if (Folded(part) == ".GIT") return true;
    return false;
}

}  // namespace

void PruneStale(const std::string& dir, const std::vector<PanelPath>& files, bool prune, bool complete) {
    if (!complete) {
        if (prune) WriteErr("zindle: nothing pruned: not every folder of the MD file could be listed\n");
        return;
    }
    std::set<std::string> current;
    for (const auto& f : files) current.insert(Folded(JoinPanelPath(f)));
    size_t kept = 0;
    for (const auto& [folded, rel] : TextFilesUnder(dir)) {
        if (current.count(folded) || InRepositoryFolder(rel)) continue;
        std::string file = OemPath(dir, SplitPanelPath(rel));
        if (!prune) {
            WriteOut("no such text any more: " + ShownPath(file) + "\n");
            ++kept;
            continue;
        }
        if (!DeleteFileA(file.c_str())) throw Failure("cannot remove " + ShownPath(file));
        WriteOut("pruned: " + ShownPath(file) + "\n");
        // Folders left empty go too; RemoveDirectory leaves one that still holds anything.
        for (std::string up = host::FolderOf(file); up.size() > dir.size(); up = host::FolderOf(up))
            if (!RemoveDirectoryA(up.c_str())) break;
    }
    if (kept) WriteOut(std::to_string(kept) + " file(s) kept for texts the MD file no longer holds; --prune removes them\n");
}

}  // namespace zhost
