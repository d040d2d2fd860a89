// tree: every folder below the top (or below a folder) as the user walks them. A folder that
// cannot be listed is named and the walk goes on; the status then says so.
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostListing.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

void PrintTree(Session& session, PanelPath& folder, size_t depth, const HostOptions& options, size_t& notListed) {
    std::vector<PanelEntry> entries;
    try {
        entries = session.List(folder);
    } catch (const Failure& f) {
        if (f.status == kStatusInUse) throw;
        WriteErr(std::string("zindle: ") + f.what() + "\n");
        ++notListed;
        return;
    }
    for (const auto& e : entries) {
        PrintItem(e, folder, depth, options);
        if (!e.folder) continue;
        folder.push_back(e.name);
        PrintTree(session, folder, depth + 1, options, notListed);
        folder.pop_back();
    }
}

}  // namespace

int Tree(const HostOptions& options, const Args& args) {
    ExpectArgs("tree", args, 1, 2);
    Session session(options, args[0]);
    PanelPath top = args.size() > 1 ? SplitPanelPath(args[1]) : PanelPath{};
    // A folder asked for by name must list; below it the walk goes on past those that do not.
    session.List(top);
    size_t notListed = 0;
    PrintTree(session, top, 0, options, notListed);  // held until the command ends
    session.ConfirmOneState();
    if (notListed) throw Failure(NotListed(notListed));
    return 0;
}

}  // namespace zhost
