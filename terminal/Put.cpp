// put: a text stored from a file or standard input, as a save in the editor stores it.
#include <windows.h>

#include <optional>

#include "host/Files.h"
#include "host/Text.h"
#include "terminal/Bridge.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"
#include "terminal/Leftovers.h"
#include "terminal/Reader.h"

namespace zhost {

namespace {

bool FromInput(const std::string& source) { return source.empty() || source == "-"; }

// Standard input, read once for the run: a try again (--wait) stores the same text. Under
// ./zindle the caller's standard input is asked for through the bridge, so that only a command
// that reads it takes it (and a terminal is prompted there, on the Unix side).
const std::string& StandardInput() {
    static std::optional<std::string> input;
    if (input) return *input;
    std::string bytes;
    if (HaveBridge()) {
        const std::string reply = AskBridge("input-request", "\n", "input-reply");
        if (reply != "0\n" || !host::ReadWholeFile(BridgeFile("input"), bytes))
            throw Failure("cannot read standard input");
        DeleteFileA(BridgeFile("input").c_str());
    } else if (!ReadAllInput(bytes)) {
        throw Failure("cannot read standard input");
    }
    input = std::move(bytes);
    return *input;
}

std::string ReadSource(const std::string& source) {
    if (FromInput(source)) return StandardInput();
    std::string bytes;
    std::string file = UserPath(source);
    if (host::DirectoryExists(file)) throw Failure(ShownPath(file) + " is a folder, not a text file");
    if (!host::FileExists(file)) throw Failure("no such file: " + ShownPath(file));
    if (!host::ReadWholeFile(file, bytes)) throw Failure("cannot read " + ShownPath(file));
    return bytes;
}

// Standard input is the text's only copy: a store of it that fails keeps it, as it was given,
// once for the run; a try again that stores it removes the copy.
std::string g_kept;

std::string KeptInput(const PanelPath& path, const std::string& given) {
    if (g_kept.empty()) g_kept = KeepForUser((path.empty() ? std::string("text") : host::Oem(path.back())) + ".txt", given);
    return g_kept;
}

}  // namespace

int Put(const HostOptions& options, const Args& args) {
    ExpectArgs("put", args, 2, 3);
    std::string source = args.size() > 2 ? args[2] : "";
    std::string what = FromInput(source) ? "standard input" : ShownPath(UserPath(source));
    const std::string given = ReadSource(source);
    PanelPath path = SplitPanelPath(args[1]);
    // Checked before the MD file is touched: a text that cannot be stored writes nothing.
    std::string stored = StoredText(given, options.raw, what);
    // In-process, on the core: the text is read, checked and stored as one save.
    Reader session(options, args[0]);
    if (session.ReadOnlyFile()) throw Failure(session.Shown() + " is read-only: nothing stored");
    bool changed = false;
    try {
        changed = session.StoreText(path, stored);
    } catch (const ReadOnlyText&) {
        throw;  // refused before any store is tried, and at every try
    } catch (const Failure& f) {
        if (!FromInput(source) || given.empty()) throw;
        const std::string kept = KeptInput(path, given);
        if (kept.empty()) throw;
        Failure noted(std::string(f.what()) + "; the text is kept in " + ShownPath(kept), f.status, f.mayRetry);
        noted.writerMet = f.writerMet;
        throw noted;
    }
    if (!g_kept.empty()) {
        DeleteFileA(g_kept.c_str());
        RemoveDirectoryA(host::FolderOf(g_kept).c_str());
        g_kept.clear();
    }
    WriteOut((changed ? "stored: " : "unchanged: ") + JoinPanelPath(path) + "\n");
    return 0;
}

}  // namespace zhost
