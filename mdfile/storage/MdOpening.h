// One opening of the MD file as the listings see it: the storage session, the metadata text
// read from it, and the sub-storage the folder listed last keeps open. The panel instance holds
// it, reopens it for each listing that reads the file, and hands it in.
#pragma once

#include <cstddef>
#include <memory>

#include <objbase.h>

#include "mdfile/storage/StorageSession.h"

struct MdOpening {
    StorageSession Storage;                // the root storage and every element opened under it
    IStorage* SubStorage = nullptr;        // the kept sub-storage, held by Storage
    std::unique_ptr<char[]> MetadataText;  // the metadata stream's bytes and a zero byte, or none
    size_t MetadataSize = 0;               // bytes before that terminating zero

    IStorage* RootStorage() const { return Storage.Root(); }
    // Reads the metadata text when none is held (a listing that may follow a reopen without
    // the root's).
    void EnsureMetadata();
    void DropMetadata();
};
