// A save's hold on an MD file: the file opened to read and write and shared with nobody, from
// the structure check to the moment its new version is renamed over it, so that nobody writes it
// under the copy the save makes of it. The check, the read of a text's stream as stored and the
// copy all go through this one handle. An opening for reading is another class (StorageSession).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <objbase.h>

#include "common/Win32Handles.h"
#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/StorageSession.h"

// A tree the caller read the file's structure into, and the state the file was in then: a reading
// opening's, handed to the save that follows it.
struct KnownTree {
    FileState state;
    std::shared_ptr<const ElementTree> tree;
};

class SaveLock {
public:
    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Takes the file (a full path) and checks its structure through the hold. The check is not
    // read again for a file still in the state of known (a reading's tree, trusted as the
    // reading trusts it for its own reads), nor in a settled state it passed in before (the
    // trees kept for the process). S_OK; kFileBusy when another program has the file open;
    // STG_E_ACCESSDENIED when the file refuses to be written; the check's failures
    // (STG_E_DOCFILECORRUPT, STG_E_FILEALREADYEXISTS) or the open's (STG_E_FILENOTFOUND, ...).
    // Nothing is held unless S_OK.
    HRESULT Take(const wchar_t* fileName, const KnownTree* known = nullptr);
    // Lets the file go (before the rename, which needs it open nowhere).
    void Release();

    bool Held() const { return file_.Valid(); }
    HANDLE Handle() const { return file_.Get(); }
    // The file's state as the hold found it: it cannot change while held.
    const FileState& State() const { return state_; }
    const ElementTree& Elements() const { return *tree_; }
    const std::shared_ptr<const ElementTree>& Tree() const { return tree_; }
    // The bytes of the stream at the element as stored; false (bytes empty) when they cannot all
    // be read.
    bool ReadStream(uint32_t element, std::vector<uint8_t>& bytes);

private:
    FileHandle file_;
    FileState state_;
    std::shared_ptr<const ElementTree> tree_ = std::make_shared<ElementTree>();
};
