// The file is read through the Win32 file functions; the check itself looks only at the header,
// the allocation tables and the directory.
#include "mdfile/storage/CompoundCheckFile.h"

#include <windows.h>

#include "common/OpenFileInfo.h"
#include "common/Win32Handles.h"
#include "mdfile/storage/FileByteSource.h"

namespace {

// A Win32 failure as the storage functions report the same failure.
HRESULT OpenFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return MAKE_SCODE(SEVERITY_ERROR, FACILITY_STORAGE, error);
        default:
            return error == ERROR_SUCCESS ? STG_E_READFAULT : HRESULT_FROM_WIN32(error);
    }
}

}  // namespace

namespace {

// A file written this recently may be written again within the same tick of the clock that
// stamps write times: its state is not taken as known.
constexpr uint64_t kSettledTicks = 2ull * 10000000ull;  // 2 s in 100 ns units

uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool Settled(const FILETIME& written) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now) >= Ticks(written) && Ticks(now) - Ticks(written) >= kSettledTicks;
}

}  // namespace

HRESULT CheckCompoundFileOnDisk(const wchar_t* fileName, FileState& passed, CompoundElements* elements,
                                bool* read, FileState* seen, const std::function<bool(const FileState&)>& known,
                                CompoundLayout* layout, FileHandle* keep) {
    if (read) *read = false;
    if (seen) *seen = FileState{};
    FileState last = passed;
    passed = FileState{};
    if (!fileName || !*fileName) return STG_E_INVALIDNAME;
    // Shared for reading and for deleting (a save replaces the file whole): the check, and the
    // reads of one call through its handle, stand in the way of no reader and of no save that
    // replaces the file. Writing is not shared: a file another program holds for writing is in
    // use, and no write can change the bytes under a call's reads.
    FileHandle file(CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return OpenFailure(GetLastError());
    passed = last;
    const HRESULT hr = CheckCompoundFileAt(file.Get(), fileName, passed, elements, read, seen, known, layout);
    if (hr == S_OK && keep) *keep = std::move(file);
    return hr;
}

HRESULT CheckCompoundFileAt(HANDLE file, const wchar_t* fileName, FileState& passed, CompoundElements* elements,
                            bool* read, FileState* seen, const std::function<bool(const FileState&)>& known,
                            CompoundLayout* layout) {
    if (read) *read = false;
    if (seen) *seen = FileState{};
    FileState last = passed;
    passed = FileState{};
    const FileState now = StateOfOpenFile(file, fileName);
    if (!now.valid) return OpenFailure(GetLastError());
    if (seen) *seen = now;
    if (SameFileState(now, last) || (known && Settled(now.written) && known(now))) {
        passed = now;
        return S_OK;
    }
    FileByteSource source(file, now.size);
    if (read) *read = true;
    switch (CheckCompoundFile(source, elements, layout)) {
        case CompoundFault::None:
            if (Settled(now.written)) passed = now;
            return S_OK;
        case CompoundFault::ReadFailed: return OpenFailure(GetLastError());
        // No compound file at all: what the open would say of it.
        case CompoundFault::TooShort:
        case CompoundFault::BadSignature: return STG_E_FILEALREADYEXISTS;
        default: return STG_E_DOCFILECORRUPT;
    }
}
