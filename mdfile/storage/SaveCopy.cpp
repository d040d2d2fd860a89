#include "mdfile/storage/SaveCopy.h"

#include <cstring>
#include <vector>

#include <windows.h>
#include <ole2.h>

#include "common/ComPtr.h"
#include "common/OpenFileInfo.h"
#include "mdfile/storage/EntryTimes.h"
#include "mdfile/storage/FileLockBytes.h"
#include "mdfile/storage/StreamText.h"

namespace {

// A copy is "<file's name>~zindle<8 hex digits>.tmp" in the file's folder.
const wchar_t kMark[] = L"~zindle";
const wchar_t kEnd[] = L".tmp";
constexpr size_t kHexDigits = 8;
constexpr DWORD kChunk = 1u << 20;  // the most one read or write call moves
// The platform's storage on the copy, in direct mode: only what the changes touch is written.
constexpr DWORD kElementMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

std::wstring FolderPart(const std::wstring& file) {
    const size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}
std::wstring NamePart(const std::wstring& file) {
    const size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? file : file.substr(slash + 1);
}

bool IsOurCopyOf(const std::wstring& copyName, const std::wstring& fileName) {
    const size_t mark = sizeof kMark / sizeof kMark[0] - 1, end = sizeof kEnd / sizeof kEnd[0] - 1;
    if (copyName.size() != fileName.size() + mark + kHexDigits + end) return false;
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, copyName.c_str(), static_cast<int>(fileName.size()),
                       fileName.c_str(), static_cast<int>(fileName.size())) != CSTR_EQUAL)
        return false;
    const wchar_t* rest = copyName.c_str() + fileName.size();
    if (_wcsnicmp(rest, kMark, mark) != 0) return false;
    for (size_t i = 0; i < kHexDigits; ++i) {
        const wchar_t c = rest[mark + i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'))) return false;
    }
    return _wcsicmp(rest + mark + kHexDigits, kEnd) == 0;
}

std::wstring CopyName(const std::wstring& file, unsigned attempt) {
    static volatile LONG counter = 0;
    const DWORD mix = (GetCurrentProcessId() * 2654435761u) ^ GetTickCount() ^
                      (static_cast<DWORD>(InterlockedIncrement(&counter)) * 0x9E3779B9u) ^ attempt;
    wchar_t hex[kHexDigits + 1];
    static const wchar_t digits[] = L"0123456789ABCDEF";
    for (size_t i = 0; i < kHexDigits; ++i) hex[i] = digits[(mix >> (28 - 4 * i)) & 0xF];
    hex[kHexDigits] = L'\0';
    return file + kMark + hex + kEnd;
}

bool NoRoom(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// The file's bytes through its handle, read and written at offsets, for the entries' times.
class HandleBytes : public EntryBytes {
public:
    HandleBytes(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, uint8_t* out, size_t n) override {
        for (size_t done = 0; done < n;) {
            OVERLAPPED at = Where(offset + done);
            DWORD got = 0;
            const DWORD want = n - done < kChunk ? static_cast<DWORD>(n - done) : kChunk;
            if (!ReadFile(file_, out + done, want, &got, &at) || got == 0) return false;
            done += got;
        }
        return true;
    }
    bool Write(uint64_t offset, const uint8_t* in, size_t n) override {
        OVERLAPPED at = Where(offset);
        DWORD put = 0;
        if (!WriteFile(file_, in, static_cast<DWORD>(n), &put, &at) || put != n) {
            error = GetLastError();
            return false;
        }
        return true;
    }
    DWORD error = ERROR_SUCCESS;

private:
    static OVERLAPPED Where(uint64_t offset) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }
    HANDLE file_;
    uint64_t size_;
};

uint64_t SizeOfOpen(HANDLE file) {
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

// Copies every byte of the file into the copy, a chunk at a time; the failure's code in error.
bool CopyBytes(HANDLE from, HANDLE to, uint64_t size, DWORD& error) {
    std::vector<uint8_t> chunk(size < kChunk ? static_cast<size_t>(size) + 1 : kChunk);
    for (uint64_t at = 0; at < size;) {
        const DWORD want = size - at < kChunk ? static_cast<DWORD>(size - at) : kChunk;
        DWORD got = 0, put = 0;
        if (!ReadFile(from, chunk.data(), want, &got, nullptr) || got != want) {
            error = GetLastError();
            return false;
        }
        if (!WriteFile(to, chunk.data(), got, &put, nullptr) || put != got) {
            error = GetLastError();
            if (error == ERROR_SUCCESS) error = ERROR_DISK_FULL;  // nothing taken, nothing said
            return false;
        }
        at += got;
    }
    return true;
}

// One stream below the root made to hold exactly data.
bool ChangeStream(IStorage* root, const ElementPath& stream, const uint8_t* data, size_t length) {
    if (stream.empty()) return false;
    std::vector<ComPtr<IStorage>> chain;
    IStorage* parent = root;
    for (size_t i = 0; i + 1 < stream.size(); ++i) {
        ComPtr<IStorage> child;
        if (parent->OpenStorage(stream[i].c_str(), nullptr, kElementMode, nullptr, 0, child.Receive()) != S_OK || !child)
            return false;
        parent = child.Get();
        chain.push_back(std::move(child));
    }
    ComPtr<IStream> target;
    if (parent->OpenStream(stream.back().c_str(), nullptr, kElementMode, 0, target.Receive()) != S_OK || !target)
        return false;
    return ReplaceStreamContent(target.Get(), data, length);
}

// The copy's streams changed: the platform's storage opened on the copy through its handle, in
// direct mode, so that only what the changes touch is written.
bool ChangeStreams(ILockBytes* bytes, const std::vector<StreamChange>& changes) {
    ComPtr<IStorage> root;
    if (changes.empty() || StgOpenStorageOnILockBytes(bytes, nullptr, kElementMode, nullptr, 0, root.Receive()) != S_OK)
        return false;
    for (const StreamChange& c : changes) {
        if (!ChangeStream(root.Get(), c.stream, c.data, c.size)) return false;
    }
    return root->Commit(STGC_DEFAULT) == S_OK;
}

// Every entry's times as the file recorded them, the dated entries' modification times made the
// save's; false when the directory cannot be read or holds no such entry in use.
bool TimesAfterSave(EntryBytes& file, const std::vector<StreamChange>& changes, std::vector<EntryTimes>& times) {
    if (!ReadEntryTimes(file, times)) return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    for (const StreamChange& c : changes) {
        if (c.datedEntry == kNoDatedEntry) continue;
        bool found = false;
        for (EntryTimes& t : times) {
            if (t.entry == c.datedEntry) {
                t.modified = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// Puts the times into the new version's directory; each one written is read back.
bool PutTimes(EntryBytes& file, const std::vector<EntryTimes>& times) { return WriteEntryTimes(file, times); }

// The file's access rules, given to the copy: the file keeps them once the copy is in place.
// False only when the file has rules the copy could not take. Wine makes the rules of a file
// from its Unix permissions and back again, and the way back widens them (read-write for the
// owner becomes read-write-execute for the group too): there the copy keeps the permissions a
// new file gets.
bool TakeSecurity(const std::wstring& file, const std::wstring& copy) {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (wine) return true;
    DWORD need = 0;
    const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    GetFileSecurityW(file.c_str(), what, nullptr, 0, &need);
    if (need == 0) return true;  // a volume without access rules
    std::vector<uint8_t> sd(need);
    if (!GetFileSecurityW(file.c_str(), what, sd.data(), need, &need)) return true;
    return SetFileSecurityW(copy.c_str(), what, sd.data()) != 0;
}

}  // namespace

SaveCopyResult MakeSaveCopy(const std::wstring& file, HANDLE source, const std::vector<StreamChange>& changes,
                            SaveCopy& copy) {
    DiscardSaveCopy(copy);
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER start{};
    copy.original = StateOfOpenFile(source, file.c_str());
    if (!copy.original.valid || !QueryOpenFile(source, file.c_str(), info) ||
        !SetFilePointerEx(source, start, nullptr, FILE_BEGIN))
        return SaveCopyResult::Failed;

    const DWORD keep = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = info.dwFileAttributes & keep ? info.dwFileAttributes & keep : FILE_ATTRIBUTE_NORMAL;
    // Not shared for deleting: another process's opening of the file leaves a copy being made alone.
    for (unsigned attempt = 0; attempt < 16 && !copy.handle.Valid(); ++attempt) {
        copy.path = CopyName(file, attempt);
        copy.handle = FileHandle(CreateFileW(copy.path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                             nullptr, CREATE_NEW, attributes, nullptr));
        if (!copy.handle.Valid() && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!copy.handle.Valid()) {
        const DWORD error = GetLastError();
        copy.path.clear();
        return NoRoom(error) ? SaveCopyResult::NoRoom : SaveCopyResult::Failed;
    }
    // The new version is the file's bytes, copied, with the streams changed in the copy.
    DWORD error = ERROR_SUCCESS;
    const bool copied = CopyBytes(source, copy.handle.Get(), copy.original.size, error);
    std::vector<EntryTimes> times;
    HandleBytes before(copy.handle.Get(), copy.original.size);
    if (!copied || !TimesAfterSave(before, changes, times)) {
        DiscardSaveCopy(copy);
        return !copied && NoRoom(error) ? SaveCopyResult::NoRoom : SaveCopyResult::Failed;
    }
    ComPtr<ILockBytes> bytes = ComPtr<ILockBytes>::Adopt(NewFileLockBytes(copy.handle.Get()));
    const bool changed = bytes && ChangeStreams(bytes.Get(), changes) && WriteBackFileLockBytes(bytes.Get());
    error = bytes ? FileLockBytesError(bytes.Get()) : ERROR_OUTOFMEMORY;
    bytes.Reset();
    if (!changed) {
        DiscardSaveCopy(copy);
        return NoRoom(error) ? SaveCopyResult::NoRoom : SaveCopyResult::Failed;
    }
    // The platform rewrote the entries it changed, times and all: they go back as they were.
    HandleBytes after(copy.handle.Get(), SizeOfOpen(copy.handle.Get()));
    const bool timed = PutTimes(after, times);
    error = after.error;
    const bool flushed = timed && FlushFileBuffers(copy.handle.Get());
    if (timed && !flushed) error = GetLastError();
    if (flushed && TakeSecurity(file, copy.path)) copy.made = StateOfOpenFile(copy.handle.Get(), copy.path.c_str());
    if (!copy.made.valid) {
        DiscardSaveCopy(copy);
        return !flushed && NoRoom(error) ? SaveCopyResult::NoRoom : SaveCopyResult::Failed;
    }
    return SaveCopyResult::Ok;
}

SaveCopyResult PutSaveCopyInPlace(const std::wstring& file, SaveCopy& copy) {
    if (!copy.handle.Valid()) return SaveCopyResult::Failed;
    // The name as the folder spells it: the file keeps its name, whatever case it was asked by.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(file.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        DiscardSaveCopy(copy);
        return SaveCopyResult::Changed;  // deleted meanwhile
    }
    FindClose(search);
    const std::wstring target = FolderPart(file) + found.cFileName;
    {
        // No access asked: only who the file is, its size and its last write.
        FileHandle now(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!now.Valid() || !SameFileState(StateOfOpenFile(now.Get(), target.c_str()), copy.original)) {
            now.Close();
            DiscardSaveCopy(copy);
            return SaveCopyResult::Changed;
        }
    }
    // One rename, which replaces the file whole or not at all. The copy is let go for it: from
    // here to the rename another opening of the file may remove it, and the rename then fails.
    copy.handle.Close();
    if (!MoveFileExW(copy.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        const bool copyGone = GetFileAttributesW(copy.path.c_str()) == INVALID_FILE_ATTRIBUTES;
        DiscardSaveCopy(copy);
        // Another program (another panel, another zindle) opened the file meanwhile, or its
        // opening took the copy for a leftover: the file is as it was, and in use.
        if (copyGone || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
            error == ERROR_ACCESS_DENIED)
            return SaveCopyResult::Busy;
        return SaveCopyResult::Failed;
    }
    copy.path.clear();
    return SaveCopyResult::Ok;
}

void DiscardSaveCopy(SaveCopy& copy) {
    copy.handle.Close();
    if (!copy.path.empty()) DeleteFileW(copy.path.c_str());
    copy.path.clear();
}

void RemoveLeftoverSaveCopies(const std::wstring& file) {
    const std::wstring folder = FolderPart(file), name = NamePart(file);
    if (name.empty()) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((file + kMark + L"*" + kEnd).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> copies;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsOurCopyOf(found.cFileName, name))
            copies.push_back(folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // A copy that is held (not shared for deleting) is a save in progress: the delete fails.
    for (const auto& c : copies) DeleteFileW(c.c_str());
}
