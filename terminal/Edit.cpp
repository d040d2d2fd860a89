// edit: F4 on one text with the user's editor, and the save when it closes.
#include <windows.h>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/Editor.h"
#include "terminal/Leftovers.h"
#include "terminal/Console.h"

namespace zhost {

int Edit(const HostOptions& options, const Args& args) {
    ExpectArgs("edit", args, 2, 2);
    Session session(options, args[0], Session::Use::Store);
    PanelPath path = SplitPanelPath(args[1]);
    host::Panel::EditResult edit = session.BeginEdit(path);
    if (Session::IsReadOnly(edit)) {
        session.Discard(edit);
        throw ReadOnlyText(JoinPanelPath(path));
    }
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
        throw Failure(reason + "; the edited text is kept in " + ShownPath(KeepForUser(edit)));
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
        throw Failure(std::string(f.what()) + "; the edited text is kept in " + ShownPath(KeepForUser(edit)));
    }
    // The edited file is the user's only copy of the text: its stored form is written beside it
    // and takes its place whole, or not at all.
    const std::string next = edit.file + ".stored";
    if (!host::WriteWholeFile(next, stored) ||
        !MoveFileExA(next.c_str(), edit.file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(next.c_str());
        throw Failure("cannot write " + ShownPath(next) + "; nothing stored; the edited text is kept in " +
                      ShownPath(KeepForUser(edit)));
    }
    bool changed = false;
    try {
        changed = session.FinishEdit(path, edit, original);
        if (changed) session.CheckStored(path, stored);
    } catch (const Failure& f) {
        // The user has edited: running the command again would open the editor anew.
        throw Failure(f.what(), f.status, false);
    }
    WriteOut((changed ? "stored: " : "unchanged: ") + JoinPanelPath(path) + "\n");
    return 0;
}

}  // namespace zhost
