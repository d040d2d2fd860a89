// Records of the host's ANSI plugin interface, laid out byte for byte as the host reads
// and writes them. Every record that crosses the boundary is declared here once. The 32-bit
// host packs its panel items to 2 bytes; the 64-bit host lays every record out with natural
// alignment. Each layout is pinned by its own asserts below.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "hostapi/HostConstants.h"

// FarApiDialog below takes a pointer to this record, so the name must be declared before the
// service types; the full layout comes later.
struct FarDialogItem;
struct PluginPanelItem;

// Services the host hands over in PluginStartupInfo; all use the Windows calling convention.
// The module number is pointer-sized: a 64-bit host passes an address in it.
using FarApiGetMsg = const char*(WINAPI*)(intptr_t ModuleNumber, int MsgId);
using FarApiMessage = int(WINAPI*)(intptr_t ModuleNumber, unsigned int Flags, const char* HelpTopic,
                                   const char* const* Items, int ItemsNumber, int ButtonsNumber);
using FarApiDialog = int(WINAPI*)(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                                  const char* HelpTopic, FarDialogItem* Item, int ItemsNumber);
using FarApiControl = int(WINAPI*)(HANDLE hPlugin, int Command, void* Param);

struct FarMenuItem;
// The host's menu: the index of the item chosen, -1 for Esc. BreakKeys (0-terminated virtual
// key codes, with the modifiers in the high word) also close it, BreakCode telling which.
using FarApiMenu = int(WINAPI*)(intptr_t ModuleNumber, int X, int Y, int MaxHeight, unsigned int Flags, const char* Title,
                                const char* Bottom, const char* HelpTopic, const int* BreakKeys, int* BreakCode,
                                const FarMenuItem* Items, int ItemsNumber);
// The host's viewer and editor on a file, modal unless the flags say otherwise; the editor
// starts at a line and a column (from 1; -1 keeps the host's choice) and answers EEC_*.
using FarApiViewer = int(WINAPI*)(const char* FileName, const char* Title, int X1, int Y1, int X2, int Y2,
                                  unsigned int Flags);
using FarApiEditor = int(WINAPI*)(const char* FileName, const char* Title, int X1, int Y1, int X2, int Y2,
                                  unsigned int Flags, int StartLine, int StartChar);
// The screen under a box kept and put back (a progress box leaves itself drawn otherwise).
using FarApiSaveScreen = HANDLE(WINAPI*)(int X1, int Y1, int X2, int Y2);
using FarApiRestoreScreen = void(WINAPI*)(HANDLE Screen);

// The leading part of the host's service table (336 bytes on 32-bit, 408 on 64-bit); a
// current host hands over a longer one.
struct PluginStartupInfo {
    int StructSize;
    char ModuleName[kHostPathChars];
    intptr_t ModuleNumber;
    const char* RootKey;
    FarApiMenu Menu;
    FarApiDialog Dialog;
    FarApiMessage Message;
    FarApiGetMsg GetMsg;
    FarApiControl Control;
    FarApiSaveScreen SaveScreen;
    FarApiRestoreScreen RestoreScreen;
    void* DirListServices[3];  // services this plugin never calls: the host's folder listings
    FarApiViewer Viewer;
    FarApiEditor Editor;
    void* OtherServices[4];    // services this plugin never calls
};

// One line of the host's menu: its text, and whether the cursor starts on it, it is checked,
// or it is a separator (which shows its text, if any, in the rule).
struct FarMenuItem {
    char Text[128];
    int Selected;
    int Checked;
    int Separator;
};

#if !defined(_WIN64)
#pragma pack(push, 2)
#endif
// Items cross the boundary as arrays, so the record's size is also the step from one item to the
// next. With 2-byte packing that step is 366 bytes; natural alignment on 32-bit would add two
// bytes before PackSizeHigh and make it 368, and from the second item on both sides would read the
// wrong fields.
struct PluginPanelItem {
    // The file-find part of the item.
    uint32_t dwFileAttributes;
    // Each time is a pair of 32-bit halves, like FILETIME. A single 64-bit field would need 8-byte
    // alignment in the 64-bit build and move from offset 4 to 8.
    uint32_t ftCreationTime[2];
    uint32_t ftLastAccessTime[2];
    uint32_t ftLastWriteTime[2];
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    uint32_t dwReserved0;
    uint32_t dwReserved1;
    // The name is stored inside the record, so copying an item copies its name. Description, Owner
    // and CustomColumnData below are addresses, and a copied item still points at the memory of
    // the one it came from.
    char cFileName[kHostPathChars];
    char cAlternateFileName[14];
    // The host's own part.
    uint32_t PackSizeHigh;
    // The low half follows the high half, as with nFileSizeHigh and nFileSizeLow. PluginHost's
    // Item reads the low halves alone.
    uint32_t PackSize;
    uint32_t Flags;
    uint32_t NumberOfLinks;
    char* Description;
    char* Owner;
    char** CustomColumnData;
    int CustomColumnNumber;
    // Pointer-sized, so it can hold an address as well as a number. On 64-bit it needs 8-byte
    // alignment: CustomColumnNumber ends at 364, and four bytes of padding bring this field to
    // 368.
    uintptr_t UserData;
    uint32_t CRC32;
    uintptr_t Reserved[2];
};
#if !defined(_WIN64)
#pragma pack(pop)
#endif

// The plugin reads only the item list and the cursor; the rest belongs to the host.
struct PanelInfo {
    int PanelType;
    int Plugin;
    int PanelRect[4];
    // Points at an array of ItemsNumber records; the panel information holds the address, not the
    // items themselves.
    PluginPanelItem* PanelItems;
    int ItemsNumber;
    PluginPanelItem* SelectedItems;
    int SelectedItemsNumber;
    // An index into PanelItems. PluginHost's panels put ".." in front of the plugin's own items,
    // so there 0 is "..", and the first item of a listing is at 1.
    int CurrentItem;
    int TopPanelItem;
    int Visible;
    int Focus;
    int ViewMode;
    char ColumnTypes[80];
    char ColumnWidths[80];
    char CurDir[kHostPathChars];
    int ShortNames;
    int SortMode;
    uint32_t Flags;
    uintptr_t Reserved;
};

struct PluginInfo {
    int StructSize;
    uint32_t Flags;
    // Each list of strings here is an array of pointers with its count in a separate field. On
    // 64-bit the 4-byte count is followed by four bytes of padding wherever a pointer comes next:
    // DiskMenuStringsNumber is at 24, PluginMenuStrings at 32.
    const char* const* DiskMenuStrings;
    int* DiskMenuNumbers;
    int DiskMenuStringsNumber;
    const char* const* PluginMenuStrings;
    int PluginMenuStringsNumber;
    const char* const* PluginConfigStrings;
    int PluginConfigStringsNumber;
    const char* CommandPrefix;
};

// F1 to F12 of each bar. A null title keeps the host's own label; an empty one blanks the key.
// The host reads the last three bars only from a record of its full size (kHostOpenPluginInfoSize).
struct KeyBarTitles {
    char* Titles[12];
    char* CtrlTitles[12];
    char* AltTitles[12];
    char* ShiftTitles[12];
    char* CtrlShiftTitles[12];
    char* AltShiftTitles[12];
    char* CtrlAltTitles[12];
};

// One line of the host's Info panel: a label and its value, or, with Separator set, a rule
// headed by Text.
struct InfoPanelLine {
    char Text[80];
    char Data[80];
    int Separator;
};

struct OpenPluginInfo {
    int StructSize;
    uint32_t Flags;
    const char* HostFile;
    const char* CurDir;
    const char* Format;
    const char* PanelTitle;
    const InfoPanelLine* InfoLines;
    int InfoLinesNumber;
    const char* const* DescrFiles;
    int DescrFilesNumber;
    const void* PanelModesArray;
    int PanelModesNumber;
    int StartPanelMode;
    int StartSortMode;
    int StartSortOrder;
    const KeyBarTitles* KeyBar;
    const char* ShortcutData;
    int32_t Reserved;  // the host's; its presence is what makes the record full size
};

struct FarDialogItem {
    int Type;
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    // The pointer member sets the size of the union: 8 bytes on 64-bit, which puts Flags at 32.
    // With Selected alone Flags would be at 28, as it is on 32-bit. Both members share the same
    // bytes, so the item's Type decides which one may be read.
    union {
        int Selected;
        const char* History;  // other item types keep an address here: pointer-sized
    };
    uint32_t Flags;
    int DefaultButton;
    // The text lies inside the record, so a copied item carries its own text, while History stays
    // an address. The array is also nearly the whole size of an item: 40 + 512 = 552 bytes on
    // 64-bit, 36 + 512 = 548 on 32-bit.
    char Data[512];
};

// What a current host hands over: longer records than the parts this plugin knows.
constexpr int kHostStartupInfoSize = sizeof(void*) == 8 ? 480 : 372;
constexpr int kHostPluginInfoSize = sizeof(void*) == 8 ? 80 : 44;
// The host's full OpenPluginInfo: a StructSize below it gets only the first four key bars read.
constexpr int kHostOpenPluginInfoSize = sizeof(void*) == 8 ? 120 : 72;
static_assert(sizeof(OpenPluginInfo) == kHostOpenPluginInfoSize);

#if defined(_WIN64)

static_assert(sizeof(PluginStartupInfo) == 408);
static_assert(offsetof(PluginStartupInfo, ModuleName) == 4);
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264);
static_assert(offsetof(PluginStartupInfo, RootKey) == 272);
static_assert(offsetof(PluginStartupInfo, Menu) == 280);
static_assert(offsetof(PluginStartupInfo, Dialog) == 288);
static_assert(offsetof(PluginStartupInfo, Message) == 296);
static_assert(offsetof(PluginStartupInfo, GetMsg) == 304);
static_assert(offsetof(PluginStartupInfo, Control) == 312);
static_assert(offsetof(PluginStartupInfo, SaveScreen) == 320);
static_assert(offsetof(PluginStartupInfo, RestoreScreen) == 328);
static_assert(offsetof(PluginStartupInfo, Viewer) == 360);
static_assert(offsetof(PluginStartupInfo, Editor) == 368);
static_assert(offsetof(PluginStartupInfo, OtherServices) == 376);

static_assert(sizeof(FarMenuItem) == 140);
static_assert(offsetof(FarMenuItem, Selected) == 128);
static_assert(offsetof(FarMenuItem, Checked) == 132);
static_assert(offsetof(FarMenuItem, Separator) == 136);

static_assert(sizeof(PluginPanelItem) == 400);
static_assert(offsetof(PluginPanelItem, nFileSizeHigh) == 28);
static_assert(offsetof(PluginPanelItem, nFileSizeLow) == 32);
static_assert(offsetof(PluginPanelItem, cFileName) == 44);
static_assert(offsetof(PluginPanelItem, cAlternateFileName) == 304);
// cAlternateFileName ends at 304 + 14 = 318; natural alignment moves this field on to 320.
static_assert(offsetof(PluginPanelItem, PackSizeHigh) == 320);
static_assert(offsetof(PluginPanelItem, PackSize) == 324);
static_assert(offsetof(PluginPanelItem, Flags) == 328);
static_assert(offsetof(PluginPanelItem, NumberOfLinks) == 332);
static_assert(offsetof(PluginPanelItem, Description) == 336);
static_assert(offsetof(PluginPanelItem, Owner) == 344);
static_assert(offsetof(PluginPanelItem, CustomColumnData) == 352);
static_assert(offsetof(PluginPanelItem, CustomColumnNumber) == 360);
static_assert(offsetof(PluginPanelItem, UserData) == 368);
static_assert(offsetof(PluginPanelItem, CRC32) == 376);
static_assert(offsetof(PluginPanelItem, Reserved) == 384);

// Reserved at 504 plus its 8 bytes gives 512, with no padding at the end.
static_assert(sizeof(PanelInfo) == 512);
static_assert(offsetof(PanelInfo, PanelItems) == 24);
static_assert(offsetof(PanelInfo, ItemsNumber) == 32);
static_assert(offsetof(PanelInfo, SelectedItems) == 40);
static_assert(offsetof(PanelInfo, SelectedItemsNumber) == 48);
static_assert(offsetof(PanelInfo, CurrentItem) == 52);
static_assert(offsetof(PanelInfo, TopPanelItem) == 56);
static_assert(offsetof(PanelInfo, Visible) == 60);
static_assert(offsetof(PanelInfo, Focus) == 64);
static_assert(offsetof(PanelInfo, ViewMode) == 68);
static_assert(offsetof(PanelInfo, ColumnTypes) == 72);
static_assert(offsetof(PanelInfo, ColumnWidths) == 152);
static_assert(offsetof(PanelInfo, CurDir) == 232);
static_assert(offsetof(PanelInfo, ShortNames) == 492);
static_assert(offsetof(PanelInfo, SortMode) == 496);
static_assert(offsetof(PanelInfo, Flags) == 500);
static_assert(offsetof(PanelInfo, Reserved) == 504);

static_assert(sizeof(PluginInfo) == 72);
static_assert(offsetof(PluginInfo, Flags) == 4);
static_assert(offsetof(PluginInfo, DiskMenuStrings) == 8);
static_assert(offsetof(PluginInfo, DiskMenuNumbers) == 16);
static_assert(offsetof(PluginInfo, DiskMenuStringsNumber) == 24);
static_assert(offsetof(PluginInfo, PluginMenuStrings) == 32);
static_assert(offsetof(PluginInfo, PluginMenuStringsNumber) == 40);
static_assert(offsetof(PluginInfo, PluginConfigStrings) == 48);
static_assert(offsetof(PluginInfo, PluginConfigStringsNumber) == 56);
static_assert(offsetof(PluginInfo, CommandPrefix) == 64);

static_assert(sizeof(KeyBarTitles) == 672);
static_assert(offsetof(KeyBarTitles, CtrlTitles) == 96);
static_assert(offsetof(KeyBarTitles, AltTitles) == 192);
static_assert(offsetof(KeyBarTitles, ShiftTitles) == 288);
static_assert(offsetof(KeyBarTitles, CtrlShiftTitles) == 384);
static_assert(offsetof(KeyBarTitles, AltShiftTitles) == 480);
static_assert(offsetof(KeyBarTitles, CtrlAltTitles) == 576);

static_assert(sizeof(InfoPanelLine) == 164);
static_assert(offsetof(InfoPanelLine, Data) == 80);
static_assert(offsetof(InfoPanelLine, Separator) == 160);

static_assert(sizeof(OpenPluginInfo) == 120);
static_assert(offsetof(OpenPluginInfo, Reserved) == 112);
static_assert(offsetof(OpenPluginInfo, Flags) == 4);
static_assert(offsetof(OpenPluginInfo, HostFile) == 8);
static_assert(offsetof(OpenPluginInfo, CurDir) == 16);
static_assert(offsetof(OpenPluginInfo, Format) == 24);
static_assert(offsetof(OpenPluginInfo, PanelTitle) == 32);
static_assert(offsetof(OpenPluginInfo, InfoLines) == 40);
static_assert(offsetof(OpenPluginInfo, InfoLinesNumber) == 48);
static_assert(offsetof(OpenPluginInfo, DescrFiles) == 56);
static_assert(offsetof(OpenPluginInfo, DescrFilesNumber) == 64);
static_assert(offsetof(OpenPluginInfo, PanelModesArray) == 72);
static_assert(offsetof(OpenPluginInfo, PanelModesNumber) == 80);
static_assert(offsetof(OpenPluginInfo, StartPanelMode) == 84);
static_assert(offsetof(OpenPluginInfo, StartSortMode) == 88);
static_assert(offsetof(OpenPluginInfo, StartSortOrder) == 92);
static_assert(offsetof(OpenPluginInfo, KeyBar) == 96);
static_assert(offsetof(OpenPluginInfo, ShortcutData) == 104);

static_assert(sizeof(FarDialogItem) == 552);
static_assert(offsetof(FarDialogItem, Focus) == 20);
static_assert(offsetof(FarDialogItem, Selected) == 24);
static_assert(offsetof(FarDialogItem, History) == 24);
static_assert(offsetof(FarDialogItem, Flags) == 32);
static_assert(offsetof(FarDialogItem, DefaultButton) == 36);
static_assert(offsetof(FarDialogItem, Data) == 40);

#else

static_assert(sizeof(PluginStartupInfo) == 336);
static_assert(offsetof(PluginStartupInfo, ModuleName) == 4);
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264);
static_assert(offsetof(PluginStartupInfo, RootKey) == 268);
static_assert(offsetof(PluginStartupInfo, Menu) == 272);
static_assert(offsetof(PluginStartupInfo, Dialog) == 276);
static_assert(offsetof(PluginStartupInfo, Message) == 280);
static_assert(offsetof(PluginStartupInfo, GetMsg) == 284);
static_assert(offsetof(PluginStartupInfo, Control) == 288);
static_assert(offsetof(PluginStartupInfo, SaveScreen) == 292);
static_assert(offsetof(PluginStartupInfo, RestoreScreen) == 296);
static_assert(offsetof(PluginStartupInfo, Viewer) == 312);
static_assert(offsetof(PluginStartupInfo, Editor) == 316);
static_assert(offsetof(PluginStartupInfo, OtherServices) == 320);

static_assert(sizeof(FarMenuItem) == 140);
static_assert(offsetof(FarMenuItem, Selected) == 128);
static_assert(offsetof(FarMenuItem, Checked) == 132);
static_assert(offsetof(FarMenuItem, Separator) == 136);

static_assert(sizeof(PluginPanelItem) == 366);
static_assert(offsetof(PluginPanelItem, dwFileAttributes) == 0);
static_assert(offsetof(PluginPanelItem, nFileSizeHigh) == 28);
static_assert(offsetof(PluginPanelItem, nFileSizeLow) == 32);
static_assert(offsetof(PluginPanelItem, cFileName) == 44);
static_assert(offsetof(PluginPanelItem, cAlternateFileName) == 304);
// Here the packing shows: the field follows the 14-byte name directly at 318, which is not a
// multiple of 4. The fields after it keep that shift of two, up to Reserved at 358 + 8 = 366.
static_assert(offsetof(PluginPanelItem, PackSizeHigh) == 318);
static_assert(offsetof(PluginPanelItem, Description) == 334);
static_assert(offsetof(PluginPanelItem, CustomColumnNumber) == 346);
static_assert(offsetof(PluginPanelItem, UserData) == 350);
static_assert(offsetof(PluginPanelItem, CRC32) == 354);
static_assert(offsetof(PluginPanelItem, Reserved) == 358);

static_assert(sizeof(PanelInfo) == 496);
static_assert(offsetof(PanelInfo, PanelItems) == 24);
static_assert(offsetof(PanelInfo, ItemsNumber) == 28);
static_assert(offsetof(PanelInfo, SelectedItems) == 32);
static_assert(offsetof(PanelInfo, CurrentItem) == 40);
static_assert(offsetof(PanelInfo, ColumnTypes) == 60);
static_assert(offsetof(PanelInfo, CurDir) == 220);
// CurDir ends at 220 + 260 = 480, and ShortNames, SortMode and Flags take 12 bytes more, which
// gives 492.
static_assert(offsetof(PanelInfo, Reserved) == 492);

static_assert(sizeof(PluginInfo) == 40);
static_assert(offsetof(PluginInfo, PluginConfigStrings) == 28);
static_assert(offsetof(PluginInfo, PluginConfigStringsNumber) == 32);
static_assert(offsetof(PluginInfo, CommandPrefix) == 36);

static_assert(sizeof(KeyBarTitles) == 336);
static_assert(offsetof(KeyBarTitles, CtrlTitles) == 48);
static_assert(offsetof(KeyBarTitles, AltTitles) == 96);
static_assert(offsetof(KeyBarTitles, ShiftTitles) == 144);
static_assert(offsetof(KeyBarTitles, CtrlShiftTitles) == 192);
static_assert(offsetof(KeyBarTitles, AltShiftTitles) == 240);
static_assert(offsetof(KeyBarTitles, CtrlAltTitles) == 288);

static_assert(sizeof(InfoPanelLine) == 164);
static_assert(offsetof(InfoPanelLine, Data) == 80);
static_assert(offsetof(InfoPanelLine, Separator) == 160);

static_assert(sizeof(OpenPluginInfo) == 72);
static_assert(offsetof(OpenPluginInfo, InfoLines) == 24);
static_assert(offsetof(OpenPluginInfo, InfoLinesNumber) == 28);
static_assert(offsetof(OpenPluginInfo, Reserved) == 68);
static_assert(offsetof(OpenPluginInfo, HostFile) == 8);
static_assert(offsetof(OpenPluginInfo, PanelTitle) == 20);
static_assert(offsetof(OpenPluginInfo, DescrFilesNumber) == 36);
static_assert(offsetof(OpenPluginInfo, PanelModesArray) == 40);
static_assert(offsetof(OpenPluginInfo, KeyBar) == 60);
static_assert(offsetof(OpenPluginInfo, ShortcutData) == 64);

// Four bytes less than on 64-bit, all of them from the union.
static_assert(sizeof(FarDialogItem) == 548);
static_assert(offsetof(FarDialogItem, Focus) == 20);
static_assert(offsetof(FarDialogItem, Selected) == 24);
static_assert(offsetof(FarDialogItem, Flags) == 28);
static_assert(offsetof(FarDialogItem, DefaultButton) == 32);
static_assert(offsetof(FarDialogItem, Data) == 36);

#endif
