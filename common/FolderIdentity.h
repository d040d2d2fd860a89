// Which folder a path leads to, told apart by the file system's own identity (volume and file
// index) rather than by the text of the path, which may differ for the same folder.
#pragma once

#include <cstdint>

struct FolderIdentity {
    bool known = false;
    uint32_t volume = 0;
    uint32_t indexHigh = 0;
    uint32_t indexLow = 0;

    bool SameAs(const FolderIdentity& other) const {
        return known && other.known && volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
};

// The identity of the folder at the path (OEM or ANSI, as the file functions take it); one
// that is not known when the path is no folder or cannot be opened.
FolderIdentity IdentifyFolder(const char* path);

// The identity of the folder that holds the file named by the path (a bare name is in the
// current directory); not known when that cannot be told.
FolderIdentity IdentifyFolderOf(const char* filePath);
