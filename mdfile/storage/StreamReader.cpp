#include "mdfile/storage/StreamReader.h"

StreamReader::StreamReader(std::wstring fileName, const FileState& state, FileHandle file,
                           std::shared_ptr<const ElementTree> tree)
    : fileName_(std::move(fileName)), state_(state), file_(std::move(file)), tree_(std::move(tree)) {
    if (file_.Valid()) source_.reset(new FileByteSource(file_.Get(), state_.size));
}

bool StreamReader::EnsureOpen() {
    if (source_) return true;
    // Shared as the check shares it (CompoundCheckFile).
    FileHandle file(CreateFileW(fileName_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        // Another program holds the file (a save of its own): the file is in use, not unreadable.
        const DWORD e = GetLastError();
        if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION) busy_ = true;
        return false;
    }
    const FileState now = StateOfOpenFile(file.Get(), fileName_.c_str());
    // Another file, or this one changed since its directory was read: its chains are not these.
    if (!SameFileState(now, state_)) return false;
    file_ = std::move(file);
    source_.reset(new FileByteSource(file_.Get(), state_.size));
    return true;
}

void StreamReader::Release() {
    source_.reset();
    file_.Close();
}

bool StreamReader::Pieces(uint32_t element, std::vector<StreamPiece>& pieces) const {
    pieces.clear();
    if (element >= tree_->Size() || !StreamPieces(tree_->Layout(), tree_->Element(element), pieces)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool StreamReader::Read(const std::vector<StreamPiece>& pieces, uint64_t offset, uint8_t* out, size_t n) {
    if (EnsureOpen() && ReadStreamPieces(*source_, pieces, offset, out, n)) return true;
    failed_ = true;
    return false;
}

bool StreamReader::ReadWhole(uint32_t element, std::vector<uint8_t>& out) {
    out.clear();
    if (element < tree_->Size() && EnsureOpen() && ReadCompoundStream(*source_, tree_->Layout(), tree_->Element(element), out))
        return true;
    out.clear();
    failed_ = true;
    return false;
}
