#include "shell/MdFile.h"

#include <cstring>
#include <string>

#include <windows.h>

#include "mdfile/storage/MdFileName.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/OpenPanels.h"
#include "shell/PathText.h"

namespace {

void WarnCannotOpen() { ShowWarning("MD File", "Can't open MD file."); }
void WarnDamaged() { ShowWarning("MD File", "The MD file is damaged."); }
void WarnInUse() { WarnMdFileInUse(); }
void WarnUnreadable() { ShowWarning("MD File", "The MD file cannot be read."); }
void WarnInAnotherPanel() {
    ShowWarning("MD File", "The MD file is in use by another Zindle panel.", "Close it there to open it here.");
}

}  // namespace

void WarnMdFileInUse() { ShowWarning("MD File", "The MD file is in use by another program."); }

HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session, const MDPlugin* panel) {
    HRESULT hr = session.Open(fileName);
    // The session holds nothing then.
    if (hr == STG_E_DOCFILECORRUPT) {
        WarnDamaged();
    } else if (hr == kFileBusy || hr == STG_E_LOCKVIOLATION) {
        // So that the user knows what to close.
        if (panel && AnotherPanelHolds(panel, IdentifyFile(fileName))) {
            WarnInAnotherPanel();
        } else {
            WarnInUse();
        }
    } else if (hr != S_OK) {
        WarnCannotOpen();
    }
    return hr;
}

int OpeningOutcome(MDPlugin* plugin, int result) {
    if (result == 0) return 0;
    const HRESULT hr = plugin->Storage.Outcome();
    if (hr == S_OK) return result;
    if (hr == kFileBusy) {
        WarnInUse();
    } else {
        WarnUnreadable();
    }
    // Its streams and what was read from them stand for no one state of the file.
    plugin->SubStorage = nullptr;
    plugin->EditStream = nullptr;
    plugin->Storage.Close();
    return 0;
}

bool MdFilePath(const MDPlugin* plugin, std::wstring& path) {
    const char* base = BaseName(plugin->HostFile);
    char joined[kHostPathChars];
    return std::strlen(base) <= kMaxBaseNameChars && CopyText(joined, plugin->OpenDir) && AppendBackslash(joined) &&
           AppendText(joined, base) && WidenFileName(joined, path);
}

FileId IdentifyMdFile(const MDPlugin* plugin) {
    std::wstring wide;
    if (!MdFilePath(plugin, wide)) return {};
    return IdentifyFile(wide.c_str());
}

uint64_t MdFileWriteTime(const MDPlugin* plugin) {
    std::wstring wide;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!MdFilePath(plugin, wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool MdFileMarkedReadOnly(const MDPlugin* plugin) {
    std::wstring wide;
    if (!MdFilePath(plugin, wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

HRESULT ReopenMdFile(MDPlugin* plugin) {
    // Both point into the opening that is about to end.
    plugin->SubStorage = nullptr;
    plugin->EditStream = nullptr;

    const char* base = BaseName(plugin->HostFile);
    std::wstring wide;
    // The name is relative to OpenDir: were that folder gone, it would name whatever file of
    // that name the current folder holds. A name that does not fit, or does not convert,
    // cannot be the file either: each as a failed open.
    if (!SetCurrentDirectoryA(plugin->OpenDir) || std::strlen(base) > kMaxBaseNameChars ||
        !WidenFileName(base, wide)) {
        plugin->Storage.Close();
        WarnCannotOpen();
        return STG_E_FILENOTFOUND;
    }
    return OpenMdFile(wide.c_str(), plugin->Storage, plugin);
}
