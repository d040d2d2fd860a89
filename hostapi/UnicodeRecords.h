// Records of the host's current (UTF-16) plugin interface, laid out byte for byte as the host
// reads and writes them. Unlike the ANSI records, every one has natural alignment on both
// bitnesses (no packing), counts and sizes are size_t, and flag words are 64 bits wide, so a
// 32-bit record often holds padding before such a word. Each layout is pinned below, per
// bitness. Strings are the host's or the plugin's and stay valid as the interface says; none
// is held in a fixed array any more.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "hostapi/UnicodeConstants.h"

namespace unicode {

// Inside this namespace the unqualified names mean the UTF-16 records. The ANSI header declares
// PluginPanelItem, FarDialogItem and FarMenuItem at global scope with other layouts, so code that
// includes both headers must take care which of the two it names before passing a pointer to the
// host.
struct PluginPanelItem;
struct FarDialogItem;
struct FarMenuItem;
struct FarKey;

// Five 4-byte fields and nothing pointer-sized, so the record is 20 bytes with 4-byte alignment on
// both bitnesses. That is why its asserts stand outside the per-bitness blocks.
struct VersionInfo {
    uint32_t Major;
    uint32_t Minor;
    uint32_t Revision;
    uint32_t Build;
    int Stage;
};

// GetGlobalInfoW: who the plugin is. Guid is its identity: the host keys its settings,
// macros and menu bindings to it.
struct GlobalInfo {
    // The size comes first, at offset 0 on both bitnesses, so it can be read before anything else
    // about the record is known. The same holds for the other records below that carry a
    // StructSize.
    size_t StructSize;
    VersionInfo MinFarVersion;
    VersionInfo Version;
    // Held by value, 16 bytes with 4-byte alignment, unlike the menu records, which point at their
    // GUIDs. The service calls that take a PluginId want the address of this same identity.
    GUID Guid;
    const wchar_t* Title;
    const wchar_t* Description;
    const wchar_t* Author;
    void* Instance;
};

// One of the plugin's menus: Count strings, each with the GUID that names the item.
struct PluginMenuItem {
    // Guids and Strings run in parallel: Guids[i] names the item whose text is Strings[i], and
    // Count is the length of both. Adding an item means extending both arrays at the same
    // position, or the later items answer to the wrong GUID.
    const GUID* Guids;
    const wchar_t* const* Strings;
    size_t Count;
};

// The three menus are embedded by value, but each holds only pointers to its arrays. The arrays
// and their strings therefore have to outlive the call that fills this record.
struct PluginInfo {
    size_t StructSize;
    uint64_t Flags;
    PluginMenuItem DiskMenu;
    PluginMenuItem PluginMenu;
    PluginMenuItem PluginConfig;
    const wchar_t* CommandPrefix;
    void* Instance;
};

// OpenW. Data depends on OpenFrom: for OPEN_ANALYSE an OpenAnalyseInfo*.
struct OpenInfo {
    size_t StructSize;
    int OpenFrom;
    // A pointer, so the choice is told by comparing the 16 bytes it points at with the GUIDs given
    // in PluginInfo, not by comparing addresses.
    const GUID* Guid;  // the menu item chosen, for the menus
    // Pointer-sized so that it can carry an address. Cast it only after looking at OpenFrom: the
    // same field means something else for another origin.
    intptr_t Data;
    void* Instance;
};

// AnalyseW: a file offered, with its first bytes.
struct AnalyseInfo {
    size_t StructSize;
    const wchar_t* FileName;
    // Raw bytes without a terminator, valid for BufferSize bytes only. A signature test has to
    // check the length first: a 4-byte signature needs BufferSize of at least 4, and a short or
    // empty file may offer less.
    void* Buffer;
    size_t BufferSize;
    uint64_t OpMode;
    void* Instance;
};

// OpenW's Data after AnalyseW took a file: Handle is what AnalyseW answered.
struct OpenAnalyseInfo {
    size_t StructSize;
    // The chain on opening a file is OpenInfo::Data, then this record, then Info for the file's
    // name and first bytes, and Handle for what the plugin worked out in AnalyseW. Keeping the
    // result behind Handle saves analysing the file twice.
    AnalyseInfo* Info;
    HANDLE Handle;
};

// Carries the handle without the AnalyseInfo that stands beside it in OpenAnalyseInfo, so whatever
// has to be released must be reachable from Handle alone.
struct CloseAnalyseInfo {
    size_t StructSize;
    HANDLE Handle;
    void* Instance;
};

// A plugin's item data, with the call that frees it when the host lets the item go.
struct FarPanelItemFreeInfo {
    size_t StructSize;
    HANDLE hPlugin;
};
using FreeUserDataCall = void(WINAPI*)(void* UserData, const FarPanelItemFreeInfo* Info);
// The data and its release call travel together. The pair is embedded by value in PluginPanelItem,
// OpenPanelInfo and SetDirectoryInfo, so a change here moves the later fields of all three.
// FreeData must keep the WINAPI convention: on 32-bit the called function pops its own arguments,
// and a mismatch would unbalance the stack.
struct UserDataItem {
    void* Data;
    FreeUserDataCall FreeData;
};

// Items are handed over as arrays, so the size of this record is also the stride between them. On
// 32-bit the fields end at byte 108 and the 8-byte alignment of FileSize rounds the record up to
// 112; stepping by 108 would misread the second item.
struct PluginPanelItem {
    // The four times hold the same two 32-bit halves, low then high, as the uint32_t pairs of the
    // ANSI item. ChangeTime has no counterpart there.
    FILETIME CreationTime;
    FILETIME LastAccessTime;
    FILETIME LastWriteTime;
    FILETIME ChangeTime;
    // One number where the ANSI item keeps two halves. Converting means (High << 32) | Low with
    // High widened to 64 bits first: High 1 and Low 0 give 4294967296.
    uint64_t FileSize;
    uint64_t AllocationSize;  // the packed size column
    // Names are pointers here, not arrays inside the item, so copying an item copies only
    // addresses. The text must stay alive as long as any copy of the item is in use.
    const wchar_t* FileName;
    const wchar_t* AlternateFileName;
    const wchar_t* Description;
    const wchar_t* Owner;
    // An array of CustomColumnNumber strings, one for each custom column. The count has to match
    // the array, as nothing else marks its end.
    const wchar_t* const* CustomColumnData;
    size_t CustomColumnNumber;
    uint64_t Flags;
    UserDataItem UserData;
    // This field, NumberOfLinks and CRC32 are 32-bit values in the ANSI item and pointer-sized
    // here. Widen them from an unsigned type: on 64-bit a signed int of -1 would become
    // 0xFFFFFFFFFFFFFFFF, where the 32-bit value is 0xFFFFFFFF.
    uintptr_t FileAttributes;
    uintptr_t NumberOfLinks;
    uintptr_t CRC32;
    intptr_t Reserved[2];
};

// One line of the Info panel; with IPLFLAGS_SEPARATOR a rule headed by Text.
struct InfoPanelLine {
    const wchar_t* Text;
    const wchar_t* Data;
    uint64_t Flags;
};

// ColumnTitles comes without a count, so its length has to follow from the columns listed in
// ColumnTypes. Changing the column list means changing the widths and titles with it.
struct PanelMode {
    const wchar_t* ColumnTypes;
    const wchar_t* ColumnWidths;
    const wchar_t* const* ColumnTitles;
    const wchar_t* StatusColumnTypes;
    const wchar_t* StatusColumnWidths;
    uint64_t Flags;
};

// A key: a virtual key code and the console's control key state (left and right apart).
struct FarKey {
    // Two padding bytes follow this field, which puts ControlKeyState at offset 4. Compare keys
    // field by field, since a byte comparison would take in the padding.
    uint16_t VirtualKeyCode;
    // A test for a modifier has to accept either side. For Ctrl the mask is kLeftCtrlPressed |
    // kRightCtrlPressed, 0x8 | 0x4 = 0xC; comparing with one of them alone would miss the other
    // key.
    uint32_t ControlKeyState;
};

// A key bar is a list of keys with their labels; a key not listed keeps the host's own label,
// an empty Text blanks it.
struct KeyBarLabel {
    // Key and modifiers stand in for a place in the ANSI tables. What was ShiftTitles[5] there,
    // Shift+F6, is here a label with VirtualKeyCode 0x75 and ControlKeyState 0x10.
    FarKey Key;
    const wchar_t* Text;
    const wchar_t* LongText;
};

// The count stands before the pointer, the reverse of PanelItem and ItemsNumber in the panel
// records. Swapping the two would leave the size unchanged; the assert on Labels is what catches
// it.
struct KeyBarTitles {
    size_t CountLabels;
    KeyBarLabel* Labels;
};

// Describes an open panel: its texts, info lines, column modes, starting sort and key bar. Each
// array is a pointer followed by its element count, and the record owns none of them, so the
// storage behind the pointers must outlast the call that fills it.
struct OpenPanelInfo {
    size_t StructSize;
    HANDLE hPanel;
    uint64_t Flags;
    const wchar_t* HostFile;
    const wchar_t* CurDir;
    const wchar_t* Format;
    const wchar_t* PanelTitle;
    // The next field counts lines, not bytes. Separator lines are counted too, since they are
    // ordinary elements of the array.
    const InfoPanelLine* InfoLines;
    size_t InfoLinesNumber;
    const wchar_t* const* DescrFiles;
    size_t DescrFilesNumber;
    const PanelMode* PanelModesArray;
    size_t PanelModesNumber;
    intptr_t StartPanelMode;
    // Takes an SM_ value. It is a plain int between two pointer-sized fields, so on 64-bit it
    // occupies bytes 112 to 115 and four padding bytes follow before StartSortOrder.
    int StartSortMode;
    intptr_t StartSortOrder;
    const KeyBarTitles* KeyBar;
    const wchar_t* ShortcutData;
    uint64_t FreeSize;
    UserDataItem UserData;
    void* Instance;
};

// GetFindDataW fills PanelItem and ItemsNumber; FreeFindDataW gets them back.
struct GetFindDataInfo {
    size_t StructSize;
    HANDLE hPanel;
    // An output: the plugin supplies the array here and its length in ItemsNumber. The array has
    // to stay in place after the call, because the host goes on reading it until FreeFindDataW.
    PluginPanelItem* PanelItem;
    size_t ItemsNumber;
    uint64_t OpMode;
    void* Instance;
};

// Brings back the pointer and count that GetFindDataInfo took out. There is no OpMode here, so the
// way the array is released cannot depend on the mode it was made for.
struct FreeFindDataInfo {
    size_t StructSize;
    HANDLE hPanel;
    PluginPanelItem* PanelItem;
    size_t ItemsNumber;
    void* Instance;
};

// SetDirectoryW: the folder by name, and, when the host moves into an item of the panel,
// that item's data.
struct SetDirectoryInfo {
    size_t StructSize;
    HANDLE hPanel;
    const wchar_t* Dir;
    intptr_t Reserved;
    uint64_t OpMode;
    // Meaningful only when the host enters an item of the panel. For a move by name alone, Dir is
    // what the folder has to be found by, so code must not count on Data being set.
    UserDataItem UserData;
    void* Instance;
};

// GetFilesW may change DestPath (to what the user typed in the plugin's own dialog).
struct GetFilesInfo {
    size_t StructSize;
    HANDLE hPanel;
    PluginPanelItem* PanelItem;
    size_t ItemsNumber;
    // BOOL is a 4-byte int, not a C++ bool. On 64-bit it leaves four padding bytes before
    // DestPath; on 32-bit the path follows at once.
    BOOL Move;
    // Changed by pointing it at another string, not by writing through it, since the characters
    // are const. The new string must still exist after GetFilesW returns; a local buffer would be
    // gone when the host reads it.
    const wchar_t* DestPath;
    uint64_t OpMode;
    void* Instance;
};

// PutFilesW names the source folder itself; the current folder need not be it.
struct PutFilesInfo {
    size_t StructSize;
    HANDLE hPanel;
    PluginPanelItem* PanelItem;
    size_t ItemsNumber;
    BOOL Move;
    // The items' names are to be joined to this folder. Opening them as bare relative names would
    // look in the process's current folder and could miss the file or take another of the same
    // name.
    const wchar_t* SrcPath;
    uint64_t OpMode;
    void* Instance;
};

// ProcessPanelInputW: the console's input record of the key (or mouse event).
struct ProcessPanelInputInfo {
    size_t StructSize;
    HANDLE hPanel;
    // Held by value. Its EventType must equal kKeyEventType before the key part of its union is
    // read, otherwise the bytes belong to another kind of event. A key event is also reported on
    // release, so bKeyDown decides whether to act.
    INPUT_RECORD Rec;
    void* Instance;
};

struct ClosePanelInfo {
    size_t StructSize;
    HANDLE hPanel;
    void* Instance;
};

struct ConfigureInfo {
    size_t StructSize;
    // Points at one of the GUIDs the plugin listed in PluginInfo::PluginConfig. With several
    // configuration items this is what tells them apart.
    const GUID* Guid;  // the configuration item chosen
    void* Instance;
};

struct ExitInfo {
    size_t StructSize;
    void* Instance;
};

// FCTL_GETPANELINFO. Items are not in it any more: FCTL_GETPANELITEM and
// FCTL_GETCURRENTPANELITEM copy one item into the caller's buffer (FarGetPluginPanelItem).
struct PanelInfo {
    size_t StructSize;
    HANDLE PluginHandle;
    // Lets a caller compare the owner with its own GlobalInfo::Guid before treating PluginHandle
    // as one of its own panels; another plugin's handle means nothing to it.
    GUID OwnerGuid;
    // The PFLAGS_ bits carry what the ANSI record kept in separate ints: whether a plugin owns the
    // panel, whether it is visible and whether it has the focus.
    uint64_t Flags;
    // Unsigned, so with an empty panel ItemsNumber - 1 wraps to the largest size_t. Check for 0
    // before counting down or asking for the item at CurrentItem.
    size_t ItemsNumber;
    size_t SelectedItemsNumber;
    RECT PanelRect;
    size_t CurrentItem;
    size_t TopPanelItem;
    intptr_t ViewMode;
    int PanelType;
    int SortMode;
};

// An item asked of a panel: with Item null the answer is the size needed; else the item and
// its strings are copied into the Size bytes at Item.
struct FarGetPluginPanelItem {
    // Used in two calls: first with Item null to learn the size, then with a buffer of that many
    // bytes and Size set to it. The buffer must exceed the bare item: on 64-bit the item is 160
    // bytes and the name a.txt with its terminator adds 12, so at least 172. The strings lie in
    // the same buffer, so FileName dies with it.
    size_t StructSize;
    size_t Size;
    PluginPanelItem* Item;
};

struct FarDialogItem {
    int Type;
    intptr_t X1;
    intptr_t Y1;
    intptr_t X2;
    intptr_t Y2;
    // Which member counts depends on Type: Selected is the state of a check box or radio button,
    // ListItems belongs to the list types. They share storage, so setting one overwrites the
    // other.
    union {
        intptr_t Selected;
        void* ListItems;
        intptr_t Reserved0;
    };
    const wchar_t* History;
    const wchar_t* Mask;
    // Holds what the ANSI item kept in its Focus and DefaultButton ints. DIF_DEFAULTBUTTON is
    // 0x100000000 and DIF_FOCUS 0x200000000, bits 32 and 33, so passing the flags through a 32-bit
    // variable would silently drop both.
    uint64_t Flags;
    // Input only: DialogInit takes the items as const, so what the user types does not come back
    // here as it did in the ANSI item's 512-byte array. Read it with DM_GETCONSTTEXTPTR, and check
    // boxes with DM_GETCHECK.
    const wchar_t* Data;
    size_t MaxLength;
    intptr_t UserData;
    intptr_t Reserved[2];
};

struct FarMenuItem {
    // The MIF_ bits replace the Selected, Checked and Separator ints of the ANSI line. One item
    // may combine them, such as MIF_SELECTED | MIF_CHECKED, which is 0x30000.
    uint64_t Flags;
    const wchar_t* Text;
    FarKey AccelKey;
    intptr_t UserData;
    intptr_t Reserved[2];
};

// The settings service: SCTL_CREATE fills Handle for the plugin's GUID; SCTL_CREATESUBKEY and
// SCTL_OPENSUBKEY take a FarSettingsValue (Root, the name) and answer the key; SCTL_SET and
// SCTL_GET take a FarSettingsItem.
struct FarSettingsCreate {
    size_t StructSize;
    GUID Guid;
    // Output of SCTL_CREATE, and then the Settings argument of the calls that follow. It stays in
    // use until SCTL_FREE ends it, so that call belongs on every way out once creation has
    // succeeded.
    HANDLE Handle;
};

struct FarSettingsItem {
    size_t StructSize;
    // The key the value lies in: FSSF_ROOT, or the number answered by SCTL_CREATESUBKEY or
    // SCTL_OPENSUBKEY on the same settings handle.
    size_t Root;
    const wchar_t* Name;
    // Selects the union member: FST_QWORD goes with Number, FST_STRING with String, FST_DATA with
    // Data. Reading a member other than the one Type names would take a number for an address or
    // the reverse.
    int Type;
    union {
        uint64_t Number;
        const wchar_t* String;
        // Size counts the bytes at Data. On 64-bit this pair is the widest member, 16 bytes, and
        // sets the size of the union; on 32-bit it is 8 bytes, the same as Number.
        struct {
            size_t Size;
            const void* Data;
        } Data;
    };
};

// Names one level of key per call. To reach b inside a, pass Root FSSF_ROOT with Value a, then the
// answer as Root with Value b. An answer of 0 equals FSSF_ROOT, so used unchecked it would turn
// the next call on the root itself.
struct FarSettingsValue {
    size_t StructSize;
    size_t Root;
    const wchar_t* Value;
};

// Services of the host, all in the Windows calling convention. The plugin names itself by its
// GUID; Id, where a call has one, names the box or dialog (null: none).
using DialogProc = intptr_t(WINAPI*)(HANDLE Dialog, intptr_t Msg, intptr_t Param1, void* Param2);
using ApiMenu = intptr_t(WINAPI*)(const GUID* PluginId, const GUID* Id, intptr_t X, intptr_t Y, intptr_t MaxHeight,
                                  uint64_t Flags, const wchar_t* Title, const wchar_t* Bottom,
                                  const wchar_t* HelpTopic, const FarKey* BreakKeys, intptr_t* BreakCode,
                                  const FarMenuItem* Item, size_t ItemsNumber);
using ApiMessage = intptr_t(WINAPI*)(const GUID* PluginId, const GUID* Id, uint64_t Flags, const wchar_t* HelpTopic,
                                     const wchar_t* const* Items, size_t ItemsNumber, intptr_t ButtonsNumber);
using ApiGetMsg = const wchar_t*(WINAPI*)(const GUID* PluginId, intptr_t MsgId);
using ApiPanelControl = intptr_t(WINAPI*)(HANDLE Panel, int Command, intptr_t Param1, void* Param2);
using ApiViewer = intptr_t(WINAPI*)(const wchar_t* FileName, const wchar_t* Title, intptr_t X1, intptr_t Y1,
                                    intptr_t X2, intptr_t Y2, uint64_t Flags, uintptr_t CodePage);
using ApiEditor = intptr_t(WINAPI*)(const wchar_t* FileName, const wchar_t* Title, intptr_t X1, intptr_t Y1,
                                    intptr_t X2, intptr_t Y2, uint64_t Flags, intptr_t StartLine,
                                    intptr_t StartChar, uintptr_t CodePage);
using ApiAdvControl = intptr_t(WINAPI*)(const GUID* PluginId, int Command, intptr_t Param1, void* Param2);
using ApiDialogInit = HANDLE(WINAPI*)(const GUID* PluginId, const GUID* Id, intptr_t X1, intptr_t Y1, intptr_t X2,
                                      intptr_t Y2, const wchar_t* HelpTopic, const FarDialogItem* Item,
                                      size_t ItemsNumber, intptr_t Reserved, uint64_t Flags, DialogProc Proc,
                                      void* Param);
using ApiDialogRun = intptr_t(WINAPI*)(HANDLE Dialog);
using ApiDialogFree = void(WINAPI*)(HANDLE Dialog);
using ApiSendDlgMessage = intptr_t(WINAPI*)(HANDLE Dialog, intptr_t Msg, intptr_t Param1, void* Param2);
using ApiSettingsControl = intptr_t(WINAPI*)(HANDLE Settings, int Command, intptr_t Param1, void* Param2);
// Standard functions this plugin may call.
using ApiMkTemp = size_t(WINAPI*)(wchar_t* Dest, size_t DestSize, const wchar_t* Prefix);
using ApiProcessName = size_t(WINAPI*)(const wchar_t* Param1, wchar_t* Param2, size_t Size, uint64_t Flags);
using ApiGetCurrentDirectory = size_t(WINAPI*)(size_t Size, wchar_t* Buffer);

// The host's standard functions: 49 calls after the size; the three this plugin may call are
// named, the rest kept as slots.
struct FarStandardFunctions {
    size_t StructSize;
    // The array lengths are what puts the named calls in their slots: 39 + 2 + 3 + 1 + 4 = 49. To
    // name another call, take it out of an array and split the rest, keeping the total.
    void* Before[39];
    ApiMkTemp MkTemp;
    ApiProcessName ProcessName;
    void* Between[3];
    // This name is also a macro in windows.h, which turns it into the A or W spelling. The header
    // includes windows.h itself, so the declaration, the asserts and later uses are rewritten
    // alike. Its arguments run size first, then buffer, the opposite of MkTemp.
    ApiGetCurrentDirectory GetCurrentDirectory;
    void* After[4];
};

// The host's service table. The slots this plugin never calls are kept unnamed, in place.
struct PluginStartupInfo {
    // This and the fields below fill 35 pointer-sized slots without padding, so a slot's offset is
    // its index times the pointer size. Inserting or dropping one shifts everything after it, and
    // calls would go through the wrong address.
    size_t StructSize;
    const wchar_t* ModuleName;
    ApiMenu Menu;
    ApiMessage Message;
    ApiGetMsg GetMsg;
    ApiPanelControl PanelControl;
    // Six slots in one array keep Viewer at index 12: offset 96 on 64-bit, 48 on 32-bit.
    void* ScreenAndDirListServices[6];
    ApiViewer Viewer;
    ApiEditor Editor;
    void* Text;
    void* EditorControl;
    // A separate table reached by pointer. Copying PluginStartupInfo copies this address, not the
    // 49 calls behind it.
    FarStandardFunctions* FSF;
    void* ShowHelp;
    ApiAdvControl AdvControl;
    void* InputBox;
    void* ColorDialog;
    // The dialog services go in order: DialogInit gives a handle, DialogRun shows it and answers,
    // SendDlgMessage reads the fields, DialogFree ends it. Reading must come before freeing, since
    // the messages need a live handle and the text pointer they give belongs to the dialog.
    ApiDialogInit DialogInit;
    ApiDialogRun DialogRun;
    ApiDialogFree DialogFree;
    ApiSendDlgMessage SendDlgMessage;
    // Same signature as the plugin's own procedure, so the four arguments can be passed on
    // unchanged and its answer returned as it is.
    DialogProc DefDlgProc;  // what a dialog procedure hands on what it does not take
    void* ViewerControl;
    void* PluginsControl;
    void* FileFilterControl;
    void* RegExpControl;
    void* MacroControl;
    ApiSettingsControl SettingsControl;
    const void* Private;
    void* Instance;
    void* FreeScreen;
};

// These records hold neither pointers nor size_t, so one set of numbers serves both bitnesses.
// INPUT_RECORD is the platform's own, pinned here because ProcessPanelInputInfo embeds it by
// value.
static_assert(sizeof(VersionInfo) == 20);
static_assert(offsetof(VersionInfo, Build) == 12);
static_assert(offsetof(VersionInfo, Stage) == 16);
static_assert(sizeof(FarKey) == 8);
static_assert(offsetof(FarKey, ControlKeyState) == 4);
static_assert(sizeof(INPUT_RECORD) == 20);

#if defined(_WIN64)

// The 64-bit layouts. When one of these fails, the record has drifted from what the host expects,
// so it is the field that needs correcting, not the number. Here 8 for the size, two versions of
// 20 and a 16-byte GUID put Title at 64, and four pointers end the record at 96.
static_assert(sizeof(GlobalInfo) == 96);
static_assert(offsetof(GlobalInfo, MinFarVersion) == 8);
static_assert(offsetof(GlobalInfo, Version) == 28);
static_assert(offsetof(GlobalInfo, Guid) == 48);
static_assert(offsetof(GlobalInfo, Title) == 64);
static_assert(offsetof(GlobalInfo, Description) == 72);
static_assert(offsetof(GlobalInfo, Author) == 80);
static_assert(offsetof(GlobalInfo, Instance) == 88);

static_assert(sizeof(PluginMenuItem) == 24);
static_assert(offsetof(PluginMenuItem, Strings) == 8);
static_assert(offsetof(PluginMenuItem, Count) == 16);

// Three menus of 24 bytes start at 16 and end at 88, where CommandPrefix follows.
static_assert(sizeof(PluginInfo) == 104);
static_assert(offsetof(PluginInfo, Flags) == 8);
static_assert(offsetof(PluginInfo, DiskMenu) == 16);
static_assert(offsetof(PluginInfo, PluginMenu) == 40);
static_assert(offsetof(PluginInfo, PluginConfig) == 64);
static_assert(offsetof(PluginInfo, CommandPrefix) == 88);
static_assert(offsetof(PluginInfo, Instance) == 96);

static_assert(sizeof(OpenInfo) == 40);
static_assert(offsetof(OpenInfo, OpenFrom) == 8);
static_assert(offsetof(OpenInfo, Guid) == 16);
static_assert(offsetof(OpenInfo, Data) == 24);
static_assert(offsetof(OpenInfo, Instance) == 32);

static_assert(sizeof(AnalyseInfo) == 48);
static_assert(offsetof(AnalyseInfo, FileName) == 8);
static_assert(offsetof(AnalyseInfo, Buffer) == 16);
static_assert(offsetof(AnalyseInfo, BufferSize) == 24);
static_assert(offsetof(AnalyseInfo, OpMode) == 32);
static_assert(offsetof(AnalyseInfo, Instance) == 40);

static_assert(sizeof(OpenAnalyseInfo) == 24);
static_assert(offsetof(OpenAnalyseInfo, Info) == 8);
static_assert(offsetof(OpenAnalyseInfo, Handle) == 16);
static_assert(sizeof(CloseAnalyseInfo) == 24);
static_assert(offsetof(CloseAnalyseInfo, Handle) == 8);

static_assert(sizeof(UserDataItem) == 16);
// The item embeds UserDataItem's 16 bytes at 104, so FileAttributes lands at 120. Three more
// pointer-sized fields and the two reserved ones bring the end to 160.
static_assert(sizeof(PluginPanelItem) == 160);
static_assert(offsetof(PluginPanelItem, LastWriteTime) == 16);
static_assert(offsetof(PluginPanelItem, ChangeTime) == 24);
static_assert(offsetof(PluginPanelItem, FileSize) == 32);
static_assert(offsetof(PluginPanelItem, AllocationSize) == 40);
static_assert(offsetof(PluginPanelItem, FileName) == 48);
static_assert(offsetof(PluginPanelItem, AlternateFileName) == 56);
static_assert(offsetof(PluginPanelItem, Description) == 64);
static_assert(offsetof(PluginPanelItem, Owner) == 72);
static_assert(offsetof(PluginPanelItem, CustomColumnData) == 80);
static_assert(offsetof(PluginPanelItem, CustomColumnNumber) == 88);
static_assert(offsetof(PluginPanelItem, Flags) == 96);
static_assert(offsetof(PluginPanelItem, UserData) == 104);
static_assert(offsetof(PluginPanelItem, FileAttributes) == 120);
static_assert(offsetof(PluginPanelItem, NumberOfLinks) == 128);
static_assert(offsetof(PluginPanelItem, CRC32) == 136);
static_assert(offsetof(PluginPanelItem, Reserved) == 144);

static_assert(sizeof(InfoPanelLine) == 24);
static_assert(offsetof(InfoPanelLine, Data) == 8);
static_assert(offsetof(InfoPanelLine, Flags) == 16);

static_assert(sizeof(PanelMode) == 48);
static_assert(offsetof(PanelMode, StatusColumnWidths) == 32);
static_assert(offsetof(PanelMode, Flags) == 40);

static_assert(sizeof(KeyBarLabel) == 24);
static_assert(offsetof(KeyBarLabel, Text) == 8);
static_assert(offsetof(KeyBarLabel, LongText) == 16);
static_assert(sizeof(KeyBarTitles) == 16);
static_assert(offsetof(KeyBarTitles, Labels) == 8);

static_assert(sizeof(OpenPanelInfo) == 176);
static_assert(offsetof(OpenPanelInfo, hPanel) == 8);
static_assert(offsetof(OpenPanelInfo, Flags) == 16);
static_assert(offsetof(OpenPanelInfo, HostFile) == 24);
static_assert(offsetof(OpenPanelInfo, CurDir) == 32);
static_assert(offsetof(OpenPanelInfo, Format) == 40);
static_assert(offsetof(OpenPanelInfo, PanelTitle) == 48);
static_assert(offsetof(OpenPanelInfo, InfoLines) == 56);
static_assert(offsetof(OpenPanelInfo, InfoLinesNumber) == 64);
static_assert(offsetof(OpenPanelInfo, DescrFiles) == 72);
static_assert(offsetof(OpenPanelInfo, DescrFilesNumber) == 80);
static_assert(offsetof(OpenPanelInfo, PanelModesArray) == 88);
static_assert(offsetof(OpenPanelInfo, PanelModesNumber) == 96);
static_assert(offsetof(OpenPanelInfo, StartPanelMode) == 104);
static_assert(offsetof(OpenPanelInfo, StartSortMode) == 112);
static_assert(offsetof(OpenPanelInfo, StartSortOrder) == 120);
static_assert(offsetof(OpenPanelInfo, KeyBar) == 128);
static_assert(offsetof(OpenPanelInfo, ShortcutData) == 136);
static_assert(offsetof(OpenPanelInfo, FreeSize) == 144);
static_assert(offsetof(OpenPanelInfo, UserData) == 152);
static_assert(offsetof(OpenPanelInfo, Instance) == 168);

static_assert(sizeof(GetFindDataInfo) == 48);
static_assert(offsetof(GetFindDataInfo, PanelItem) == 16);
static_assert(offsetof(GetFindDataInfo, ItemsNumber) == 24);
static_assert(offsetof(GetFindDataInfo, OpMode) == 32);
static_assert(offsetof(GetFindDataInfo, Instance) == 40);
static_assert(sizeof(FreeFindDataInfo) == 40);
static_assert(offsetof(FreeFindDataInfo, ItemsNumber) == 24);
static_assert(offsetof(FreeFindDataInfo, Instance) == 32);

static_assert(sizeof(SetDirectoryInfo) == 64);
static_assert(offsetof(SetDirectoryInfo, Dir) == 16);
static_assert(offsetof(SetDirectoryInfo, Reserved) == 24);
static_assert(offsetof(SetDirectoryInfo, OpMode) == 32);
static_assert(offsetof(SetDirectoryInfo, UserData) == 40);
static_assert(offsetof(SetDirectoryInfo, Instance) == 56);

static_assert(sizeof(GetFilesInfo) == 64);
static_assert(offsetof(GetFilesInfo, PanelItem) == 16);
static_assert(offsetof(GetFilesInfo, ItemsNumber) == 24);
static_assert(offsetof(GetFilesInfo, Move) == 32);
static_assert(offsetof(GetFilesInfo, DestPath) == 40);
static_assert(offsetof(GetFilesInfo, OpMode) == 48);
static_assert(offsetof(GetFilesInfo, Instance) == 56);
static_assert(sizeof(PutFilesInfo) == 64);
static_assert(offsetof(PutFilesInfo, Move) == 32);
static_assert(offsetof(PutFilesInfo, SrcPath) == 40);
static_assert(offsetof(PutFilesInfo, OpMode) == 48);

// Rec starts at 16 and is 20 bytes long, ending at 36; Instance, a pointer, moves up to 40.
static_assert(sizeof(ProcessPanelInputInfo) == 48);
static_assert(offsetof(ProcessPanelInputInfo, Rec) == 16);
static_assert(offsetof(ProcessPanelInputInfo, Instance) == 40);
static_assert(sizeof(ClosePanelInfo) == 24);
static_assert(sizeof(ConfigureInfo) == 24);
static_assert(offsetof(ConfigureInfo, Guid) == 8);
static_assert(sizeof(ExitInfo) == 16);

// PanelType and SortMode are both ints and share the last 8 bytes, so the record ends at 104
// without padding.
static_assert(sizeof(PanelInfo) == 104);
static_assert(offsetof(PanelInfo, PluginHandle) == 8);
static_assert(offsetof(PanelInfo, OwnerGuid) == 16);
static_assert(offsetof(PanelInfo, Flags) == 32);
static_assert(offsetof(PanelInfo, ItemsNumber) == 40);
static_assert(offsetof(PanelInfo, SelectedItemsNumber) == 48);
static_assert(offsetof(PanelInfo, PanelRect) == 56);
static_assert(offsetof(PanelInfo, CurrentItem) == 72);
static_assert(offsetof(PanelInfo, TopPanelItem) == 80);
static_assert(offsetof(PanelInfo, ViewMode) == 88);
static_assert(offsetof(PanelInfo, PanelType) == 96);
static_assert(offsetof(PanelInfo, SortMode) == 100);
static_assert(sizeof(FarGetPluginPanelItem) == 24);
static_assert(offsetof(FarGetPluginPanelItem, Item) == 16);

static_assert(sizeof(FarDialogItem) == 112);
static_assert(offsetof(FarDialogItem, X1) == 8);
static_assert(offsetof(FarDialogItem, Y2) == 32);
static_assert(offsetof(FarDialogItem, Selected) == 40);
static_assert(offsetof(FarDialogItem, History) == 48);
static_assert(offsetof(FarDialogItem, Mask) == 56);
static_assert(offsetof(FarDialogItem, Flags) == 64);
static_assert(offsetof(FarDialogItem, Data) == 72);
static_assert(offsetof(FarDialogItem, MaxLength) == 80);
static_assert(offsetof(FarDialogItem, UserData) == 88);
static_assert(offsetof(FarDialogItem, Reserved) == 96);

static_assert(sizeof(FarMenuItem) == 48);
static_assert(offsetof(FarMenuItem, Text) == 8);
static_assert(offsetof(FarMenuItem, AccelKey) == 16);
static_assert(offsetof(FarMenuItem, UserData) == 24);
static_assert(offsetof(FarMenuItem, Reserved) == 32);

static_assert(sizeof(FarSettingsCreate) == 32);
static_assert(offsetof(FarSettingsCreate, Guid) == 8);
static_assert(offsetof(FarSettingsCreate, Handle) == 24);
// Type at 24 takes 4 bytes and 4 of padding follow, as the union needs 8-byte alignment. From 32
// the union's 16 bytes give 48.
static_assert(sizeof(FarSettingsItem) == 48);
static_assert(offsetof(FarSettingsItem, Root) == 8);
static_assert(offsetof(FarSettingsItem, Name) == 16);
static_assert(offsetof(FarSettingsItem, Type) == 24);
static_assert(offsetof(FarSettingsItem, Number) == 32);
static_assert(offsetof(FarSettingsItem, String) == 32);
static_assert(offsetof(FarSettingsItem, Data) == 32);
static_assert(sizeof(FarSettingsValue) == 24);
static_assert(offsetof(FarSettingsValue, Value) == 16);

static_assert(sizeof(FarStandardFunctions) == 400);
static_assert(offsetof(FarStandardFunctions, MkTemp) == 320);
static_assert(offsetof(FarStandardFunctions, ProcessName) == 328);
static_assert(offsetof(FarStandardFunctions, GetCurrentDirectory) == 360);

static_assert(sizeof(PluginStartupInfo) == 280);
static_assert(offsetof(PluginStartupInfo, ModuleName) == 8);
static_assert(offsetof(PluginStartupInfo, Menu) == 16);
static_assert(offsetof(PluginStartupInfo, Message) == 24);
static_assert(offsetof(PluginStartupInfo, GetMsg) == 32);
static_assert(offsetof(PluginStartupInfo, PanelControl) == 40);
static_assert(offsetof(PluginStartupInfo, Viewer) == 96);
static_assert(offsetof(PluginStartupInfo, Editor) == 104);
static_assert(offsetof(PluginStartupInfo, FSF) == 128);
static_assert(offsetof(PluginStartupInfo, AdvControl) == 144);
static_assert(offsetof(PluginStartupInfo, DialogInit) == 168);
static_assert(offsetof(PluginStartupInfo, DialogRun) == 176);
static_assert(offsetof(PluginStartupInfo, DialogFree) == 184);
static_assert(offsetof(PluginStartupInfo, SendDlgMessage) == 192);
static_assert(offsetof(PluginStartupInfo, SettingsControl) == 248);
static_assert(offsetof(PluginStartupInfo, Private) == 256);
static_assert(offsetof(PluginStartupInfo, Instance) == 264);
static_assert(offsetof(PluginStartupInfo, FreeScreen) == 272);

#else

// The 32-bit layouts. With nothing in it wider than 4-byte alignment, this record has no padding:
// 4 + 20 + 20 + 16 + 4 * 4 = 76.
static_assert(sizeof(GlobalInfo) == 76);
static_assert(offsetof(GlobalInfo, MinFarVersion) == 4);
static_assert(offsetof(GlobalInfo, Version) == 24);
static_assert(offsetof(GlobalInfo, Guid) == 44);
static_assert(offsetof(GlobalInfo, Title) == 60);
static_assert(offsetof(GlobalInfo, Description) == 64);
static_assert(offsetof(GlobalInfo, Author) == 68);
static_assert(offsetof(GlobalInfo, Instance) == 72);

static_assert(sizeof(PluginMenuItem) == 12);
static_assert(offsetof(PluginMenuItem, Strings) == 4);
static_assert(offsetof(PluginMenuItem, Count) == 8);

// Padding shows at both ends here. StructSize ends at 4 and Flags waits until 8; Instance ends at
// 60 and the 8-byte alignment of Flags rounds the size to 64.
static_assert(sizeof(PluginInfo) == 64);
static_assert(offsetof(PluginInfo, Flags) == 8);
static_assert(offsetof(PluginInfo, DiskMenu) == 16);
static_assert(offsetof(PluginInfo, PluginMenu) == 28);
static_assert(offsetof(PluginInfo, PluginConfig) == 40);
static_assert(offsetof(PluginInfo, CommandPrefix) == 52);
static_assert(offsetof(PluginInfo, Instance) == 56);

static_assert(sizeof(OpenInfo) == 20);
static_assert(offsetof(OpenInfo, OpenFrom) == 4);
static_assert(offsetof(OpenInfo, Guid) == 8);
static_assert(offsetof(OpenInfo, Data) == 12);
static_assert(offsetof(OpenInfo, Instance) == 16);

static_assert(sizeof(AnalyseInfo) == 32);
static_assert(offsetof(AnalyseInfo, FileName) == 4);
static_assert(offsetof(AnalyseInfo, Buffer) == 8);
static_assert(offsetof(AnalyseInfo, BufferSize) == 12);
static_assert(offsetof(AnalyseInfo, OpMode) == 16);
static_assert(offsetof(AnalyseInfo, Instance) == 24);

static_assert(sizeof(OpenAnalyseInfo) == 12);
static_assert(offsetof(OpenAnalyseInfo, Info) == 4);
static_assert(offsetof(OpenAnalyseInfo, Handle) == 8);
static_assert(sizeof(CloseAnalyseInfo) == 12);
static_assert(offsetof(CloseAnalyseInfo, Handle) == 4);

static_assert(sizeof(UserDataItem) == 8);
static_assert(sizeof(PluginPanelItem) == 112);
static_assert(offsetof(PluginPanelItem, LastWriteTime) == 16);
static_assert(offsetof(PluginPanelItem, ChangeTime) == 24);
static_assert(offsetof(PluginPanelItem, FileSize) == 32);
static_assert(offsetof(PluginPanelItem, AllocationSize) == 40);
static_assert(offsetof(PluginPanelItem, FileName) == 48);
static_assert(offsetof(PluginPanelItem, AlternateFileName) == 52);
static_assert(offsetof(PluginPanelItem, Description) == 56);
static_assert(offsetof(PluginPanelItem, Owner) == 60);
static_assert(offsetof(PluginPanelItem, CustomColumnData) == 64);
static_assert(offsetof(PluginPanelItem, CustomColumnNumber) == 68);
static_assert(offsetof(PluginPanelItem, Flags) == 72);
static_assert(offsetof(PluginPanelItem, UserData) == 80);
static_assert(offsetof(PluginPanelItem, FileAttributes) == 88);
static_assert(offsetof(PluginPanelItem, NumberOfLinks) == 92);
static_assert(offsetof(PluginPanelItem, CRC32) == 96);
static_assert(offsetof(PluginPanelItem, Reserved) == 100);

static_assert(sizeof(InfoPanelLine) == 16);
static_assert(offsetof(InfoPanelLine, Data) == 4);
static_assert(offsetof(InfoPanelLine, Flags) == 8);

static_assert(sizeof(PanelMode) == 32);
static_assert(offsetof(PanelMode, StatusColumnWidths) == 16);
static_assert(offsetof(PanelMode, Flags) == 24);

static_assert(sizeof(KeyBarLabel) == 16);
static_assert(offsetof(KeyBarLabel, Text) == 8);
static_assert(offsetof(KeyBarLabel, LongText) == 12);
static_assert(sizeof(KeyBarTitles) == 8);
static_assert(offsetof(KeyBarTitles, Labels) == 4);

// ShortcutData ends at 76, so FreeSize moves to 80, and Instance ends at 100, rounded to 104. A
// StructSize summed from the fields by hand would miss those 8 bytes; sizeof includes them.
static_assert(sizeof(OpenPanelInfo) == 104);
static_assert(offsetof(OpenPanelInfo, hPanel) == 4);
static_assert(offsetof(OpenPanelInfo, Flags) == 8);
static_assert(offsetof(OpenPanelInfo, HostFile) == 16);
static_assert(offsetof(OpenPanelInfo, CurDir) == 20);
static_assert(offsetof(OpenPanelInfo, Format) == 24);
static_assert(offsetof(OpenPanelInfo, PanelTitle) == 28);
static_assert(offsetof(OpenPanelInfo, InfoLines) == 32);
static_assert(offsetof(OpenPanelInfo, InfoLinesNumber) == 36);
static_assert(offsetof(OpenPanelInfo, DescrFiles) == 40);
static_assert(offsetof(OpenPanelInfo, DescrFilesNumber) == 44);
static_assert(offsetof(OpenPanelInfo, PanelModesArray) == 48);
static_assert(offsetof(OpenPanelInfo, PanelModesNumber) == 52);
static_assert(offsetof(OpenPanelInfo, StartPanelMode) == 56);
static_assert(offsetof(OpenPanelInfo, StartSortMode) == 60);
static_assert(offsetof(OpenPanelInfo, StartSortOrder) == 64);
static_assert(offsetof(OpenPanelInfo, KeyBar) == 68);
static_assert(offsetof(OpenPanelInfo, ShortcutData) == 72);
static_assert(offsetof(OpenPanelInfo, FreeSize) == 80);
static_assert(offsetof(OpenPanelInfo, UserData) == 88);
static_assert(offsetof(OpenPanelInfo, Instance) == 96);

static_assert(sizeof(GetFindDataInfo) == 32);
static_assert(offsetof(GetFindDataInfo, PanelItem) == 8);
static_assert(offsetof(GetFindDataInfo, ItemsNumber) == 12);
static_assert(offsetof(GetFindDataInfo, OpMode) == 16);
static_assert(offsetof(GetFindDataInfo, Instance) == 24);
static_assert(sizeof(FreeFindDataInfo) == 20);
static_assert(offsetof(FreeFindDataInfo, ItemsNumber) == 12);
static_assert(offsetof(FreeFindDataInfo, Instance) == 16);

// Reserved at 12 fills the gap that OpMode's alignment would otherwise leave, so the flag word
// falls on 16 with no padding before it.
static_assert(sizeof(SetDirectoryInfo) == 40);
static_assert(offsetof(SetDirectoryInfo, Dir) == 8);
static_assert(offsetof(SetDirectoryInfo, Reserved) == 12);
static_assert(offsetof(SetDirectoryInfo, OpMode) == 16);
static_assert(offsetof(SetDirectoryInfo, UserData) == 24);
static_assert(offsetof(SetDirectoryInfo, Instance) == 32);

static_assert(sizeof(GetFilesInfo) == 40);
static_assert(offsetof(GetFilesInfo, PanelItem) == 8);
static_assert(offsetof(GetFilesInfo, ItemsNumber) == 12);
static_assert(offsetof(GetFilesInfo, Move) == 16);
static_assert(offsetof(GetFilesInfo, DestPath) == 20);
static_assert(offsetof(GetFilesInfo, OpMode) == 24);
static_assert(offsetof(GetFilesInfo, Instance) == 32);
static_assert(sizeof(PutFilesInfo) == 40);
static_assert(offsetof(PutFilesInfo, Move) == 16);
static_assert(offsetof(PutFilesInfo, SrcPath) == 20);
static_assert(offsetof(PutFilesInfo, OpMode) == 24);

// Unlike on 64-bit, Rec ends at 28, already a multiple of 4, so Instance follows directly and the
// record is 32 bytes.
static_assert(sizeof(ProcessPanelInputInfo) == 32);
static_assert(offsetof(ProcessPanelInputInfo, Rec) == 8);
static_assert(offsetof(ProcessPanelInputInfo, Instance) == 28);
static_assert(sizeof(ClosePanelInfo) == 12);
static_assert(sizeof(ConfigureInfo) == 12);
static_assert(offsetof(ConfigureInfo, Guid) == 4);
static_assert(sizeof(ExitInfo) == 8);

// SortMode ends at 76, and the 64-bit Flags inside the record round the size up to 80.
static_assert(sizeof(PanelInfo) == 80);
static_assert(offsetof(PanelInfo, PluginHandle) == 4);
static_assert(offsetof(PanelInfo, OwnerGuid) == 8);
static_assert(offsetof(PanelInfo, Flags) == 24);
static_assert(offsetof(PanelInfo, ItemsNumber) == 32);
static_assert(offsetof(PanelInfo, SelectedItemsNumber) == 36);
static_assert(offsetof(PanelInfo, PanelRect) == 40);
static_assert(offsetof(PanelInfo, CurrentItem) == 56);
static_assert(offsetof(PanelInfo, TopPanelItem) == 60);
static_assert(offsetof(PanelInfo, ViewMode) == 64);
static_assert(offsetof(PanelInfo, PanelType) == 68);
static_assert(offsetof(PanelInfo, SortMode) == 72);
static_assert(sizeof(FarGetPluginPanelItem) == 12);
static_assert(offsetof(FarGetPluginPanelItem, Item) == 8);

// Seven 4-byte fields and the union reach 32 exactly, so Flags needs no padding before it; the two
// reserved words end at 60 and the tail is padded to 64.
static_assert(sizeof(FarDialogItem) == 64);
static_assert(offsetof(FarDialogItem, X1) == 4);
static_assert(offsetof(FarDialogItem, Y2) == 16);
static_assert(offsetof(FarDialogItem, Selected) == 20);
static_assert(offsetof(FarDialogItem, History) == 24);
static_assert(offsetof(FarDialogItem, Mask) == 28);
static_assert(offsetof(FarDialogItem, Flags) == 32);
static_assert(offsetof(FarDialogItem, Data) == 40);
static_assert(offsetof(FarDialogItem, MaxLength) == 44);
static_assert(offsetof(FarDialogItem, UserData) == 48);
static_assert(offsetof(FarDialogItem, Reserved) == 52);

static_assert(sizeof(FarMenuItem) == 32);
static_assert(offsetof(FarMenuItem, Text) == 8);
static_assert(offsetof(FarMenuItem, AccelKey) == 12);
static_assert(offsetof(FarMenuItem, UserData) == 20);
static_assert(offsetof(FarMenuItem, Reserved) == 24);

static_assert(sizeof(FarSettingsCreate) == 24);
static_assert(offsetof(FarSettingsCreate, Guid) == 4);
static_assert(offsetof(FarSettingsCreate, Handle) == 20);
// Type ends at 16, already a multiple of 8, so the union follows without a gap and its 8 bytes end
// the record at 24.
static_assert(sizeof(FarSettingsItem) == 24);
static_assert(offsetof(FarSettingsItem, Root) == 4);
static_assert(offsetof(FarSettingsItem, Name) == 8);
static_assert(offsetof(FarSettingsItem, Type) == 12);
static_assert(offsetof(FarSettingsItem, Number) == 16);
static_assert(offsetof(FarSettingsItem, String) == 16);
static_assert(offsetof(FarSettingsItem, Data) == 16);
static_assert(sizeof(FarSettingsValue) == 12);
static_assert(offsetof(FarSettingsValue, Value) == 8);

// The same 50 slots as on 64-bit at 4 bytes each, the size field included: 50 * 4 = 200, with
// MkTemp at 4 + 39 * 4 = 160.
static_assert(sizeof(FarStandardFunctions) == 200);
static_assert(offsetof(FarStandardFunctions, MkTemp) == 160);
static_assert(offsetof(FarStandardFunctions, ProcessName) == 164);
static_assert(offsetof(FarStandardFunctions, GetCurrentDirectory) == 180);

static_assert(sizeof(PluginStartupInfo) == 140);
static_assert(offsetof(PluginStartupInfo, ModuleName) == 4);
static_assert(offsetof(PluginStartupInfo, Menu) == 8);
static_assert(offsetof(PluginStartupInfo, Message) == 12);
static_assert(offsetof(PluginStartupInfo, GetMsg) == 16);
static_assert(offsetof(PluginStartupInfo, PanelControl) == 20);
static_assert(offsetof(PluginStartupInfo, Viewer) == 48);
static_assert(offsetof(PluginStartupInfo, Editor) == 52);
static_assert(offsetof(PluginStartupInfo, FSF) == 64);
static_assert(offsetof(PluginStartupInfo, AdvControl) == 72);
static_assert(offsetof(PluginStartupInfo, DialogInit) == 84);
static_assert(offsetof(PluginStartupInfo, DialogRun) == 88);
static_assert(offsetof(PluginStartupInfo, DialogFree) == 92);
static_assert(offsetof(PluginStartupInfo, SendDlgMessage) == 96);
static_assert(offsetof(PluginStartupInfo, SettingsControl) == 124);
static_assert(offsetof(PluginStartupInfo, Private) == 128);
static_assert(offsetof(PluginStartupInfo, Instance) == 132);
static_assert(offsetof(PluginStartupInfo, FreeScreen) == 136);

#endif

}  // namespace unicode
