#include "mdfile/StorageSession.h"

#include <windows.h>

#include "mdfile/CompoundCheckFile.h"

std::wstring ElementKey(const ElementPath& path, size_t count) {
    std::wstring key;
    for (size_t i = 0; i < count && i < path.size(); ++i) {
        if (i) key += L'\\';
        key += path[i];
    }
    if (!key.empty()) CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

HRESULT StorageSession::Open(const wchar_t* fileName) {
    Close();
    // The platform's storage spins for good on some damaged files: it never sees one.
    HRESULT hr = CheckCompoundFileOnDisk(fileName);
    if (hr != S_OK) return hr;
    IStorage* raw = nullptr;
    hr = StgOpenStorage(fileName, nullptr, kElementMode, nullptr, 0, &raw);
    if (hr == S_OK) {
        root_ = ComPtr<IStorage>::Adopt(raw);
    } else if (raw) {
        raw->Release();
    }
    return hr;
}

void StorageSession::Close() {
    while (!streams_.empty()) streams_.pop_back();
    while (!storages_.empty()) storages_.pop_back();
    root_.Reset();
}

IStorage* StorageSession::OpenStorage(const ElementPath& path) {
    if (!root_) return nullptr;
    IStorage* parent = root_.Get();
    for (size_t depth = 1; depth <= path.size(); ++depth) {
        std::wstring key = ElementKey(path, depth);
        IStorage* held = nullptr;
        for (const auto& s : storages_) {
            if (s.key == key) {
                held = s.storage.Get();
                break;
            }
        }
        if (!held) {
            ComPtr<IStorage> child;
            if (parent->OpenStorage(path[depth - 1].c_str(), nullptr, kElementMode, nullptr, 0, child.Receive()) !=
                    S_OK ||
                !child)
                return nullptr;
            held = child.Get();
            storages_.push_back({std::move(key), std::move(child)});
        }
        parent = held;
    }
    return parent;
}

IStream* StorageSession::OpenStream(const ElementPath& path) {
    if (!root_ || path.empty()) return nullptr;
    std::wstring key = ElementKey(path, path.size());
    for (const auto& s : streams_) {
        if (s.key == key) return s.stream.Get();
    }
    ElementPath parentPath(path.begin(), path.end() - 1);
    IStorage* parent = parentPath.empty() ? root_.Get() : OpenStorage(parentPath);
    if (!parent) return nullptr;
    ComPtr<IStream> stream;
    if (parent->OpenStream(path.back().c_str(), nullptr, kElementMode, 0, stream.Receive()) != S_OK || !stream)
        return nullptr;
    IStream* raw = stream.Get();
    streams_.push_back({std::move(key), path, std::move(stream)});
    return raw;
}

const ElementPath* StorageSession::PathOf(const IStream* stream) const {
    if (!stream) return nullptr;
    for (const auto& s : streams_) {
        if (s.stream.Get() == stream) return &s.path;
    }
    return nullptr;
}
