/*
 * Answers which storages and streams exist from a copy of the directory, through an open-addressed
 * hash table keyed by parent index and upper-cased name. Assign upper-cases all names into one
 * text and fills the slots with element indexes; until it runs, and after Clear, lookups by name
 * find nothing. Find makes one Child lookup per path part, while StreamsNamed scans the elements
 * and KeyOf climbs the parent links, both without the table.
 */
#include "mdfile/ElementTree.h"

#include <cstring>

#include <windows.h>

namespace {

// A name upper-cased as ElementKey does it; names of plain letters, as nearly all are, without
// a call into the platform.
void UpperInto(const std::wstring& name, std::wstring& out) {
    out = name;
    for (wchar_t& c : out) {
        // The first character outside ASCII hands the whole name to the platform; letters already
        // raised stay as they are.
        if (c >= 0x80) {
            CharUpperBuffW(&out[0], static_cast<DWORD>(out.size()));
            return;
        }
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
}

}  // namespace

uint32_t ElementTree::Hash(uint32_t parent, const wchar_t* upperName, size_t length) {
    uint32_t h = 2166136261u ^ parent;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<uint32_t>(upperName[i])) * 16777619u;
    // Folds the high bits into the low ones, since callers mask the hash down to its low bits.
    return h ^ (h >> 15);
}

void ElementTree::Assign(CompoundElements elements) {
    Clear();
    elements_ = std::move(elements);
    // All the names upper-cased in one call.
    upper_.assign(elements_.names.begin(), elements_.names.end());
    // Upper-casing in place keeps the length, so nameAt and nameLength index upper_ just as they
    // index names.
    if (!upper_.empty()) CharUpperBuffW(&upper_[0], static_cast<DWORD>(upper_.size()));
    // A power of two, so that room - 1 works as a mask, and at least twice the elements: 100 of
    // them give 256 slots. Some slots thus stay empty, which is what ends the probing here and in
    // Child.
    size_t room = 16;
    while (room < elements_.size() * 2) room *= 2;
    slots_.assign(room, kNone);
    const size_t mask = room - 1;
    for (uint32_t i = 0; i < elements_.size(); ++i) {
        const CompoundElement& e = elements_.list[i];
        const wchar_t* name = upper_.data() + e.nameAt;
        // A second element of the same name in one storage is not found by name: the first is.
        if (Child(e.parent, name, e.nameLength) != kNone) continue;
        size_t at = Hash(e.parent, name, e.nameLength) & mask;
        while (slots_[at] != kNone) at = (at + 1) & mask;
        slots_[at] = i;
    }
}

void ElementTree::Clear() {
    elements_.clear();
    upper_.clear();
    slots_.clear();
}

// Expects upperName upper-cased already; the parent is compared too, as equal names may sit in
// different storages.
uint32_t ElementTree::Child(uint32_t parent, const wchar_t* upperName, size_t length) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash(parent, upperName, length) & mask; slots_[at] != kNone; at = (at + 1) & mask) {
        const CompoundElement& e = elements_.list[slots_[at]];
        if (e.parent == parent && e.nameLength == length &&
            std::memcmp(upper_.data() + e.nameAt, upperName, length * sizeof(wchar_t)) == 0)
            return slots_[at];
    }
    return kNone;
}

uint32_t ElementTree::Find(const ElementPath& path, CompoundKind kind) const {
    if (path.empty()) return kNone;
    uint32_t at = CompoundElement::kInRoot;
    std::wstring upper;
    for (size_t i = 0; i < path.size(); ++i) {
        UpperInto(path[i], upper);
        at = Child(at, upper.data(), upper.size());
        if (at == kNone) return kNone;
        // Parts before the last must be storages. As only the first of two same-named elements is
        // in the table, one of the wrong kind ends the search.
        const CompoundKind want = i + 1 == path.size() ? kind : CompoundKind::Storage;
        if (elements_.list[at].kind != want) return kNone;
    }
    return at;
}

ElementPath ElementTree::PathOf(uint32_t index) const {
    ElementPath path;
    for (const std::u16string& name : CompoundPath(elements_, index)) path.emplace_back(name.begin(), name.end());
    return path;
}

std::wstring ElementTree::KeyOf(uint32_t index) const {
    std::vector<uint32_t> chain;
    // Climbs until the parent is no element index; the bound on the chain's length stops parent
    // links that form a loop. The names then come out in reverse, so C inside B inside A gives
    // A\B\C.
    for (uint32_t at = index; at < elements_.size() && chain.size() <= elements_.size(); at = elements_.list[at].parent)
        chain.push_back(at);
    std::wstring key;
    for (size_t i = chain.size(); i-- > 0;) {
        const CompoundElement& e = elements_.list[chain[i]];
        if (i + 1 != chain.size()) key += L'\\';
        key.append(upper_, e.nameAt, e.nameLength);
    }
    return key;
}

std::vector<uint32_t> ElementTree::StreamsNamed(const wchar_t* name) const {
    std::wstring wanted;
    UpperInto(name, wanted);
    std::vector<uint32_t> found;
    // Scanning the list also finds streams that Assign kept out of the table as duplicates.
    for (uint32_t i = 0; i < elements_.size(); ++i) {
        const CompoundElement& e = elements_.list[i];
        if (e.kind == CompoundKind::Stream && e.nameLength == wanted.size() &&
            std::memcmp(upper_.data() + e.nameAt, wanted.data(), wanted.size() * sizeof(wchar_t)) == 0)
            found.push_back(i);
    }
    return found;
}
