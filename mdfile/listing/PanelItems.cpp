#include "mdfile/listing/PanelItems.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <windows.h>

#include "mdfile/storage/InflatedSize.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/SafeName.h"

namespace {

// The room of an array holding count items: it doubles whenever it is full, so it follows from
// the count alone (every array starts empty). Growing by one item at a time made a listing of
// thousands of objects copy the array over and over.
size_t RoomFor(size_t count) {
    size_t room = count ? 1 : 0;
    while (room < count) room *= 2;
    return room;
}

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
    if (count < 0) return nullptr;
    size_t n = static_cast<size_t>(count) + 1;
    if (n > RoomFor(static_cast<size_t>(count))) {
        size_t room = RoomFor(n);
        if (room > SIZE_MAX / sizeof(PluginPanelItem)) return nullptr;
        void* grown = std::realloc(*items, room * sizeof(PluginPanelItem));
        if (!grown) return nullptr;  // the old array stays valid and counted
        *items = static_cast<PluginPanelItem*>(grown);
    }
    PluginPanelItem* item = *items + count;
    std::memset(item, 0, sizeof *item);
    return item;
}

namespace {

// ANSI to OEM byte by byte, as CharToOemA converts it, where both code pages are single-byte:
// one conversion of all 255 bytes instead of one per name (each allocates and converts twice).
// Null where a code page has characters of several bytes.
const unsigned char* AnsiToOemTable() {
    static unsigned char table[256];
    static int state = 0;  // 0 not made, 1 made, -1 not usable
    if (state == 0) {
        CPINFO ansi{}, oem{};
        state = -1;
        if (GetCPInfo(CP_ACP, &ansi) && GetCPInfo(CP_OEMCP, &oem) && ansi.MaxCharSize == 1 && oem.MaxCharSize == 1) {
            char from[256];
            for (int i = 0; i < 256; ++i) from[i] = static_cast<char>(i);
            if (CharToOemBuffA(from + 1, reinterpret_cast<char*>(table) + 1, 255)) state = 1;
        }
    }
    return state == 1 ? table : nullptr;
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

bool MakeNamesUnique(PluginPanelItem* items, int count) {
    std::set<std::wstring> used;
    bool renamed = false;
    for (int i = 0; i < count; ++i) {
        char* name = items[i].cFileName;
        std::wstring key = FoldedName(name);
        if (used.insert(key).second) continue;
        const std::string base = name;
        for (unsigned k = 2;; ++k) {
            const std::string suffix = "~" + std::to_string(k);
            // The base gives way to the suffix where both would not fit the name field.
            const size_t keep = std::min(base.size(), sizeof items[i].cFileName - 1 - suffix.size());
            const std::string candidate = base.substr(0, keep) + suffix;
            key = FoldedName(candidate.c_str());
            if (used.insert(key).second) {
                std::memcpy(name, candidate.c_str(), candidate.size() + 1);
                break;
            }
        }
        renamed = true;
    }
    return renamed;
}

void FreeItemArray(PluginPanelItem* items) { std::free(items); }

ScratchItems::~ScratchItems() { FreeItemArray(items); }
