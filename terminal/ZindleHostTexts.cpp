// cat, put and edit: F4 on one text, with the editor replaced by the terminal or the user's editor.
#include <windows.h>

#include "host/HostFiles.h"
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostEditor.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";

std::string ReadSource(const std::string& source) {
    std::string bytes;
    if (source.empty() || source == "-") {
        if (!ReadAllInput(bytes)) throw Failure("cannot read standard input");
        return bytes;
    }
    std::string oem, why;
    if (!FileName(source, oem, &why)) throw Failure(why);
    if (!host::ReadWholeFile(oem, bytes)) throw Failure("cannot read " + ShownPath(oem));
    return bytes;
}

}  // namespace

std::string ShownText(const std::string& stored, bool raw) {
    if (raw) return stored;
    std::string shown, why;
    if (!Recode(stored, kMdCodePage, TerminalCodePage(), shown, &why))
        throw Failure("the stored text cannot be shown here (" + why + "); --raw gives its bytes");
    return shown;
}

std::string StoredText(const std::string& typed, bool raw, const std::string& what) {
    if (raw) return typed;
    unsigned from = TerminalCodePage();
    std::string text = typed;
    // Editors on Windows like to start UTF-8 files with a byte order mark; the stored text has none.
    if (from == kUtf8CodePage && text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) text.erase(0, kUtf8Bom.size());
    std::string stored, why;
    if (!Recode(text, from, kMdCodePage, stored, &why)) throw Failure("nothing written: " + what + ": " + why);
    return stored;
}

int Cat(const HostOptions& options, const Args& args) {
    ExpectArgs("cat", args, 2, 2);
    Session session(options, args[0]);
    std::string stored = session.ReadText(SplitPanelPath(args[1]));
    WriteOutBytes(ShownText(stored, options.raw));
    return 0;
}

int Put(const HostOptions& options, const Args& args) {
    ExpectArgs("put", args, 2, 3);
    std::string source = args.size() > 2 ? args[2] : "";
    std::string what = source.empty() || source == "-" ? "standard input" : source;
    // Checked before the MD file is touched: a text that cannot be stored writes nothing.
    std::string stored = StoredText(ReadSource(source), options.raw, what);
    Session session(options, args[0]);
    PanelPath path = SplitPanelPath(args[1]);
    bool changed = session.StoreText(path, stored);
    WriteOut((changed ? "stored: " : "unchanged: ") + JoinPanelPath(path) + "\n");
    return 0;
}

int Edit(const HostOptions& options, const Args& args) {
    ExpectArgs("edit", args, 2, 2);
    Session session(options, args[0]);
    PanelPath path = SplitPanelPath(args[1]);
    host::Panel::EditResult edit = session.BeginEdit(path);
    std::string original;
    if (!host::ReadWholeFile(edit.file, original)) {
        session.Discard(edit);
        throw Failure("cannot read the text extracted for " + JoinPanelPath(path));
    }
    // The editor gets the text in the terminal's encoding, and it goes back in the file's.
    std::string shown;
    try {
        shown = ShownText(original, options.raw);
    } catch (...) {
        session.Discard(edit);
        throw;
    }
    if (shown != original && !host::WriteWholeFile(edit.file, shown)) {
        session.Discard(edit);
        throw Failure("cannot prepare " + ShownPath(edit.file) + " for the editor");
    }
    int status = 0;
    try {
        status = RunEditor(edit.file);
    } catch (...) {
        session.Discard(edit);
        throw;
    }
    std::string edited;
    if (!host::ReadWholeFile(edit.file, edited)) throw Failure("cannot read the edited text " + ShownPath(edit.file));
    if (status != 0) {
        std::string reason = "the editor ended with status " + std::to_string(status) + "; nothing stored";
        if (edited == shown) {
            session.Discard(edit);
            throw Failure(reason);
        }
        throw Failure(reason + "; the edited text is kept in " + ShownPath(edit.file));
    }
    if (edited == shown) {
        session.Discard(edit);
        WriteOut("unchanged: " + JoinPanelPath(path) + "\n");
        return 0;
    }
    std::string stored;
    try {
        stored = StoredText(edited, options.raw, ShownPath(edit.file));
    } catch (const Failure& f) {
        throw Failure(std::string(f.what()) + "; the edited text is kept in " + ShownPath(edit.file));
    }
    if (!host::WriteWholeFile(edit.file, stored))
        throw Failure("cannot write " + ShownPath(edit.file) + "; nothing stored");
    bool changed = session.FinishEdit(path, edit, original);
    if (changed && session.ReadText(path) != stored)
        throw Failure("the text stored for " + JoinPanelPath(path) + " reads back otherwise");
    WriteOut((changed ? "stored: " : "unchanged: ") + JoinPanelPath(path) + "\n");
    return 0;
}

}  // namespace zhost
