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
void WarnInUse() { WarnMdFileInUse(); }
void WarnUnreadable() { ShowWarning("MD File", "The MD file cannot be read."); }

}  // namespace

void WarnMdFileInUse() { ShowWarning("MD File", "The MD file is in use by another program."); }

HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session) {
    HRESULT hr = session.Open(fileName);
    // The session holds nothing then.
    if (hr == STG_E_DOCFILECORRUPT) {
        WarnDamaged();
    } else if (hr == kFileBusy || hr == STG_E_LOCKVIOLATION) {
        WarnInUse();  // so that the user knows to close the other program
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

FileId IdentifyMdFile(const MDPlugin* plugin) {
    const char* base = BaseName(plugin->HostFile);
    char path[kHostPathChars];
    std::wstring wide;
    if (std::strlen(base) > kMaxBaseNameChars || !CopyText(path, plugin->OpenDir) || !AppendBackslash(path) ||
        !AppendText(path, base) || !WidenFileName(path, wide))
        return {};
    return IdentifyFile(wide.c_str());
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
    return OpenMdFile(wide.c_str(), plugin->Storage);
}
