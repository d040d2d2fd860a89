// put: a text stored from a file or standard input, as a save in the editor stores it.
#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

std::string ReadSource(const std::string& source) {
    std::string bytes;
    if (source.empty() || source == "-") {
        if (!ReadAllInput(bytes)) throw Failure("cannot read standard input");
        return bytes;
    }
    std::string file = UserPath(source);
    if (host::DirectoryExists(file)) throw Failure(ShownPath(file) + " is a folder, not a text file");
    if (!host::FileExists(file)) throw Failure("no such file: " + ShownPath(file));
    if (!host::ReadWholeFile(file, bytes)) throw Failure("cannot read " + ShownPath(file));
    return bytes;
}

}  // namespace

int Put(const HostOptions& options, const Args& args) {
    ExpectArgs("put", args, 2, 3);
    std::string source = args.size() > 2 ? args[2] : "";
    std::string what = source.empty() || source == "-" ? "standard input" : ShownPath(UserPath(source));
    // Checked before the MD file is touched: a text that cannot be stored writes nothing.
    std::string stored = StoredText(ReadSource(source), options.raw, what);
    Session session(options, args[0], Session::Use::Store);
    PanelPath path = SplitPanelPath(args[1]);
    bool changed = session.StoreText(path, stored);
    WriteOut((changed ? "stored: " : "unchanged: ") + JoinPanelPath(path) + "\n");
    return 0;
}

}  // namespace zhost
