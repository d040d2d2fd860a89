#include "shell/MdFile.h"

#include <cstring>
#include <string>

#include <windows.h>

#include "mdfile/storage/MdFileName.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/PathText.h"

namespace {

void WarnCannotOpen() { ShowWarning("MD File", "Can't open MD file."); }
void WarnDamaged() { ShowWarning("MD File", "The MD file is damaged."); }
void WarnInUse() { ShowWarning("MD File", "The MD file is in use by another program."); }

}  // namespace

HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session, bool forSaving) {
    HRESULT hr = forSaving ? session.OpenForSaving(fileName) : session.Open(fileName);
    // The session holds nothing then.
    if (hr == STG_E_DOCFILECORRUPT) {
        WarnDamaged();
    } else if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION) {
        WarnInUse();  // so that the user knows to close the other program
    } else if (hr != S_OK) {
        WarnCannotOpen();
    }
    return hr;
}

namespace {

// "C:\..." or "\\server\...": a path that names the same file whatever folder is current.
bool IsFullPath(const char* path) {
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    return drive || (path[0] == '\\' && path[1] == '\\');
}

HRESULT Reopen(MDPlugin* plugin, bool forSaving) {
    // It points into the opening that is about to end.
    plugin->EditStream = nullptr;
    std::wstring path;
    if (!MdFilePath(plugin, path)) {
        plugin->Storage.Close();
        WarnCannotOpen();
        return STG_E_FILENOTFOUND;
    }
    return OpenMdFile(path.c_str(), plugin->Storage, forSaving);
}

}  // namespace

bool MdFilePath(const MDPlugin* plugin, std::wstring& path) {
    if (std::strlen(BaseName(plugin->HostFile)) > kMaxBaseNameChars) return false;
    if (IsFullPath(plugin->HostFile)) return WidenFileName(plugin->HostFile, path);
    char joined[kHostPathChars];
    return JoinPath(joined, plugin->OpenDir, plugin->HostFile) && WidenFileName(joined, path);
}

FileId IdentifyMdFile(const MDPlugin* plugin) {
    std::wstring path;
    return MdFilePath(plugin, path) ? IdentifyFile(path.c_str()) : FileId{};
}

HRESULT ReopenMdFile(MDPlugin* plugin) { return Reopen(plugin, false); }

HRESULT ReopenMdFileForSaving(MDPlugin* plugin) { return Reopen(plugin, true); }
