/*
 * Opens an MD file to read and write with no sharing, and keeps that handle together with the
 * file's state and its element tree. The tree comes from the caller, from the trees kept for the
 * process, or from a fresh structure check, and the three are stored only once all are known.
 * Stream reads then go through the same handle, by element numbers of that tree.
 */
#include "mdfile/storage/SaveLock.h"

#include <windows.h>

#include "mdfile/storage/CompoundRead.h"
#include "mdfile/storage/FileByteSource.h"

HRESULT SaveLock::Take(const wchar_t* fileName, const KnownTree* known) {
    Release();
    if (!fileName || !*fileName) return STG_E_INVALIDNAME;
    // As the platform's storage takes a file it opens to write exclusively: any other opening,
    // a reader's too, makes the file busy.
    FileHandle file(CreateFileW(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD e = GetLastError();
        if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION) return kFileBusy;
        if (e == ERROR_ACCESS_DENIED) return STG_E_ACCESSDENIED;
        if (e == ERROR_FILE_NOT_FOUND) return STG_E_FILENOTFOUND;
        if (e == ERROR_PATH_NOT_FOUND) return STG_E_PATHNOTFOUND;
        return HRESULT_FROM_WIN32(e);
    }
    // A tree from the caller spares the structure check only when the state read through this new
    // handle equals the state the tree was read in.
    if (known && known->tree) {
        const FileState now = StateOfOpenFile(file.Get(), fileName);
        if (SameFileState(now, known->state)) {
            state_ = now;
            tree_ = known->tree;
            file_ = std::move(file);
            return S_OK;
        }
    }
    CompoundElements found;
    CompoundLayout layout;
    bool read = false;
    FileState passed, seen;
    std::shared_ptr<const ElementTree> kept;
    // Besides answering whether the state is known, this leaves the tree in kept, the source used
    // below when the check itself read none.
    const auto keptFor = [&kept](const FileState& state) {
        kept = kept_trees::Find(state);
        return kept != nullptr;
    };
    const HRESULT hr = CheckCompoundFileAt(file.Get(), fileName, passed, &found, &read, &seen, keptFor, &layout);
    if (hr != S_OK) return hr;
    if (read) {
        auto tree = std::make_shared<ElementTree>();
        tree->Assign(std::move(found), std::move(layout));
        if (passed.valid) kept_trees::Keep(passed, tree);
        tree_ = std::move(tree);
    } else if (kept) {
        tree_ = std::move(kept);
    } else {
        return STG_E_READFAULT;  // passed without a tree: not a state this hold knows
    }
    state_ = seen;
    file_ = std::move(file);
    return S_OK;
}

// The tree is replaced by an empty one, not by null, because Elements dereferences it even when
// nothing is held.
void SaveLock::Release() {
    file_.Close();
    state_ = FileState{};
    tree_ = std::make_shared<ElementTree>();
}

bool SaveLock::ReadStream(uint32_t element, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!file_.Valid() || element >= tree_->Size()) return false;
    FileByteSource source(file_.Get(), state_.size);
    if (ReadCompoundStream(source, tree_->Layout(), tree_->Element(element), bytes)) return true;
    // A read that fails part way may have left bytes behind; the caller gets none of them.
    bytes.clear();
    return false;
}
