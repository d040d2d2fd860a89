// Moving an instance through its folder tree and describing the panel to the host. A folder is
// found by its name among the items of the folder it is in, as the plugin lists them: the host
// hands over nothing but the name, and its own walks (find, quick view) leave the cursor
// wherever the user left it.
#include <cstring>
#include <string>

#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/UniqueNames.h"
#include "shell/HostServices.h"
#include "shell/KeyBar.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "shell/PathText.h"

namespace {

// The last name of the folder the file was opened from (the folder that holds it); a drive's
// root is its drive ("C:").
std::string HoldingFolderName(const char* openDir) {
    std::string folder = openDir;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const char* last = BaseName(folder.c_str());
    return *last ? std::string(last) : folder;
}

// " MD:<folder>\<base of the file>[\<path>] ", cut to the buffer but always ending in a blank.
template <size_t N>
void FormPanelTitle(char (&title)[N], const char* openDir, const char* hostFile, const char* curDir) {
    const size_t room = N - 2;  // the closing blank and the zero
    size_t n = 0;
    auto put = [&](const char* text) {
        while (*text && n < room) title[n++] = *text++;
    };
    put(" MD:");
    const std::string folder = HoldingFolderName(openDir);
    if (!folder.empty()) {
        put(folder.c_str());
        put("\\");
    }
    put(BaseName(hostFile));
    if (*curDir) {
        put("\\");
        put(curDir);
    }
    title[n++] = ' ';
    title[n] = '\0';
}

// A slash is taken as a backslash, as the host's own panels take it; runs of them become one and
// a trailing one goes (a lone one stays).
std::string TidyName(const char* dir) {
    std::string name;
    for (const char* p = dir; *p; ++p) {
        const char c = *p == '/' ? '\\' : *p;
        if (c == '\\' && !name.empty() && name.back() == '\\') continue;
        name += c;
    }
    if (name.size() > 1 && name.back() == '\\') name.pop_back();
    return name;
}

// The path text of the folders entered: their names joined by backslashes.
std::string PathOf(const std::vector<FolderStep>& steps) {
    std::string path;
    for (const FolderStep& step : steps) {
        if (!path.empty()) path += '\\';
        path += step.name;
    }
    return path;
}

}  // namespace

void MDPlugin::RememberFolders(const std::string& path, const PluginPanelItem* items, int count) {
    // Names follow the name setting, which may have changed since.
    if (folderItemsForName_ != g_Module.ForName) {
        folderItems_.clear();
        folderItemsForName_ = g_Module.ForName;
    }
    FolderList& folders = folderItems_[path];
    folders.entries.clear();
    folders.names.clear();
    for (int i = 0; i < count; ++i) {
        const PluginPanelItem& item = items[i];
        if (!(item.dwFileAttributes & kFolderAttribute)) continue;
        const size_t length = strnlen(item.cFileName, sizeof item.cFileName);
        folders.entries.push_back({static_cast<int>(item.UserData), item.PackSizeHigh, folders.names.size(), length});
        folders.names.append(item.cFileName, length);
    }
}

FolderLookup MDPlugin::FolderNamed(const std::vector<FolderStep>& at, const std::string& name, FolderStep& found) {
    const std::string path = PathOf(at);
    if (folderItemsForName_ != g_Module.ForName || folderItems_.find(path) == folderItems_.end()) {
        PluginPanelItem* items = nullptr;
        int count = 0;
        const int listed = at.empty() ? ListFolder(kRootLevel, 0, &items, &count)
                                      : ListFolder(at.back().level, at.back().objectId, &items, &count);
        if (listed == 1) RememberFolders(path, items, count);
        FreeItemArray(items);
        if (listed != 1) return FolderLookup::Unlisted;
    }
    const std::string key = NameKey(name.c_str());
    const FolderList& folders = folderItems_[path];
    for (const FolderList::Entry& folder : folders.entries) {
        const std::string folderName = folders.names.substr(folder.nameAt, folder.nameLength);
        if (NameKey(folderName.c_str()) != key) continue;
        found.level = folder.level;
        found.objectId = folder.objectId;
        found.name = folderName;
        return FolderLookup::Found;
    }
    return FolderLookup::Missing;
}

int MDPlugin::SetDirectory(const char* dir) {
    if (!dir) return 0;
    const std::string tidy = TidyName(dir);
    // The move is worked out on a copy: a name that is not there changes nothing.
    std::vector<FolderStep> path = entered_;
    size_t at = 0;
    if (tidy.empty() || tidy[0] == '\\') {
        path.clear();  // "\" and "" lead to the root, "\A\B" from it
        at = tidy.empty() ? 0 : 1;
    }
    while (at < tidy.size()) {
        size_t end = tidy.find('\\', at);
        if (end == std::string::npos) end = tidy.size();
        const std::string name = tidy.substr(at, end - at);
        at = end + 1;
        if (name == ".") continue;
        if (name == "..") {
            if (path.empty()) return 0;  // above the root is the host's own panel
            path.pop_back();
            continue;
        }
        FolderStep next;
        const FolderLookup found = FolderNamed(path, name, next);
        // A folder that did not list has said why; a name that is no folder there (a text's
        // name, a typing slip) would otherwise leave the panel as it was without a word.
        if (found == FolderLookup::Missing) ShowWarning(kMsgPluginName, kMsgNoSuchFolder, dir);
        if (found != FolderLookup::Found) return 0;
        path.push_back(std::move(next));
    }
    const std::string text = PathOf(path);
    if (text.size() >= sizeof curDir_) return 0;
    entered_ = std::move(path);
    level_ = entered_.empty() ? kRootLevel : entered_.back().level;
    objectId_ = entered_.empty() ? 0 : entered_.back().objectId;
    CopyText(curDir_, text.c_str());
    return 1;
}

void MDPlugin::GetOpenPluginInfo(OpenPluginInfo* info) {
    if (!info) return;
    // The instance's own: the host reads them before it calls this instance again, while the
    // other panel's stay as that panel was told.
    FormPanelTitle(panelTitle_, openDir_, hostFile_, curDir_);
    FillKeyBar(keyBar_);
    const int lines = FillInfoLines();
    // Panel modes, sort settings and shortcut data stay as the host put them. The record's full
    // size: the host reads the last three key bars only from a record that says it.
    info->StructSize = sizeof(OpenPluginInfo);
    info->Flags = OPIF_ADDDOTS;
    info->HostFile = hostFile_;
    info->CurDir = curDir_;
    info->Format = "MD";
    info->PanelTitle = panelTitle_;
    info->InfoLines = infoLines_;
    info->InfoLinesNumber = lines;
    info->DescrFiles = nullptr;
    info->DescrFilesNumber = 0;
    info->KeyBar = &keyBar_;
}
