#include "shell/MdFile.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <windows.h>

#include "mdfile/storage/MdFileName.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/OpenPanels.h"
#include "shell/PathText.h"
#include "shell/ResultMessages.h"

namespace {

// What an open of the file came to, as the core says it.
core::Result OpenResultOf(HRESULT hr) {
    if (hr == S_OK) return core::Result::Ok;
    if (hr == STG_E_DOCFILECORRUPT) return core::Result::Damaged;
    if (hr == kFileBusy || hr == STG_E_LOCKVIOLATION) return core::Result::InUse;
    return core::Result::CannotOpen;
}

}  // namespace

void WarnMdFileInUse() { WarnOf(core::Result::InUse); }

HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session, const MDPlugin* panel, bool forSaving) {
    HRESULT hr = forSaving ? session.OpenForSaving(fileName) : session.Open(fileName);
    // The session holds nothing then.
    const core::Result opened = OpenResultOf(hr);
    // So that the user knows what to close.
    if (opened == core::Result::InUse && panel && AnotherPanelHolds(panel, IdentifyFile(fileName))) {
        ShowWarning(kMsgMdFileTitle, kMsgInUseByPanel, kMsgCloseOtherPanel);
    } else {
        WarnOf(opened);
    }
    return hr;
}

int OpeningOutcome(MDPlugin* plugin, int result) {
    if (result == 0) return 0;
    const HRESULT hr = plugin->Storage.Outcome();
    if (hr == S_OK) return result;
    WarnOf(hr == kFileBusy ? core::Result::Changed : core::Result::Unreadable);
    // Its streams and what was read from them stand for no one state of the file.
    plugin->EditStream = nullptr;
    plugin->Storage.Close();
    return 0;
}

bool MdFilePath(const MDPlugin* plugin, std::wstring& path) {
    // OpenDir() is the folder the offered name names (see MDPlugin::Offer), so the base name alone
    // goes with it, whether the host offered a full path, a relative one or a bare name.
    const char* base = BaseName(plugin->HostFile());
    char joined[kHostPathChars];
    return std::strlen(base) <= kMaxBaseNameChars && CopyText(joined, plugin->OpenDir()) && AppendBackslash(joined) &&
           AppendText(joined, base) && WidenFileName(joined, path);
}

FileId IdentifyMdFile(const MDPlugin* plugin) {
    std::wstring path;
    return MdFilePath(plugin, path) ? IdentifyFile(path.c_str()) : FileId{};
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

namespace {

// By the full path: the current directory plays no part.
HRESULT Reopen(MDPlugin* plugin, bool forSaving) {
    // It points into the opening that is about to end.
    plugin->EditStream = nullptr;
    std::wstring path;
    if (!MdFilePath(plugin, path)) {
        plugin->Storage.Close();
        WarnOf(core::Result::CannotOpen);
        return STG_E_FILENOTFOUND;
    }
    return OpenMdFile(path.c_str(), plugin->Storage, plugin, forSaving);
}

}  // namespace

HRESULT ReopenMdFile(MDPlugin* plugin) { return Reopen(plugin, false); }

HRESULT ReopenMdFileForSaving(MDPlugin* plugin) { return Reopen(plugin, true); }
