#include "mdfile/PanelItems.h"

#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "mdfile/Listings.h"
#include "mdfile/SafeName.h"

namespace {

// The room of an array holding count items: it doubles whenever it is full, so it follows from
// the count alone (every array starts empty). Growing by one item at a time made a listing of
// thousands of objects copy the array over and over.
size_t RoomFor(size_t count) {
    size_t room = count ? 1 : 0;
    while (room < count) room *= 2;
    return room;
}

}  // namespace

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
    uint32_t size = stream->Stat(&stat, STATFLAG_NONAME) == S_OK ? stat.cbSize.LowPart : 0;
    PluginPanelItem* item = AppendItem(items, *count);
    if (!item) return false;
    item->nFileSizeLow = size;
    item->dwFileAttributes = kFileAttribute;
    item->UserData = reinterpret_cast<uintptr_t>(stream);
    SetDisplayName(*item, displayName);
    ++*count;
    return true;
}

void FreeItemArray(PluginPanelItem* items) { std::free(items); }

ScratchItems::~ScratchItems() { FreeItemArray(items); }
