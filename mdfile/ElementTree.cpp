#include "mdfile/ElementTree.h"

#include <algorithm>

#include <windows.h>

namespace {

std::wstring Wide(const std::u16string& name) { return std::wstring(name.begin(), name.end()); }

std::wstring Upper(std::wstring name) {
    if (!name.empty()) CharUpperBuffW(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

}  // namespace

std::wstring ElementTree::ChildKey(uint32_t parent, const std::wstring& upperName) {
    std::wstring key;
    key.reserve(upperName.size() + 2);
    key.push_back(static_cast<wchar_t>(parent >> 16));
    key.push_back(static_cast<wchar_t>(parent & 0xFFFF));
    key += upperName;
    return key;
}

void ElementTree::Assign(CompoundElements elements) {
    Clear();
    elements_ = std::move(elements);
    // All the names upper-cased in one call: one per name would cost a call per element.
    std::wstring all;
    for (const CompoundElement& e : elements_) {
        all.append(e.name.begin(), e.name.end());
        all.push_back(L'\0');
    }
    if (!all.empty()) CharUpperBuffW(&all[0], static_cast<DWORD>(all.size()));
    upper_.reserve(elements_.size());
    child_.reserve(elements_.size());
    size_t at = 0;
    for (uint32_t i = 0; i < elements_.size(); ++i) {
        const size_t n = elements_[i].name.size();
        upper_.push_back(all.substr(at, n));
        at += n + 1;
        // A second element of the same name in one storage stays out of reach by name, as the
        // platform finds only one of them.
        child_.emplace(ChildKey(elements_[i].parent, upper_.back()), i);
    }
}

void ElementTree::Clear() {
    elements_.clear();
    upper_.clear();
    child_.clear();
}

bool ElementTree::Find(const ElementPath& path, CompoundKind kind) const {
    if (path.empty()) return false;
    uint32_t parent = CompoundElement::kInRoot;
    for (size_t i = 0; i < path.size(); ++i) {
        auto it = child_.find(ChildKey(parent, Upper(path[i])));
        if (it == child_.end()) return false;
        const CompoundKind want = i + 1 == path.size() ? kind : CompoundKind::Storage;
        if (elements_[it->second].kind != want) return false;
        parent = it->second;
    }
    return true;
}

ElementPath ElementTree::PathOf(uint32_t index) const {
    ElementPath path;
    for (const std::u16string& name : CompoundPath(elements_, index)) path.push_back(Wide(name));
    return path;
}

std::vector<ElementPath> ElementTree::StreamsNamed(const wchar_t* name) const {
    const std::wstring wanted = Upper(name);
    std::vector<std::pair<std::wstring, ElementPath>> found;
    for (uint32_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].kind != CompoundKind::Stream || upper_[i] != wanted) continue;
        ElementPath path = PathOf(i);
        std::wstring key = ElementKey(path, path.size());
        found.emplace_back(std::move(key), std::move(path));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ElementPath> paths;
    paths.reserve(found.size());
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}
