#include "mdfile/storage/StorageSession.h"

#include <atomic>
#include <mutex>

#include <windows.h>

#include "common/Win32Handles.h"
#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/ReaderStream.h"
#include "mdfile/storage/StreamReader.h"

std::wstring ElementKey(const ElementPath& path, size_t count) {
    std::wstring key;
    for (size_t i = 0; i < count && i < path.size(); ++i) {
        if (i) key += L'\\';
        key += path[i];
    }
    if (!key.empty()) CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

StorageSession::StorageSession() : elements_(std::make_shared<ElementTree>()) {}

namespace kept_trees {
namespace {

struct Kept {
    FileState state;
    std::shared_ptr<const ElementTree> tree;
};
std::mutex g_Lock;
std::vector<Kept> g_Kept;  // the latest last

}  // namespace

std::shared_ptr<const ElementTree> Find(const FileState& state) {
    std::lock_guard<std::mutex> hold(g_Lock);
    for (const Kept& k : g_Kept) {
        if (SameFileState(k.state, state)) return k.tree;
    }
    return nullptr;
}

void Keep(const FileState& state, std::shared_ptr<const ElementTree> tree) {
    if (!state.valid || !tree) return;
    std::lock_guard<std::mutex> hold(g_Lock);
    // One tree per file: an older state of it is of no more use.
    for (size_t i = 0; i < g_Kept.size();) {
        if (SameFile(g_Kept[i].state, state)) {
            g_Kept.erase(g_Kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (g_Kept.size() >= kFiles) g_Kept.erase(g_Kept.begin());
    g_Kept.push_back({state, std::move(tree)});
}

void Forget() {
    std::lock_guard<std::mutex> hold(g_Lock);
    g_Kept.clear();
}

void Forget(const FileState& file) {
    std::lock_guard<std::mutex> hold(g_Lock);
    for (size_t i = 0; i < g_Kept.size();) {
        if (SameFile(g_Kept[i].state, file)) {
            g_Kept.erase(g_Kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace kept_trees

StorageSession::~StorageSession() { Close(); }

namespace {

// Whether another program has the file open to write: a read that lets no one write is refused.
bool HeldForWriting(const wchar_t* fileName) {
    FileHandle h(CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    if (h.Valid()) return false;
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

bool IsBusy(HRESULT hr) { return hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION; }

std::wstring FullPath(const wchar_t* fileName) {
    wchar_t full[MAX_PATH + 1];
    const DWORD n = GetFullPathNameW(fileName, MAX_PATH + 1, full, nullptr);
    return n > 0 && n <= MAX_PATH ? std::wstring(full, n) : std::wstring(fileName);
}

}  // namespace

HRESULT StorageSession::Check(const wchar_t* fileName, FileHandle* file) {
    // The platform's storage spins for good on some damaged files: it never sees one. The check
    // reads the whole directory, and the tree it finds there is kept for as long as the file
    // stays in the state it passed in.
    CompoundElements found;
    CompoundLayout layout;
    bool read = false;
    FileState seen;
    std::shared_ptr<const ElementTree> kept;
    const auto known = [&kept](const FileState& state) {
        kept = kept_trees::Find(state);
        return kept != nullptr;
    };
    HRESULT hr = CheckCompoundFileOnDisk(fileName, checked_, &found, &read, &seen, known, &layout, file);
    if (hr != S_OK) {
        elements_ = std::make_shared<ElementTree>();
        // A file another program is writing may read as damaged, or short, part way through.
        if (IsBusy(hr)) return kFileBusy;
        if (hr != STG_E_FILENOTFOUND && hr != STG_E_PATHNOTFOUND && hr != STG_E_INVALIDNAME &&
            (HeldForWriting(fileName) || !SameFileState(FileStateOf(fileName), seen)))
            return kFileBusy;
        return hr;
    }
    if (read) {
        auto tree = std::make_shared<ElementTree>();
        tree->Assign(std::move(found), std::move(layout));
        elements_ = tree;
        // Kept only for a state the check will take again (settled).
        if (checked_.valid) kept_trees::Keep(checked_, elements_);
    } else if (kept) {
        elements_ = kept;
    }
    // The file the check read, as its handle told it: the same file the reads use.
    path_ = FullPath(fileName);
    openedIn_ = seen;
    return S_OK;
}

namespace {

uint64_t NextOpening() {
    static std::atomic<uint64_t> openings{0};
    return ++openings;
}

}  // namespace

HRESULT StorageSession::Open(const wchar_t* fileName) {
    Close();
    FileHandle file;
    const HRESULT hr = Check(fileName, &file);
    if (hr != S_OK) return hr;
    reader_ = std::make_shared<StreamReader>(fileName, openedIn_, std::move(file), elements_);
    open_ = true;
    opening_ = NextOpening();
    return S_OK;
}

HRESULT StorageSession::Outcome() const {
    if (!open_) return E_UNEXPECTED;
    if ((reader_ && reader_->Busy()) || !SameFileState(FileStateOf(path_.c_str()), openedIn_)) return kFileBusy;
    return failed_ || (reader_ && reader_->Failed()) ? STG_E_READFAULT : S_OK;
}

const ElementTree& StorageSession::Elements() const {
    static const ElementTree kNothing;
    return open_ ? *elements_ : kNothing;
}

std::vector<ElementPath> StorageSession::OpenedStreams() const {
    std::vector<ElementPath> paths;
    for (const HeldStream& held : streams_) paths.push_back(held.path);
    return paths;
}

void StorageSession::Close() {
    while (!streams_.empty()) streams_.pop_back();
    streamAt_.clear();
    streamOf_.clear();
    reader_.reset();
    open_ = false;
    path_.clear();
    openedIn_ = FileState{};
    failed_ = false;
}

IStream* StorageSession::OpenStream(const ElementPath& path) {
    if (!open_ || path.empty()) return nullptr;
    std::wstring key = ElementKey(path, path.size());
    auto at = streamAt_.find(key);
    if (at != streamAt_.end()) return streams_[at->second].stream.Get();
    const uint32_t element = elements_->FindStream(path);
    if (element == ElementTree::kNone) return nullptr;
    ComPtr<IStream> stream = ComPtr<IStream>::Adopt(new ReaderStream(reader_, element));
    IStream* raw = stream.Get();
    streamAt_.emplace(key, streams_.size());
    streamOf_.emplace(raw, streams_.size());
    streams_.push_back({std::move(key), path, std::move(stream)});
    return raw;
}

void StorageSession::ReleaseFile() {
    if (reader_) reader_->Release();
}

bool StorageSession::ReadStreamBytes(const ElementPath& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!open_) return false;
    const uint32_t element = elements_->FindStream(path);
    return element != ElementTree::kNone && reader_->ReadWhole(element, bytes);
}

void StorageSession::ReleaseStreams() {
    streams_.clear();
    streamAt_.clear();
    streamOf_.clear();
}

const ElementPath* StorageSession::PathOf(const IStream* stream) const {
    if (!stream) return nullptr;
    auto at = streamOf_.find(stream);
    return at == streamOf_.end() ? nullptr : &streams_[at->second].path;
}
