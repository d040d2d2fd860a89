// Which file a name leads to, and in which state, as the file system tells it: the file itself
// (volume and file index, so that a file another program replaced or deleted is told apart from
// the one that was opened), its size and its last write time. Every look at an MD file's state
// takes this one type: a reading's opening, a save's lock and copy, the panel's edit.
#pragma once

#include <cstdint>

#include <windows.h>

struct FileState {
    bool valid = false;
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    FILETIME written{};
    uint64_t size = 0;
};

// Both valid and the same file, whatever its size and write time.
bool SameFile(const FileState& a, const FileState& b);
// Both valid and of one file, size and write time.
bool SameFileState(const FileState& a, const FileState& b);

// The state of the file open at the handle, opened by that name; not valid when it cannot be
// asked, or is a folder.
FileState StateOfOpenFile(HANDLE file, const wchar_t* name);
// The state of the file at that name now, asking for no access (the file may be held
// exclusively, by a save among others); not valid when there is no file to ask.
FileState FileStateOf(const wchar_t* fileName);
