#include "common/FolderIdentity.h"

#include <windows.h>

#include "common/OpenFileInfo.h"
#include "common/Win32Handles.h"

FolderIdentity IdentifyFolder(const char* path) {
    FolderIdentity id;
    if (!path || !*path) return id;
    // A folder opens only with backup semantics; no access is asked for, so nothing is locked.
    FileHandle folder(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.Valid()) return id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!QueryOpenFile(folder.Get(), path, info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return id;
    id.known = true;
    id.volume = info.dwVolumeSerialNumber;
    id.indexHigh = info.nFileIndexHigh;
    id.indexLow = info.nFileIndexLow;
    return id;
}

FolderIdentity IdentifyFolderOf(const char* filePath) {
    if (!filePath || !*filePath) return {};
    char full[MAX_PATH + 1];
    char* base = nullptr;
    DWORD n = GetFullPathNameA(filePath, sizeof full, full, &base);
    if (n == 0 || n >= sizeof full || !base || base == full) return {};
    *base = '\0';  // the folder, with its final backslash
    return IdentifyFolder(full);
}
