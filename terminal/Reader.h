// One MD file read for a reading command (ls, tree, cat, grep, export, textconv, diff) on the
// core in-process: opened once as the plugin takes it, each folder listed once, each text read
// into memory. Paths and names are UTF-8, as for Session; failures are Session's, with the same
// reasons and statuses, told from the core's results.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Reading.h"
#include "terminal/FileState.h"
#include "terminal/Session.h"

namespace zhost {

class Reader {
public:
    using TextEntry = Session::TextEntry;
    // A folder, a missing file, a file in use and a file the plugin does not take fail here, with
    // the reasons a Session gives; so does a file whose top does not list.
    // Sizes::Untold: the listings tell no text's length (its size is 0), for a command that
    // reads every text and shows no size; each text is then inflated once, not twice.
    enum class Sizes { Told, Untold };
    Reader(const HostOptions& options, const std::string& mdFile, Sizes sizes = Sizes::Told);

    // As Session's calls of the same names.
    std::vector<PanelEntry> List(const PanelPath& folder);
    std::vector<TextEntry> AllTexts();
    std::vector<TextEntry> TextsUnder(const PanelPath& path);
    void Walk(PanelPath& folder, const std::function<void(const PanelEntry&, const PanelPath&)>& visit);
    size_t FoldersNotListed() const { return notListed_; }
    void ConfirmOneState();
    // Lets go of the file until the next read: another reading of it can be made meanwhile.
    void Release() { reading_.Release(); }
    // The text's bytes as F5 writes them.
    std::string ReadText(const PanelPath& path);
    const std::string& Shown() const { return shown_; }
    // A layout or the metadata text: the plugin takes no save into it.
    bool IsReadOnlyText(const PanelPath& path);
    // The texts (path, bytes as F4's file holds them) stored as one save: every one of them or
    // none, then read back from the file as the next F4 reads them. Throws with the reasons and
    // statuses a Session's stores give; WriterMet when another writer stored into the file since
    // it was read.
    void Store(const std::vector<std::pair<PanelPath, std::string>>& texts);
    // As Session's: false when the bytes were already the text; ReadOnlyText for a text the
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
    const core::Item& TextItem(const PanelPath& path);
    Failure ListingFailure(core::Result result, const std::string& what) const;
    void WalkTexts(PanelPath& folder, std::vector<TextEntry>& out);

    HostOptions options_;
    std::string typed_;  // the MD file as the user named it
    core::Reading reading_;
    std::string file_;   // OEM, full
    std::string shown_;  // as the user named it
    FileState began_;
    std::map<PanelPath, std::vector<Listed>> listed_;
    size_t notListed_ = 0;
};

}  // namespace zhost
