// edit: one text handed to the user's editor in a file of its own and stored when it changed, on
// the core in-process: read once, the MD file let go while the editor is open, then stored
// through the core's save, which refuses when the file changed meanwhile.
#include <windows.h>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"
#include "terminal/Editor.h"
#include "terminal/Leftovers.h"
#include "terminal/Reader.h"

namespace zhost {

namespace {

// The editor's file, named as the text is, in a fresh folder of the temporary folder
// (zindle-get-<process>-..., which a later run removes once this one has ended): removed with
// its folder, unless it is kept for the user.
class EditFile {
public:
    explicit EditFile(const std::string& name) {
        folder_ = host::MakeTempFolder("zindle-get");
        if (folder_.empty()) throw Failure("cannot make a temporary folder");
        path_ = host::JoinPath(folder_, name);
    }
    ~EditFile() {
        if (!kept_) host::RemoveTree(folder_);
    }
    EditFile(const EditFile&) = delete;
    EditFile& operator=(const EditFile&) = delete;
    const std::string& Path() const { return path_; }
    // The edited text is the user's only copy: moved where the user finds it. Its path now.
    std::string Keep() {
        if (!kept_) path_ = KeepEditedFile(folder_, path_);
        kept_ = true;
        return path_;
    }

private:
    std::string folder_, path_;
    bool kept_ = false;
};

// A store that did not go through, said for an edit: another writer's store since the text was
// read is a refusal (status 1), as the editor's save refuses it, for the text may have changed
// under the edit; running the command again would open the editor anew.
Failure Refused(const Failure& f, const std::string& shown, EditFile& file) {
    const std::string reason =
        f.writerMet ? shown + " was changed, replaced or deleted since the text was extracted: nothing stored" : f.what();
    return Failure(reason + "; the text is kept in " + ShownPath(file.Keep()), f.writerMet ? kStatusFailed : f.status,
                   false);
}

}  // namespace

int Edit(const HostOptions& options, const Args& args) {
    ExpectArgs("edit", args, 2, 2);
    Reader session(options, args[0]);
    if (session.ReadOnlyFile()) throw Failure(session.Shown() + " is read-only: nothing stored");
    const PanelPath path = SplitPanelPath(args[1]);
    if (session.IsReadOnlyText(path)) throw ReadOnlyText(JoinPanelPath(path));
    const std::string original = session.ReadText(path);
    // The editor gets the text in the terminal's encoding, and it goes back in the file's.
    const std::string shown = ShownText(original, options.raw);
    EditFile file(session.FileNameOf(path));
    if (!host::WriteWholeFile(file.Path(), shown))
        throw Failure("cannot prepare " + ShownPath(file.Path()) + " for the editor");
    // Nothing holds the MD file while the user edits: others read and store meanwhile.
    session.Release();
    const int status = RunEditor(file.Path());
    std::string edited;
    if (!host::ReadWholeFile(file.Path(), edited)) throw Failure("cannot read the edited text " + ShownPath(file.Path()));
    if (status != 0) {
        std::string reason = "the editor ended with status " + std::to_string(status) + "; nothing stored";
        if (edited == shown) throw Failure(reason);
        throw Failure(reason + "; the edited text is kept in " + ShownPath(file.Keep()));
    }
    std::string stored;
    if (edited != shown) {
        try {
            stored = StoredText(edited, options.raw, ShownPath(file.Path()));
        } catch (const Failure& f) {
            throw Failure(std::string(f.what()) + "; the edited text is kept in " + ShownPath(file.Keep()));
        }
    }
    // Line ends alone (an editor that writes LF) leave the stored text as it was.
    if (edited == shown || stored == original) {
        WriteOut("unchanged: " + JoinPanelPath(path) + "\n");
        return 0;
    }
    try {
        session.Save({{path, stored}});
    } catch (const Failure& f) {
        throw Refused(f, session.Shown(), file);
    }
    try {
        session.CheckStored({{path, stored}});
    } catch (const Failure& f) {
        throw Failure(f.what(), f.status, false);
    }
    WriteOut("stored: " + JoinPanelPath(path) + "\n");
    return 0;
}

}  // namespace zhost
