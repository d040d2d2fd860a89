// The MD file's elements as its directory held them when the file was opened (the compound
// file check reads the directory anyway): which storages and streams exist, answered without
// asking the platform, which opens an element for each question.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mdfile/CompoundCheck.h"
#include "mdfile/StorageSession.h"

class ElementTree {
public:
    void Assign(CompoundElements elements);
    void Clear();

    // Whether the path leads through storages to a storage, or to a stream (names compare
    // without case, as the platform compares them).
    bool HasStorage(const ElementPath& path) const { return Find(path, CompoundKind::Storage); }
    bool HasStream(const ElementPath& path) const { return Find(path, CompoundKind::Stream); }

    // Every stream of that name (without case) at any depth, by its names as stored, in the order
    // of their keys (ElementKey).
    std::vector<ElementPath> StreamsNamed(const wchar_t* name) const;

    size_t Size() const { return elements_.size(); }
    const CompoundElements& Elements() const { return elements_; }
    ElementPath PathOf(uint32_t index) const;

private:
    bool Find(const ElementPath& path, CompoundKind kind) const;
    static std::wstring ChildKey(uint32_t parent, const std::wstring& upperName);

    CompoundElements elements_;
    std::vector<std::wstring> upper_;                    // each element's name, upper-cased
    std::unordered_map<std::wstring, uint32_t> child_;  // ChildKey: the element of that name in that storage
};
