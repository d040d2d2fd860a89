// One run of the plugin inside zindle-host: the plugin loaded as the file manager loads it, one
// MD file opened in a panel, and the moves a user makes there (Enter on folders, "..", F4 on a
// text and closing the editor). Names and paths here are UTF-8; the panel speaks OEM.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/PluginHost.h"

namespace zhost {

// A command that cannot go on: its one-line reason and the exit status.
struct Failure : std::runtime_error {
    explicit Failure(const std::string& reason, int status = 1) : std::runtime_error(reason), status(status) {}
    int status;
};

struct HostOptions {
    std::string pluginDir;                       // OEM path of the plugin folder
    std::string rootKey = "Software\\Zindle\\Host";  // the host's registry branch
    bool raw = false;                            // texts as stored bytes, names as the plugin gives them
};

// A text's place in the panel: the folder names and its own name, all UTF-8.
using PanelPath = std::vector<std::string>;
PanelPath SplitPanelPath(const std::string& joined);
std::string JoinPanelPath(const PanelPath& path);

struct PanelEntry {
    std::string name;     // UTF-8; the k-th of several items of one name is "name~k"
    std::string oemName;  // as the plugin gave it
    bool folder = false;
    unsigned size = 0;
};

// Loads the plugin; message boxes it shows are printed on standard error as "Title: line".
std::unique_ptr<host::PluginHost> LoadPlugin(const HostOptions& options);

class Session {
public:
    // Loads the plugin and opens the MD file (a Windows path, UTF-8) as Enter on it does.
    Session(const HostOptions& options, const std::string& mdFile);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The items of a folder ("" components: the top), in panel order.
    std::vector<PanelEntry> List(const PanelPath& folder);
    // Every text under the top, depth first in panel order: its path and size.
    struct TextEntry {
        PanelPath path;
        unsigned size = 0;
    };
    std::vector<TextEntry> AllTexts();
    // Folders the walks above could not list (each named on standard error as it happened).
    size_t FoldersNotListed() const { return notListed_; }

    // F4 and closing the editor without changes: the stored bytes of a text.
    std::string ReadText(const PanelPath& path);
    // F4, the text replaced, the editor closed: false when the bytes were already the text.
    // Throws when the plugin does not store it, or when it reads back otherwise.
    bool StoreText(const PanelPath& path, const std::string& bytes);

    // F4 kept open: the extracted file for an editor. Finish with FinishEdit.
    host::Panel::EditResult BeginEdit(const PanelPath& path);
    // The editor closed: stores the file when its bytes differ from `before`. Throws on failure
    // and keeps the file for the user then.
    bool FinishEdit(const PanelPath& path, host::Panel::EditResult& edit, const std::string& before);
    void Discard(host::Panel::EditResult& edit);

    host::PluginHost& Host() { return *host_; }

private:
    void GoTo(const PanelPath& folder);
    std::string Show();
    void GoTop();
    void Enter(const std::string& name);
    // The index in the current listing of the item of that (unique) name; -1 when none.
    int IndexOf(const std::string& name) const;
    host::Item FileItem(const PanelPath& path);
    void Walk(PanelPath& folder, std::vector<TextEntry>& out);

    std::unique_ptr<host::PluginHost> host_;
    std::unique_ptr<host::Panel> panel_;
    std::string mdFile_;
    PanelPath at_;         // the folder the panel shows
    bool trusted_ = true;  // false once a listing failed: ".." may then lead elsewhere
    size_t notListed_ = 0;
};

}  // namespace zhost
