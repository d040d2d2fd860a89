// A save that a kill or a power loss cannot cut in the middle: the new version of the MD file
// is made whole in a copy beside it (ours by name), flushed to the disk, and then renamed over
// the file in one step. The file at the name is thus always the old version or the new one;
// a cut save leaves at most its copy, which the next opening of the file removes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/FileState.h"
#include "common/Win32Handles.h"
#include "mdfile/storage/StorageSession.h"

// The copy of a save in progress, held open while it is made (and so kept from being removed
// by another process's opening of the file).
struct SaveCopy {
    std::wstring path;
    FileHandle handle;
    FileState made;      // what the file at the name is once the copy is in place
    FileState original;  // the file the copy was made of
};

enum class SaveCopyResult {
    Ok,
    NoRoom,    // the volume holds no room for the new version
    Changed,   // the file at the name is no more the one the copy was made of
    Busy,      // another program took the file, or removed the copy, before the rename
    Failed,    // anything else: the file cannot be read, the copy cannot be made or renamed
};

// No entry's modification time is the text's date (none records one).
constexpr uint32_t kNoDatedEntry = 0xFFFFFFFF;

// One stream of a save: the bytes it is to hold exactly, and the entry its text's date is read
// from (its number in the directory, or kNoDatedEntry), whose modification time becomes the
// time of the save.
struct StreamChange {
    ElementPath stream;
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t datedEntry = kNoDatedEntry;
};

// Makes the new version of the file (a full path) in a copy beside it: the file's bytes copied
// through source (the caller's exclusive hold on it, SaveLock, so that nobody changes it under
// the copy), then every stream of `changes` made to hold exactly its data through the platform's
// structured storage opened on the copy, all in one opening of it, and the copy flushed. Every
// time the directory records stays as it was, but the dated entries' modification times. One
// change that cannot be made fails the whole: nothing is left beside the file unless Ok.
SaveCopyResult MakeSaveCopy(const std::wstring& file, HANDLE source, const std::vector<StreamChange>& changes,
                            SaveCopy& copy);

// Renames the copy over the file in one step, once the file at the name is still exactly the
// one the copy was made of (same file, size and write time). The file must be open nowhere (the
// caller has let it go). On anything but Ok the copy is removed and the file is as it was.
SaveCopyResult PutSaveCopyInPlace(const std::wstring& file, SaveCopy& copy);

// Removes the copy (a save given up).
void DiscardSaveCopy(SaveCopy& copy);

// Removes the copies of cut saves of this file (ours by name) that no process holds: a copy
// another process is still writing stays.
void RemoveLeftoverSaveCopies(const std::wstring& file);
