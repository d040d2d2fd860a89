#include "terminal/Leftovers.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "common/Win32Handles.h"
#include "host/Files.h"

namespace zhost {

namespace {

// The kinds of folder a run makes (MakeTempFolder's prefixes): extractions, private copies of
// read-only files, the demo's scratch.
const char* const kKinds[] = {"zindle-get-", "zindle-readonly-", "zindle-demo-"};
const char kGet[] = "zindle-get-";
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

std::string KeepForUser(host::Panel::EditResult& edit) {
    const size_t cut = edit.folder.find_last_of("\\/") + 1;
    const std::string name = edit.folder.substr(cut);
    if (name.compare(0, sizeof kGet - 1, kGet) != 0) return edit.file;
    const std::string kept = edit.folder.substr(0, cut) + kKept + name.substr(sizeof kGet - 1);
    if (!MoveFileA(edit.folder.c_str(), kept.c_str())) return edit.file;
    edit.file = host::JoinPath(kept, edit.file.substr(edit.folder.size() + 1));
    edit.folder = kept;
    return edit.file;
}

}  // namespace zhost
