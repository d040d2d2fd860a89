// Records of the host's ANSI plugin interface, laid out byte for byte as the host reads
// and writes them. Every record that crosses the boundary is declared here once.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "hostapi/HostConstants.h"

struct FarDialogItem;
struct PluginPanelItem;

// Services the host hands over in PluginStartupInfo; all use the Windows calling convention.
using FarApiGetMsg = const char*(WINAPI*)(int ModuleNumber, int MsgId);
using FarApiMessage = int(WINAPI*)(int ModuleNumber, unsigned int Flags, const char* HelpTopic,
                                   const char* const* Items, int ItemsNumber, int ButtonsNumber);
using FarApiDialog = int(WINAPI*)(int ModuleNumber, int X1, int Y1, int X2, int Y2,
                                  const char* HelpTopic, FarDialogItem* Item, int ItemsNumber);
using FarApiControl = int(WINAPI*)(HANDLE hPlugin, int Command, void* Param);

// The leading 336 bytes of the host's service table; a newer host hands over a longer one.
struct PluginStartupInfo {
    int StructSize;
    char ModuleName[kHostPathChars];
    int ModuleNumber;
    const char* RootKey;
    void* Menu;
    FarApiDialog Dialog;
    FarApiMessage Message;
    FarApiGetMsg GetMsg;
    FarApiControl Control;
    void* OtherServices[11];  // services this plugin never calls
};
static_assert(sizeof(PluginStartupInfo) == 336);
static_assert(offsetof(PluginStartupInfo, ModuleName) == 4);
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264);
static_assert(offsetof(PluginStartupInfo, RootKey) == 268);
static_assert(offsetof(PluginStartupInfo, Dialog) == 276);
static_assert(offsetof(PluginStartupInfo, Message) == 280);
static_assert(offsetof(PluginStartupInfo, GetMsg) == 284);
static_assert(offsetof(PluginStartupInfo, Control) == 288);

#pragma pack(push, 2)
struct PluginPanelItem {
    // The file-find part of the item.
    uint32_t dwFileAttributes;
    uint32_t ftCreationTime[2];
    uint32_t ftLastAccessTime[2];
    uint32_t ftLastWriteTime[2];
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    uint32_t dwReserved0;
    uint32_t dwReserved1;
    char cFileName[kHostPathChars];
    char cAlternateFileName[14];
    // The host's own part.
    uint32_t PackSizeHigh;
    uint32_t PackSize;
    uint32_t Flags;
    uint32_t NumberOfLinks;
    char* Description;
    char* Owner;
    char** CustomColumnData;
    int CustomColumnNumber;
    uintptr_t UserData;
    uint32_t CRC32;
    uintptr_t Reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(PluginPanelItem) == 366);
static_assert(offsetof(PluginPanelItem, dwFileAttributes) == 0);
static_assert(offsetof(PluginPanelItem, nFileSizeHigh) == 28);
static_assert(offsetof(PluginPanelItem, nFileSizeLow) == 32);
static_assert(offsetof(PluginPanelItem, cFileName) == 44);
static_assert(offsetof(PluginPanelItem, PackSizeHigh) == 318);
static_assert(offsetof(PluginPanelItem, UserData) == 350);

// Only the item list and the cursor are read; the rest belongs to the host.
struct PanelInfo {
    uint8_t HostHead[24];
    PluginPanelItem* PanelItems;
    int ItemsNumber;
    uint8_t HostMiddle[8];
    int CurrentItem;
    uint8_t HostTail[452];
};
static_assert(sizeof(PanelInfo) == 496);
static_assert(offsetof(PanelInfo, PanelItems) == 24);
static_assert(offsetof(PanelInfo, ItemsNumber) == 28);
static_assert(offsetof(PanelInfo, CurrentItem) == 40);

struct PluginInfo {
    int StructSize;
    uint32_t Flags;
    const char* const* DiskMenuStrings;
    int* DiskMenuNumbers;
    int DiskMenuStringsNumber;
    const char* const* PluginMenuStrings;
    int PluginMenuStringsNumber;
    const char* const* PluginConfigStrings;
    int PluginConfigStringsNumber;
    const char* CommandPrefix;
};
static_assert(sizeof(PluginInfo) == 40);
static_assert(offsetof(PluginInfo, PluginConfigStrings) == 28);
static_assert(offsetof(PluginInfo, PluginConfigStringsNumber) == 32);
static_assert(offsetof(PluginInfo, CommandPrefix) == 36);

struct KeyBarTitles {
    char* Titles[12];
    char* CtrlTitles[12];
    char* AltTitles[12];
    char* ShiftTitles[12];
};
static_assert(sizeof(KeyBarTitles) == 48 * sizeof(char*));
static_assert(offsetof(KeyBarTitles, CtrlTitles) == 48);
static_assert(offsetof(KeyBarTitles, ShiftTitles) == 144);

struct OpenPluginInfo {
    int StructSize;
    uint32_t Flags;
    const char* HostFile;
    const char* CurDir;
    const char* Format;
    const char* PanelTitle;
    const void* InfoLines;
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
};
static_assert(sizeof(OpenPluginInfo) == 68);
static_assert(offsetof(OpenPluginInfo, HostFile) == 8);
static_assert(offsetof(OpenPluginInfo, PanelTitle) == 20);
static_assert(offsetof(OpenPluginInfo, DescrFilesNumber) == 36);
static_assert(offsetof(OpenPluginInfo, PanelModesArray) == 40);
static_assert(offsetof(OpenPluginInfo, KeyBar) == 60);
static_assert(offsetof(OpenPluginInfo, ShortcutData) == 64);

struct FarDialogItem {
    int Type;
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    int Selected;
    uint32_t Flags;
    int DefaultButton;
    char Data[512];
};
static_assert(sizeof(FarDialogItem) == 548);
static_assert(offsetof(FarDialogItem, Focus) == 20);
static_assert(offsetof(FarDialogItem, Selected) == 24);
static_assert(offsetof(FarDialogItem, Flags) == 28);
static_assert(offsetof(FarDialogItem, DefaultButton) == 32);
static_assert(offsetof(FarDialogItem, Data) == 36);
