#include "shell/MDPlugin.h"

#include <cstring>
#include <new>
#include <string>

#include <objbase.h>

#include "common/Win32Handles.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/UniqueNames.h"
#include "mdfile/storage/MdFileName.h"
#include "mdfile/storage/MetadataText.h"
#include "shell/HostServices.h"
#include "shell/ItemTimes.h"
#include "shell/MdFile.h"
#include "shell/ModuleState.h"
#include "shell/OpenPanels.h"
#include "shell/PathText.h"
#include "transfer/SaveCopy.h"

namespace {

// Only the two characters after the base name's first "." count: "M" and "D" in any case.
bool PassesNameTest(const char* baseName) {
    const char* dot = std::strchr(baseName, '.');
    if (!dot) return true;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return dot[1] != '\0' && upper(dot[1]) == 'M' && upper(dot[2]) == 'D';
}

// The content test: a compound file of that base name in the current directory, unless its
// directory shows it holds no metadata stream (another program's document).
bool IsCompoundFile(const char* baseName) {
    std::wstring wide;
    if (!WidenFileName(baseName, wide)) return false;
    return StgIsStorageFile(wide.c_str()) == S_OK && MayHoldMetadata(wide.c_str());
}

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

MDPlugin* OfferFile(const char* name) {
    if (!name || !*name) return nullptr;
    if (g_Module.Enabled == 0) return nullptr;
    if (std::strlen(name) >= kHostPathChars) return nullptr;  // would not fit HostFile
    const char* base = BaseName(name);
    if (!PassesNameTest(base)) return nullptr;
    // The offer leaves the current directory as it found it: later opens go by the full path.
    CurrentDirectoryGuard keep;
    // The host does not always make the offered file's folder current (after the settings
    // dialog it is the folder of another panel's MD file, often of the same base name): a name
    // with a folder is looked for there, a bare name in the current directory.
    if (base != name && !SetCurrentDirectoryA(std::string(name, base).c_str())) return nullptr;
    if (!IsCompoundFile(base)) return nullptr;

    std::unique_ptr<MDPlugin> plugin(new (std::nothrow) MDPlugin);
    if (!plugin) return nullptr;
    CopyText(plugin->HostFile, name);
    DWORD n = GetCurrentDirectoryA(sizeof plugin->OpenDir, plugin->OpenDir);
    if (n == 0 || n >= sizeof plugin->OpenDir) return nullptr;  // every later open goes through it
    PluginFolder(plugin->PluginDir);
    plugin->Archiver.reset(new (std::nothrow) CInfoZip(plugin->PluginDir));
    if (!plugin->Archiver) return nullptr;

    // The libraries are loaded with the plugin's folder current; OpenDir is current again after.
    {
        CurrentDirectoryGuard back;
        SetCurrentDirectoryA(plugin->PluginDir);
        if (!plugin->Archiver->LoadZipLibrary()) {
            ShowWarning("Zindle", "Can't open ZIPDLL.LIB.");
            return nullptr;
        }
        if (!plugin->Archiver->LoadUnzipLibrary()) {
            ShowWarning("Zindle", "Can't open UNZDLL.LIB.");
            return nullptr;
        }
    }
    KeepLibrariesLoaded(*plugin->Archiver);
    RegisterPanel(plugin.get());
    // What a cut save left beside the file is of no use: the file is whole without it.
    std::wstring path;
    if (MdFilePath(plugin.get(), path)) RemoveLeftoverSaveCopies(path);
    return plugin.release();
}

void CloseInstance(MDPlugin* plugin) {
    if (!plugin) return;
    ForgetPanel(plugin);
    plugin->EditStream = nullptr;
    plugin->Storage.Close();
    plugin->MetadataText.reset();
    plugin->Archiver.reset();
    delete plugin;
}

namespace {

bool IsObjectLevel(int level) { return level >= 10 && level <= 17; }

int Dispatch(MDPlugin* plugin, int level, uint32_t objectId, PluginPanelItem** items, int* count) {
    // A category lists from the metadata text alone; the setting is read for every listing, so
    // that a change shows at the next one.
    if (level >= 2 && level <= 9) return ListCategory(*plugin, g_Module.ForName, items, count, level);
    const bool known =
        level == kRootLevel || IsObjectLevel(level) || level == kAccountingLevel || level == kAccountingListLevel ||
        level == kOtherTextsLevel;
    if (!known) return 0;

    // Every other folder reads the file as it is now, and its metadata text once it has changed.
    if (ReopenMdFile(plugin) != S_OK) return IsObjectLevel(level) ? ObjectListingWhenFileFails(level) : 0;
    if (level == kRootLevel) return ListRoot(*plugin, items, count);
    if (IsObjectLevel(level)) return ListObject(*plugin, items, count, level, objectId);
    if (level == kAccountingLevel) return ListAccounting(*plugin, items, count);
    if (level == kAccountingListLevel) return ListAccountingList(*plugin, items, count, objectId);
    return ListOtherTexts(*plugin, items, count);
}

}  // namespace

bool MDPlugin::ListedAs(const IStream* stream, int level, uint32_t objectId, const char* name) const {
    if (ListedTextsOpening == 0 || ListedTextsOpening != Storage.Opening()) return false;
    const auto it = ListedTexts.find(stream);
    return it != ListedTexts.end() && it->second.level == level && it->second.objectId == objectId &&
           it->second.name == name;
}

int MDPlugin::ListFolder(int level, uint32_t objectId, PluginPanelItem** items, int* count) {
    *items = nullptr;
    *count = 0;
    const int result = Dispatch(this, level, objectId, items, count);
    // What was listed from another metadata text is gone.
    if (FolderItemsOf != MetadataOf) {
        FolderItems.clear();
        FolderItemsOf = MetadataOf;
    }
    MakeNamesUnique(*items, *count);
    ShowTextLengths(*items, *count);
    if (*count > 0) StampItemTimes(Storage, MdFileWriteTime(this), *items, *count);
    // Every text of this listing, as the host will name it.
    if (ListedTextsOpening != Storage.Opening()) {
        ListedTexts.clear();
        ListedTextsOpening = Storage.Opening();
    }
    for (int i = 0; i < *count; ++i) {
        const PluginPanelItem& item = (*items)[i];
        if ((item.dwFileAttributes & kFolderAttribute) || item.UserData == 0) continue;
        ListedTexts[reinterpret_cast<const IStream*>(item.UserData)] = {level, objectId, item.cFileName};
    }
    return result;
}

int MDPlugin::GetFindData(PluginPanelItem** items, int* count) {
    const int result = ListFolder(Level, ObjectId, items, count);
    if (result == 1) RememberFolders(CurDir, *items, *count);
    return result;
}
