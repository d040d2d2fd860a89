#include "shell/MDPlugin.h"

#include <cstring>
#include <new>
#include <string>

#include <objbase.h>

#include "common/Win32Handles.h"
#include "core/Content.h"
#include "core/FolderItems.h"
#include "mdfile/listing/FolderContents.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/UniqueNames.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/MdFileName.h"
#include "mdfile/storage/MetadataText.h"
#include "mdfile/storage/NameRule.h"
#include "mdfile/storage/SaveCopy.h"
#include "shell/HostServices.h"
#include "shell/ItemTimes.h"
#include "shell/MdFile.h"
#include "shell/ModuleState.h"
#include "shell/OpenPanels.h"
#include "shell/PathText.h"

namespace {

// The folder of the plugin module, cut after its last backslash.
bool PluginFolder(char (&dir)[kHostPathChars]) {
    const char* module = g_Module.Startup.ModuleName;
    size_t n = strnlen(module, sizeof g_Module.Startup.ModuleName);
    const char* slash = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (module[i] == '\\') slash = module + i;
    }
    if (!slash) return false;
    size_t len = static_cast<size_t>(slash - module) + 1;
    if (len >= sizeof dir) return false;
    std::memcpy(dir, module, len);
    dir[len] = '\0';
    return true;
}

}  // namespace

MDPlugin* MDPlugin::Offer(const char* name) {
    if (!name || !*name) return nullptr;
    if (g_Module.Enabled == 0) return nullptr;
    if (std::strlen(name) >= kHostPathChars) return nullptr;  // would not fit the instance
    const char* base = BaseName(name);
    if (!PassesNameTest(base)) return nullptr;
    // The offer leaves the current directory as it found it: later opens go by the full path.
    CurrentDirectoryGuard keep;
    // The host does not always make the offered file's folder current (after the settings
    // dialog it is the folder of another panel's MD file, often of the same base name): a name
    // with a folder is looked for there, a bare name in the current directory.
    if (base != name && !SetCurrentDirectoryA(std::string(name, base).c_str())) return nullptr;
    // The content test: one that another program holds so that it cannot be read is said to be
    // in use (the user asked to open it, and declining it without a word would call it no MD file).
    std::wstring wide;
    if (!WidenFileName(base, wide)) return nullptr;
    const core::Result content = core::OfferedContent(wide.c_str(), HasReportExtension(base));
    if (content == core::Result::InUse) WarnMdFileInUse();
    if (content != core::Result::Ok) return nullptr;

    std::unique_ptr<MDPlugin> plugin(new (std::nothrow) MDPlugin);
    if (!plugin) return nullptr;
    char openDir[kHostPathChars];
    DWORD n = GetCurrentDirectoryA(sizeof openDir, openDir);
    if (n == 0 || n >= sizeof openDir) return nullptr;  // every later open goes through it
    if (!plugin->Place(name, openDir)) return nullptr;
    PluginFolder(plugin->pluginDir_);
    plugin->archiver_.reset(new (std::nothrow) CInfoZip(plugin->pluginDir_));
    if (!plugin->archiver_) return nullptr;

    // The libraries are loaded with the plugin's folder current; the offer's folder is current again after.
    {
        CurrentDirectoryGuard back;
        SetCurrentDirectoryA(plugin->pluginDir_);
        if (!plugin->archiver_->LoadZipLibrary()) {
            ShowWarning(kMsgPluginName, kMsgNoZipLibrary);
            return nullptr;
        }
        if (!plugin->archiver_->LoadUnzipLibrary()) {
            ShowWarning(kMsgPluginName, kMsgNoUnzipLibrary);
            return nullptr;
        }
    }
    KeepLibrariesLoaded(*plugin->archiver_);
    RegisterPanel(plugin.get());
    // What a cut save left beside the file is of no use: the file is whole without it.
    std::wstring path;
    if (MdFilePath(plugin.get(), path)) RemoveLeftoverSaveCopies(path);
    return plugin.release();
}

void MDPlugin::Close(MDPlugin* plugin) {
    if (!plugin) return;
    ForgetPanel(plugin);
    plugin->EditStream = nullptr;
    plugin->reads_.reset();
    plugin->Storage.Close();
    plugin->MetadataText.reset();
    plugin->archiver_.reset();
    delete plugin;
}

bool MDPlugin::Place(const char* hostFile, const char* openDir) {
    return CopyText(hostFile_, hostFile) && CopyText(openDir_, openDir);
}

void MDPlugin::EndCall() {
    // The reads of the next call take it again (in the state it was read in, or not at all).
    Storage.ReleaseFile();
    if (reads_) reads_->Release();
}

namespace {

// The listing of the level, on the file reopened as it is now for every folder but a category's
// (which lists from the metadata text alone): a file that does not reopen lists nothing, at
// every level, as an empty folder would pass for the file's answer. The setting is read for
// every listing, so that a change shows at the next one.
int Dispatch(MDPlugin* plugin, int level, uint32_t objectId, PluginPanelItem** items, int* count) {
    if (!core::IsFolderLevel(level)) return 0;
    if (!core::ListsFromMetadata(level) && ReopenMdFile(plugin) != S_OK) return 0;
    return core::ListFolderItems(*plugin, g_Module.ForName, level, objectId, items, count);
}

}  // namespace

int MDPlugin::ListFolder(int level, uint32_t objectId, PluginPanelItem** items, int* count) {
    *items = nullptr;
    *count = 0;
    const bool hadText = MetadataText != nullptr;
    int result = Dispatch(this, level, objectId, items, count);
    // What was listed from another metadata text is gone.
    if (folderItemsOf_ != MetadataOf) {
        folderItems_.clear();
        folderItemsOf_ = MetadataOf;
    }
    // Whole and of one state of the file, or nothing: the items, and a metadata text read for
    // them, count only when the opening says so.
    if (!core::ListsFromMetadata(level)) result = OpeningOutcome(this, result);
    if (result != 1) {
        FreeItemArray(*items);
        *items = nullptr;
        *count = 0;
        // A text read for this listing goes with it; one held from before still serves the
        // categories, which list from it alone.
        if (!hadText || level == kRootLevel) DropMetadata();
    }
    if (*count > 0) StampItemTimes(Storage, MdFileWriteTime(this), *items, *count);
    if (result == 1 && !core::ListsFromMetadata(level)) Summarize();
    // Each text item carries its number in the table, in place of its stream of this opening.
    for (int i = 0; i < *count; ++i) {
        PluginPanelItem& item = (*items)[i];
        if (item.dwFileAttributes & kFolderAttribute) continue;
        const ElementPath* path = item.UserData ? Storage.PathOf(reinterpret_cast<const IStream*>(item.UserData)) : nullptr;
        item.UserData = path ? texts_.Note(level, objectId, item.cFileName, *path, item.PackSize) : 0;
    }
    return result;
}

void MDPlugin::Summarize() {
    if (!Storage.IsOpen()) return;
    const ElementTree& tree = Storage.Elements();
    if (hasSummary_ && summaryTree_ == tree.Generation() && summaryText_ == MetadataOf && summaryForName_ == g_Module.ForName)
        return;
    summary_ = SummaryOf(tree, MetadataText.get(), MetadataSize, g_Module.ForName);
    hasSummary_ = true;
    summaryTree_ = tree.Generation();
    summaryText_ = MetadataOf;
    summaryForName_ = g_Module.ForName;
}

int MDPlugin::GetFindData(PluginPanelItem** items, int* count) {
    const int result = ListFolder(level_, objectId_, items, count);
    if (result == 1) RememberFolders(curDir_, *items, *count);
    return result;
}
