// One MD file read for a command (ls, tree, cat, grep, export, textconv, diff, and the reads of
// put, edit and import) on the core in-process: opened once as the plugin takes it, each folder
// listed once, each text read into memory, and stores made through the core's save. Paths and
// names are UTF-8; every reason and exit status is told from the core's results.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Reading.h"
#include "core/Search.h"
#include "terminal/Failure.h"
#include "terminal/Options.h"
#include "terminal/PanelPath.h"

namespace zhost {

class Reader {
public:
    using TextEntry = zhost::TextEntry;
    // A folder, a missing file, a file in use and a file the plugin does not take fail here, each
    // with its reason and status; so does a file whose top does not list.
    // Sizes::Untold: the listings tell no text's length (its size is 0), for a command that
    // reads every text and shows no size; each text is then inflated once, not twice.
    enum class Sizes { Told, Untold };
    Reader(const HostOptions& options, const std::string& mdFile, Sizes sizes = Sizes::Told);

    // The items of a folder ("" components: the top), in panel order; the texts of the whole
    // file, or of those under a path (a text's own path: that text).
    std::vector<PanelEntry> List(const PanelPath& folder);
    std::vector<TextEntry> AllTexts();
    std::vector<TextEntry> TextsUnder(const PanelPath& path);
    void Walk(PanelPath& folder, const std::function<void(const PanelEntry&, const PanelPath&)>& visit);
    size_t FoldersNotListed() const { return notListed_; }
    // The end of a walk (and of its reads): everything read must be of one state of the file.
    // Throws the in-use failure (status 3) when it is not. Called before anything is printed.
    void ConfirmOneState();
    // The text's bytes as F5 writes them.
    std::string ReadText(const PanelPath& path);
    const std::string& Shown() const { return shown_; }
    // For a search on the core (core/Search.h): the opening, the scope of a folder reached as
    // List reaches it, and a failure of the pass told as Walk and ReadText tell theirs.
    core::Reading& Core() { return reading_; }
    core::SearchScope ScopeOf(const PanelPath& folder);
    void NotListed(core::Result why, const PanelPath& folder);
    Failure NotRead(core::Result why, const PanelPath& text);
    // A layout or the metadata text: the plugin takes no save into it.
    bool IsReadOnlyText(const PanelPath& path);
    // The text's name as the panel gives it (OEM): the name of the file F4 writes it into.
    const std::string& FileNameOf(const PanelPath& path);
    // The file is marked read-only: the plugin takes no save into it.
    bool ReadOnlyFile() const;
    // Lets go of the file until the next read or store (another program may store meanwhile).
    void Release() { reading_.Release(); }
    // The texts (path, bytes as F4's file holds them) stored as one save: every one of them or
    // none, then read back from the file as the next F4 reads them. Throws with the reason and
    // status of the core's refusal; WriterMet when another writer stored into the file since it
    // was read.
    void Store(const std::vector<std::pair<PanelPath, std::string>>& texts);
    // Store's two steps: the save (nothing stored when it throws), and the read-back (the texts
    // are stored when it throws).
    void Save(const std::vector<std::pair<PanelPath, std::string>>& texts);
    void CheckStored(const std::vector<std::pair<PanelPath, std::string>>& texts);
    // One text so: false when the bytes were already the text; ReadOnlyText for a text the
    // plugin takes no save into.
    bool StoreText(const PanelPath& path, const std::string& bytes);

private:
    struct Listed {
        PanelEntry entry;
        core::Item item;
    };
    static std::vector<Listed> Made(std::vector<core::Item> items);
    const std::vector<Listed>& Folder(const PanelPath& folder);
    // The item of that name in the folder (its index in the listing); -1 when none. Throws when
    // several items carry it.
    int IndexOf(const std::vector<Listed>& listing, const PanelPath& folder, const std::string& name) const;
    // The text at the path; throws when there is none, or it is a folder.
    const Listed& Text(const PanelPath& path);
    const core::Item& TextItem(const PanelPath& path) { return Text(path).item; }
    Failure ListingFailure(core::Result result, const std::string& what) const;
    void WalkTexts(PanelPath& folder, std::vector<TextEntry>& out);

    HostOptions options_;
    std::string typed_;  // the MD file as the user named it
    core::Reading reading_;
    std::string file_;   // OEM, full
    std::string shown_;  // as the user named it
    std::map<PanelPath, std::vector<Listed>> listed_;
    size_t notListed_ = 0;
};

}  // namespace zhost
