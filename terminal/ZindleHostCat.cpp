// cat: F4 on one text, the editor replaced by standard output.
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

int Cat(const HostOptions& options, const Args& args) {
    ExpectArgs("cat", args, 2, 2);
    Session session(options, args[0]);
    std::string stored = session.ReadText(SplitPanelPath(args[1]));
    session.ConfirmOneState();
    WriteOutBytes(ShownText(stored, options.raw));
    return 0;
}

}  // namespace zhost
