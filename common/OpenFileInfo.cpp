#include "common/OpenFileInfo.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// The native file information records asked for (their documented layouts): the platform's
// own call asks these and the volume's besides.
struct BasicInformation {
    LARGE_INTEGER creation, lastAccess, lastWrite, change;
    ULONG attributes;
};
struct StandardInformation {
    LARGE_INTEGER allocation, endOfFile;
    ULONG links;
    BOOLEAN deletePending, directory;
};
struct InternalInformation {
    LARGE_INTEGER index;
};
static_assert(sizeof(BasicInformation) == 40, "the basic information record");
static_assert(sizeof(StandardInformation) == 24, "the standard information record");
static_assert(sizeof(InternalInformation) == 8, "the internal information record");
constexpr ULONG kBasic = 4, kStandard = 5, kInternal = 6;

struct IoStatus {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using QueryInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, ULONG);

QueryInformationFile NativeQuery() {
    static const QueryInformationFile query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    return query;
}

template <typename Record>
bool Ask(QueryInformationFile query, HANDLE file, Record& record, ULONG kind) {
    IoStatus io{};
    return query(file, &io, &record, sizeof record, kind) >= 0;
}

std::mutex g_Lock;
std::unordered_map<std::wstring, DWORD> g_Serials;  // by the full name, upper-cased
constexpr size_t kSerials = 256;                   // names; all are forgotten past it

std::wstring KeyOf(const wchar_t* name) {
    if (!name || !*name) return {};
    wchar_t full[MAX_PATH + 1];
    const DWORD n = GetFullPathNameW(name, MAX_PATH + 1, full, nullptr);
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring key(full, n);
    CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

bool KnownSerial(const std::wstring& key, DWORD& serial) {
    if (key.empty()) return false;
    std::lock_guard<std::mutex> hold(g_Lock);
    auto it = g_Serials.find(key);
    if (it == g_Serials.end()) return false;
    serial = it->second;
    return true;
}

void KeepSerial(const std::wstring& key, DWORD serial) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> hold(g_Lock);
    if (g_Serials.size() >= kSerials) g_Serials.clear();
    g_Serials[key] = serial;
}

FILETIME TimeOf(const LARGE_INTEGER& t) {
    FILETIME f;
    f.dwLowDateTime = static_cast<DWORD>(t.QuadPart);
    f.dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(t.QuadPart) >> 32);
    return f;
}

}  // namespace

bool QueryOpenFile(HANDLE file, const wchar_t* name, BY_HANDLE_FILE_INFORMATION& info) {
    info = BY_HANDLE_FILE_INFORMATION{};
    const std::wstring key = KeyOf(name);
    DWORD serial = 0;
    const QueryInformationFile query = NativeQuery();
    BasicInformation basic{};
    StandardInformation standard{};
    InternalInformation internal{};
    if (!query || !KnownSerial(key, serial) || !Ask(query, file, basic, kBasic) ||
        !Ask(query, file, standard, kStandard) || !Ask(query, file, internal, kInternal)) {
        // The platform's own call, whole; its serial is kept for the next look at that name.
        if (!GetFileInformationByHandle(file, &info)) return false;
        KeepSerial(key, info.dwVolumeSerialNumber);
        return true;
    }
    info.dwFileAttributes = basic.attributes;
    info.ftCreationTime = TimeOf(basic.creation);
    info.ftLastAccessTime = TimeOf(basic.lastAccess);
    info.ftLastWriteTime = TimeOf(basic.lastWrite);
    info.dwVolumeSerialNumber = serial;
    info.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(standard.endOfFile.QuadPart) >> 32);
    info.nFileSizeLow = static_cast<DWORD>(standard.endOfFile.QuadPart);
    info.nNumberOfLinks = standard.links;
    info.nFileIndexHigh = static_cast<DWORD>(static_cast<ULONGLONG>(internal.index.QuadPart) >> 32);
    info.nFileIndexLow = static_cast<DWORD>(internal.index.QuadPart);
    return true;
}

bool QueryOpenFile(HANDLE file, const char* name, BY_HANDLE_FILE_INFORMATION& info) {
    std::wstring wide;
    if (name && *name) {
        const int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, name, -1, nullptr, 0);
        if (n > 0) {
            wide.resize(static_cast<size_t>(n));
            MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, name, -1, &wide[0], n);
            wide.resize(static_cast<size_t>(n - 1));
        }
    }
    return QueryOpenFile(file, wide.c_str(), info);
}
