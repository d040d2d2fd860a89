#include "mdfile/listing/PanelItems.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "mdfile/storage/InflatedSize.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/SafeName.h"

namespace {

// Every item array starts with a head that tells its room, which doubles whenever an append
// finds it full: growing by one item at a time made a listing of thousands of objects copy the
// array over and over. The host gets the address of the first item.
struct ArrayHead {
    size_t room;
};
constexpr size_t kHeadBytes = 16;  // keeps the items as aligned as the allocation
static_assert(sizeof(ArrayHead) <= kHeadBytes, "the head fits before the items");

ArrayHead* HeadOf(PluginPanelItem* items) {
    return reinterpret_cast<ArrayHead*>(reinterpret_cast<char*>(items) - kHeadBytes);
}
PluginPanelItem* ItemsOf(void* block) {
    return reinterpret_cast<PluginPanelItem*>(static_cast<char*>(block) + kHeadBytes);
}

// The largest array freed lately, kept for the next listing to fill. An array of thousands of
// items is memory the platform hands out fresh and takes back at every free, and the first
// touch of each of its pages costs more than filling it: a category listed again and again
// (the host lists a folder at every refresh) would pay that each time.
std::atomic<ArrayHead*> g_Spare{nullptr};
constexpr size_t kSpareFromBytes = 64u << 10;  // smaller arrays come from the heap's own reuse

bool SeekToStart(IStream* stream) {
    LARGE_INTEGER zero{};
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr) == S_OK;
}

// The length of the text the stream's deflate data inflates to, read in small pieces; 0 when
// it cannot be read or does not inflate to its end.
uint64_t TextLength(IStream* stream) {
    static InflateCounter counter;  // its memory serves every text of every listing
    counter.Restart();
    if (!SeekToStart(stream)) return 0;
    uint8_t chunk[8192];
    bool readable = true;
    while (true) {
        ULONG got = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
        if (FAILED(hr)) {
            readable = false;
            break;
        }
        if (got == 0 || !counter.Feed(chunk, got)) break;
    }
    SeekToStart(stream);
    return readable && counter.Ended() ? counter.Bytes() : 0;
}

}  // namespace

std::wstring FoldedName(const char* oem) {
    wchar_t wide[kHostPathChars];
    int n = MultiByteToWideChar(CP_OEMCP, 0, oem, -1, wide, kHostPathChars);
    if (n <= 0) return std::wstring(oem, oem + std::strlen(oem));
    CharUpperBuffW(wide, static_cast<DWORD>(n - 1));
    return std::wstring(wide, static_cast<size_t>(n - 1));
}

PluginPanelItem* AppendItem(PluginPanelItem** items, int count) {
    if (count < 0 || (!*items && count != 0)) return nullptr;
    if (!*items) {
        if (ArrayHead* spare = g_Spare.exchange(nullptr)) *items = ItemsOf(spare);
    }
    const size_t room = *items ? HeadOf(*items)->room : 0;
    const size_t n = static_cast<size_t>(count) + 1;
    if (n > room) {
        size_t grown = room ? room : 1;
        while (grown < n) grown *= 2;
        if (grown > (SIZE_MAX - kHeadBytes) / sizeof(PluginPanelItem)) return nullptr;
        void* block = std::realloc(*items ? HeadOf(*items) : nullptr, kHeadBytes + grown * sizeof(PluginPanelItem));
        if (!block) return nullptr;  // the old array stays valid and counted
        static_cast<ArrayHead*>(block)->room = grown;
        *items = ItemsOf(block);
    }
    PluginPanelItem* item = *items + count;
    std::memset(item, 0, sizeof *item);
    return item;
}

namespace {

// ANSI to OEM byte by byte, as CharToOemA converts it, where both code pages are single-byte:
// one conversion of all 255 bytes instead of one per name (each allocates and converts twice).
// Null where a code page has characters of several bytes.
// A conversion of each byte, made once for the process.
struct ByteTable {
    unsigned char bytes[256] = {};
    bool usable = false;
};

ByteTable MakeAnsiToOemTable() {
    ByteTable table;
    CPINFO ansi{}, oem{};
    if (GetCPInfo(CP_ACP, &ansi) && GetCPInfo(CP_OEMCP, &oem) && ansi.MaxCharSize == 1 && oem.MaxCharSize == 1) {
        char from[256];
        for (int i = 0; i < 256; ++i) from[i] = static_cast<char>(i);
        table.usable = CharToOemBuffA(from + 1, reinterpret_cast<char*>(table.bytes) + 1, 255) != 0;
    }
    return table;
}

// Made once, before any listing can see it (find walks run on a thread of the host's own).
const unsigned char* AnsiToOemTable() {
    static const ByteTable table = MakeAnsiToOemTable();
    return table.usable ? table.bytes : nullptr;
}

}  // namespace

void SetDisplayName(PluginPanelItem& item, const char* displayName) {
    // Bounded copy first: CharToOemA writes as much as it reads.
    char ansi[sizeof item.cFileName];
    size_t n = strnlen(displayName, sizeof ansi - 1);
    if (const unsigned char* table = AnsiToOemTable()) {
        for (size_t i = 0; i < n; ++i)
            item.cFileName[i] = static_cast<char>(table[static_cast<unsigned char>(displayName[i])]);
        item.cFileName[n] = '\0';
    } else {
        std::memcpy(ansi, displayName, n);
        ansi[n] = '\0';
        CharToOemA(ansi, item.cFileName);
    }
    // Checked after conversion: a character without an OEM form may come out as "?".
    MakeSafeFileName(item.cFileName, sizeof item.cFileName);
}

bool AddFolderItem(PluginPanelItem** items, int* count, const char* displayName, uint32_t level,
                   uint32_t objectId) {
    PluginPanelItem* item = AppendItem(items, *count);
    if (!item) return false;
    SetDisplayName(*item, displayName);
    item->UserData = level;
    item->PackSizeHigh = objectId;
    item->dwFileAttributes = kFolderAttribute;
    ++*count;
    return true;
}

bool AddStreamItem(PluginPanelItem** items, int* count, const char* displayName, IStream* stream) {
    if (!stream) return false;
    STATSTG stat{};
    // A stream whose size cannot be told shows 0.
    uint32_t stored = stream->Stat(&stat, STATFLAG_NONAME) == S_OK ? stat.cbSize.LowPart : 0;
    PluginPanelItem* item = AppendItem(items, *count);
    if (!item) return false;
    // What the text takes in the MD file; its own length is told by ShowTextLengths.
    item->PackSize = stored;
    item->dwFileAttributes = kFileAttribute;
    item->UserData = reinterpret_cast<uintptr_t>(stream);
    SetDisplayName(*item, displayName);
    ++*count;
    return true;
}

void ShowTextLengths(PluginPanelItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        PluginPanelItem& item = items[i];
        if ((item.dwFileAttributes & kFolderAttribute) || item.UserData == 0) continue;
        const uint64_t length = TextLength(reinterpret_cast<IStream*>(item.UserData));
        item.nFileSizeLow = static_cast<uint32_t>(length);
        item.nFileSizeHigh = static_cast<uint32_t>(length >> 32);
    }
}

namespace {

// Item names (OEM) folded byte by byte, where the OEM code page is single-byte: each byte
// becomes the first byte whose character upper-cases to the same character as its own, so two
// names fold alike exactly when FoldedName makes them equal, without a conversion per name.
// Null where the code page has characters of several bytes.
ByteTable MakeFoldTable() {
    ByteTable table;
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
    static const ByteTable table = MakeFoldTable();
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

void FreeItemArray(PluginPanelItem* items) {
    if (!items) return;
    ArrayHead* head = HeadOf(items);
    if (head->room * sizeof(PluginPanelItem) < kSpareFromBytes) {
        std::free(head);
        return;
    }
    // Kept in place of the spare; of the two, the smaller is freed.
    ArrayHead* other = g_Spare.exchange(head);
    if (other && other->room > head->room) other = g_Spare.exchange(other);
    std::free(other);
}

ScratchItems::~ScratchItems() { FreeItemArray(items); }
