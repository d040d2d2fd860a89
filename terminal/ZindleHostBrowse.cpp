// ls and tree: the panel's folders as the user walks them.
#include <cstdio>

#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

std::string SizeColumn(const PanelEntry& e) {
    char buf[32];
    if (e.folder)
        std::snprintf(buf, sizeof buf, "%10s", "<DIR>");
    else
        std::snprintf(buf, sizeof buf, "%10u", e.size);
    return buf;
}

void PrintEntry(const PanelEntry& e, size_t depth, bool raw) {
    WriteOut(SizeColumn(e) + "  " + std::string(depth * 2, ' '));
    WriteName(e, raw);
    WriteOut("\n");
}

void PrintTree(Session& session, PanelPath& folder, bool raw, size_t& notListed) {
    std::vector<PanelEntry> entries;
    try {
        entries = session.List(folder);
    } catch (const Failure& f) {
        WriteErr(std::string("zindle: ") + f.what() + "\n");
        ++notListed;
        return;
    }
    for (const auto& e : entries) {
        PrintEntry(e, folder.size(), raw);
        if (!e.folder) continue;
        folder.push_back(e.name);
        PrintTree(session, folder, raw, notListed);
        folder.pop_back();
    }
}

}  // namespace

std::string NotListed(size_t folders) {
    return std::to_string(folders) + (folders == 1 ? " folder" : " folders") + " of the tree could not be listed";
}

void WriteName(const PanelEntry& entry, bool raw) {
    if (raw)
        WriteOutBytes(entry.oemName);
    else
        WriteOut(entry.name);
}

int Ls(const HostOptions& options, const Args& args) {
    ExpectArgs("ls", args, 1, 2);
    Session session(options, args[0]);
    PanelPath folder = args.size() > 1 ? SplitPanelPath(args[1]) : PanelPath{};
    for (const auto& e : session.List(folder)) PrintEntry(e, 0, options.raw);
    return 0;
}

int Tree(const HostOptions& options, const Args& args) {
    ExpectArgs("tree", args, 1, 1);
    Session session(options, args[0]);
    PanelPath top;
    size_t notListed = 0;
    PrintTree(session, top, options.raw, notListed);
    if (notListed) throw Failure(NotListed(notListed));
    return 0;
}

}  // namespace zhost
