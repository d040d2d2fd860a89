#include "common/FileState.h"

#include "common/OpenFileInfo.h"
#include "common/Win32Handles.h"

bool SameFile(const FileState& a, const FileState& b) {
    return a.valid && b.valid && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool SameFileState(const FileState& a, const FileState& b) {
    return SameFile(a, b) && a.size == b.size && CompareFileTime(&a.written, &b.written) == 0;
}

FileState StateOfOpenFile(HANDLE file, const wchar_t* name) {
    FileState state;
    BY_HANDLE_FILE_INFORMATION info;
    if (!QueryOpenFile(file, name, info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return state;
    state.valid = true;
    state.volume = info.dwVolumeSerialNumber;
    state.indexHigh = info.nFileIndexHigh;
    state.indexLow = info.nFileIndexLow;
    state.written = info.ftLastWriteTime;
    state.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return state;
}

FileState FileStateOf(const wchar_t* fileName) {
    if (!fileName || !*fileName) return FileState{};
    FileHandle h(CreateFileW(fileName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h.Valid() ? StateOfOpenFile(h.Get(), fileName) : FileState{};
}
