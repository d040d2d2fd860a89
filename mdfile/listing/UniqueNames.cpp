#include "mdfile/listing/UniqueNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "hostapi/HostRecords.h"

std::wstring FoldedName(const char* oem) {
    wchar_t wide[kHostPathChars];
    int n = MultiByteToWideChar(CP_OEMCP, 0, oem, -1, wide, kHostPathChars);
    if (n <= 0) return std::wstring(oem, oem + std::strlen(oem));
    CharUpperBuffW(wide, static_cast<DWORD>(n - 1));
    return std::wstring(wide, static_cast<size_t>(n - 1));
}

namespace {

// Item names (OEM) folded byte by byte, where the OEM code page is single-byte: each byte
// becomes the first byte whose character upper-cases to the same character as its own, so two
// names fold alike exactly when FoldedName makes them equal, without a conversion per name.
// Null where the code page has characters of several bytes.
struct FoldTable {
    unsigned char bytes[256] = {};
    bool usable = false;
};

FoldTable MakeFoldTable() {
    FoldTable table;
    CPINFO oem{};
    if (!GetCPInfo(CP_OEMCP, &oem) || oem.MaxCharSize != 1) return table;
    wchar_t upper[256] = {};
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (MultiByteToWideChar(CP_OEMCP, 0, &byte, 1, &upper[b], 1) != 1) return table;
        CharUpperBuffW(&upper[b], 1);
    }
    for (int b = 1; b < 256; ++b) {
        int first = 1;
        while (upper[first] != upper[b]) ++first;
        table.bytes[b] = static_cast<unsigned char>(first);
    }
    table.usable = true;
    return table;
}

// Made once, before any listing can see it: find walks run on a thread of the host's own, and
// one listing must key all its names the same way.
const unsigned char* OemFoldTable() {
    static const FoldTable table = MakeFoldTable();
    return table.usable ? table.bytes : nullptr;
}

// The keys of the names taken so far in one listing, in one block of memory and an open
// addressing table over it: a listing of thousands of names allocates nothing per name.
class TakenNames {
public:
    explicit TakenNames(size_t expected) {
        size_t room = 16;
        while (room < expected * 2) room *= 2;
        slots_.assign(room, kEmpty);
        keys_.reserve(expected * 24);
    }
    // False when the key was taken already; otherwise takes it.
    bool Take(const std::string& key) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        const uint32_t hash = Hash(key.data(), key.size());
        size_t at = hash & (slots_.size() - 1);
        for (; slots_[at] != kEmpty; at = (at + 1) & (slots_.size() - 1)) {
            if (Equal(slots_[at], key)) return false;
        }
        slots_[at] = static_cast<uint32_t>(keys_.size());
        const uint32_t length = static_cast<uint32_t>(key.size());
        keys_.append(reinterpret_cast<const char*>(&length), sizeof length);
        keys_.append(key);
        ++used_;
        return true;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;

    static uint32_t Hash(const char* p, size_t n) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        return h ^ (h >> 15);
    }
    uint32_t LengthAt(uint32_t at) const {
        uint32_t length;
        std::memcpy(&length, keys_.data() + at, sizeof length);
        return length;
    }
    bool Equal(uint32_t at, const std::string& key) const {
        return LengthAt(at) == key.size() && std::memcmp(keys_.data() + at + sizeof(uint32_t), key.data(), key.size()) == 0;
    }
    void Grow() {
        std::vector<uint32_t> old(slots_.size() * 2, kEmpty);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (uint32_t at : old) {
            if (at == kEmpty) continue;
            size_t to = Hash(keys_.data() + at + sizeof(uint32_t), LengthAt(at)) & mask;
            while (slots_[to] != kEmpty) to = (to + 1) & mask;
            slots_[to] = at;
        }
    }

    std::string keys_;              // each key: its length, then its bytes
    std::vector<uint32_t> slots_;   // where a key starts in keys_, or kEmpty
    size_t used_ = 0;
};

}  // namespace

namespace {

void NameKeyInto(const char* oem, std::string& key) {
    if (const unsigned char* fold = OemFoldTable()) {
        const size_t n = std::strlen(oem);
        key.resize(n);
        for (size_t i = 0; i < n; ++i) key[i] = static_cast<char>(fold[static_cast<unsigned char>(oem[i])]);
    } else {
        const std::wstring wide = FoldedName(oem);
        key.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }
}

}  // namespace

std::string NameKey(const char* oem) {
    std::string key;
    NameKeyInto(oem, key);
    return key;
}

bool MakeNamesUnique(PluginPanelItem* items, int count) {
    if (count <= 0) return false;
    TakenNames used(static_cast<size_t>(count));
    // For each name that came twice, the suffix it took last: the names taken only grow, so the
    // next of that name starts its search there and not at "~2" again.
    std::unordered_map<std::string, unsigned> lastSuffix;
    bool renamed = false;
    std::string key, candidateKey;  // their memory serves every name
    for (int i = 0; i < count; ++i) {
        char* name = items[i].cFileName;
        NameKeyInto(name, key);
        if (used.Take(key)) continue;
        const std::string base = name;
        unsigned& last = lastSuffix[key];
        for (unsigned k = last ? last + 1 : 2;; ++k) {
            const std::string suffix = "~" + std::to_string(k);
            // The base gives way to the suffix where both would not fit the name field.
            const size_t keep = std::min(base.size(), sizeof items[i].cFileName - 1 - suffix.size());
            const std::string candidate = base.substr(0, keep) + suffix;
            NameKeyInto(candidate.c_str(), candidateKey);
            if (used.Take(candidateKey)) {
                std::memcpy(name, candidate.c_str(), candidate.size() + 1);
                last = k;
                break;
            }
        }
        renamed = true;
    }
    return renamed;
}
