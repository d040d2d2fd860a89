#include "terminal/Leftovers.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// The kinds of folder a run makes (MakeTempFolder's prefixes): an edit's file for the editor and
// the demo's scratch; and those of older versions, which ran the plugin in their process: private
// copies of read-only files and the plugin's staging folders of a copy out.
const char* const kKinds[] = {"zindle-get-", "zindle-readonly-", "zindle-demo-", "zindle-copy-"};
const char kKept[] = "zindle-kept-";

bool Ended(DWORD pid) {
    if (pid == GetCurrentProcessId()) return false;
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process; refused: it runs
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
}

// The process id in "<kind><id>-...", 0 when the name has none.
DWORD ProcessOf(const std::string& name, size_t kindLength) {
    const char* digits = name.c_str() + kindLength;
    char* end = nullptr;
    unsigned long pid = std::strtoul(digits, &end, 10);
    return end != digits && *end == '-' ? static_cast<DWORD>(pid) : 0;
}

}  // namespace

void RemoveLeftovers() {
    char tmp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof tmp, tmp);
    if (n == 0 || n >= sizeof tmp) return;
    const std::string temp(tmp, n);
    for (const char* kind : kKinds) {
        WIN32_FIND_DATAA fd;
        FindHandle h(FindFirstFileA((temp + kind + "*").c_str(), &fd));
        if (!h.Valid()) continue;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
            const std::string name = fd.cFileName;
            DWORD pid = ProcessOf(name, std::strlen(kind));
            if (pid != 0 && Ended(pid)) host::RemoveTree(temp + name);
        } while (FindNextFileA(h.Get(), &fd));
    }
}

namespace {

// A fresh folder for a text kept for the user: under ZINDLE_KEPT_DIR (./zindle names a folder of
// the user's cache, which the user reaches by its Unix path), else in the temporary folder as
// zindle-kept-<process id>-..., a name RemoveLeftovers passes over. "" when none can be made.
std::string MakeKeptFolder() {
    std::string root, why;
    const std::string named = EnvironmentVariable(L"ZINDLE_KEPT_DIR");
    std::string prefix;
    if (!named.empty() && FileName(named, root, &why)) {
        CreateDirectoryA(root.c_str(), nullptr);
        SYSTEMTIME t;
        GetLocalTime(&t);
        char stamp[32];
        wsprintfA(stamp, "%04u-%02u-%02u_%02u%02u%02u-", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
        prefix = host::JoinPath(root, stamp);
    } else {
        char tmp[MAX_PATH];
        const DWORD n = GetTempPathA(sizeof tmp, tmp);
        if (n == 0 || n >= sizeof tmp) return {};
        prefix = std::string(tmp, n) + kKept;
    }
    const std::string base = prefix + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = base + std::to_string(attempt);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) return candidate;
    }
    return {};
}

}  // namespace

std::string KeepEditedFile(const std::string& folder, const std::string& file) {
    const std::string kept = MakeKeptFolder();
    const std::string name = file.substr(folder.size() + 1);
    const std::string target = host::JoinPath(kept, name);
    // The kept folder may be on another drive than the temporary one (Z: against C:).
    if (kept.empty() || !MoveFileExA(file.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) {
        if (!kept.empty()) RemoveDirectoryA(kept.c_str());
        return file;
    }
    host::RemoveTree(folder);
    return target;
}

std::string KeepForUser(const std::string& name, const std::string& bytes) {
    const std::string kept = MakeKeptFolder();
    if (kept.empty()) return {};
    const std::string file = host::JoinPath(kept, name);
    if (host::WriteWholeFile(file, bytes)) return file;
    DeleteFileA(file.c_str());
    RemoveDirectoryA(kept.c_str());
    return {};
}

}  // namespace zhost
