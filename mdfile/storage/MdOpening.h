// One opening of the MD file as the listings see it: the storage session and the metadata text
// read from it. The panel instance holds
// it, reopens it for each listing that reads the file, and hands it in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <objbase.h>

#include "mdfile/storage/StorageSession.h"

struct MdOpening {
    StorageSession Storage;                // the opening and every stream opened in it
    std::unique_ptr<char[]> MetadataText;  // the metadata stream's bytes and a zero byte, or none
    size_t MetadataSize = 0;               // bytes before that terminating zero
    uint64_t MetadataOf = 0;               // the generation of the tree it was read with

    // Reads the metadata text when none is held (a listing that may follow a reopen without the
    // root's); with current, also when the one held was read from another state of the file
    // (another tree), as the root lists: while the file stays as it was, a walk reads it once.
    void EnsureMetadata(bool current = false);
    void DropMetadata();
};
