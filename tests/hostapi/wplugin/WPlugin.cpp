// A minimal plugin of the host's current interface, for the tests of our host's driver of it:
// a file that starts with "WTEST" opens as a panel of two fixed items, the folder "Папка" and
// the text "Текст.txt"; the folder holds nothing. GetFiles writes the text, PutFiles takes a
// new one back (kept for the process), Enter on the text shows it in the viewer, the
// configuration is one check box kept through the settings service. Every call is appended to
// the file named by WPLUGIN_LOG (when set), so that a run in the real host shows which calls
// it made. Built with the ANSI exports too (WPluginAnsi.cpp) to see which set a host takes.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "hostapi/UnicodeRecords.h"
#include "tests/hostapi/wplugin/WPluginLog.h"

using namespace unicode;

namespace {

// {5C1D7F2A-8B3E-4F60-9A14-2E7D6C0B9F31} and the menu and configuration items' own.
constexpr GUID kPluginGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x31}};
constexpr GUID kMenuGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x32}};
constexpr GUID kConfigGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x33}};
constexpr GUID kDialogGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x34}};

// Message ids of WPluginEng.lng and WPluginRus.lng.
enum Msg { kMsgTitle, kMsgMenu, kMsgConfig, kMsgOption, kMsgOk, kMsgCancel, kMsgRefused, kMsgEdit, kMsgTop, kMsgName };

constexpr wchar_t kFolderName[] = L"\x041F\x0430\x043F\x043A\x0430";                 // Папка
constexpr wchar_t kTextName[] = L"\x0422\x0435\x043A\x0441\x0442.txt";               // Текст.txt
const std::string kFirstText = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2\r\n";  // "Русский текст" in 1251

PluginStartupInfo g_info;
FarStandardFunctions g_fsf;
std::string g_text = kFirstText;
int g_openPanels = 0;
long g_itemArraysOut = 0;  // GetFindData's arrays not yet given back

}  // namespace

void WPluginLog(const std::wstring& line) {
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"WPLUGIN_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::wstring text = line + L"\n";
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(f, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(f);
}

namespace {

void Log(const std::wstring& line) { WPluginLog(line); }

const wchar_t* M(Msg id) { return g_info.GetMsg ? g_info.GetMsg(&kPluginGuid, id) : L""; }

struct PanelState {
    bool inFolder = false;
    bool described = false;
    std::wstring hostFile;
    std::wstring title;
    InfoPanelLine lines[3] = {};
    std::wstring infoValue, infoName;
    KeyBarLabel labels[2] = {};
    KeyBarTitles bar = {};
};

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    return ok && written == bytes.size();
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(f);
    return true;
}

// The configuration, through the settings service: the option and a name.
struct Settings {
    bool option = false;
    std::wstring name;
};

Settings ReadSettings() {
    Settings out;
    FarSettingsCreate create = {sizeof create, kPluginGuid, INVALID_HANDLE_VALUE};
    if (!g_info.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &create)) return out;
    FarSettingsItem item = {sizeof item, FSSF_ROOT, L"Option", FST_QWORD, {}};
    out.option = g_info.SettingsControl(create.Handle, SCTL_GET, 0, &item) && item.Number != 0;
    item = {sizeof item, FSSF_ROOT, L"Name", FST_STRING, {}};
    if (g_info.SettingsControl(create.Handle, SCTL_GET, 0, &item) && item.String) out.name = item.String;
    g_info.SettingsControl(create.Handle, SCTL_FREE, 0, nullptr);
    return out;
}

bool WriteSettings(const Settings& settings) {
    FarSettingsCreate create = {sizeof create, kPluginGuid, INVALID_HANDLE_VALUE};
    if (!g_info.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &create)) return false;
    FarSettingsItem item = {sizeof item, FSSF_ROOT, L"Option", FST_QWORD, {}};
    item.Number = settings.option ? 1 : 0;
    bool ok = g_info.SettingsControl(create.Handle, SCTL_SET, 0, &item) != 0;
    item = {sizeof item, FSSF_ROOT, L"Name", FST_STRING, {}};
    item.String = settings.name.c_str();
    ok = g_info.SettingsControl(create.Handle, SCTL_SET, 0, &item) != 0 && ok;
    g_info.SettingsControl(create.Handle, SCTL_FREE, 0, nullptr);
    return ok;
}

// The configuration dialog's items.
enum { kItemBox, kItemOption, kItemOk, kItemCancel, kItemName };

// OK closes the dialog only with a name typed.
intptr_t WINAPI ConfigureProc(HANDLE dialog, intptr_t msg, intptr_t param1, void* param2) {
    if (msg == DN_CLOSE && param1 == kItemOk) {
        const auto* name = reinterpret_cast<const wchar_t*>(g_info.SendDlgMessage(dialog, DM_GETCONSTTEXTPTR, kItemName, nullptr));
        Log(std::wstring(L"DN_CLOSE OK ") + (name ? name : L"(none)"));
        if (!name || !*name) return FALSE;
    }
    return g_info.DefDlgProc(dialog, msg, param1, param2);
}

HANDLE NewPanel(const wchar_t* hostFile) {
    auto* panel = new PanelState;
    if (hostFile) panel->hostFile = hostFile;
    ++g_openPanels;
    return panel;
}

}  // namespace

extern "C" {

__declspec(dllexport) void WINAPI GetGlobalInfoW(GlobalInfo* info) {
    Log(L"GetGlobalInfoW " + std::to_wstring(info->StructSize));
    info->StructSize = sizeof *info;
    info->MinFarVersion = {kInterfaceMajor, kInterfaceMinor, kInterfaceRevision, kInterfaceBuild, VS_RELEASE};
    info->Version = {1, 2, 0, 3, VS_RELEASE};
    info->Guid = kPluginGuid;
    info->Title = L"WPlugin";
    info->Description = L"A test plugin of the current interface";
    info->Author = L"Zindle tests";
}

__declspec(dllexport) void WINAPI SetStartupInfoW(const PluginStartupInfo* info) {
    Log(L"SetStartupInfoW " + std::to_wstring(info->StructSize) + L" " + std::to_wstring(info->FSF->StructSize));
    // A host may hand over a longer table than this plugin knows: only the known part is taken.
    std::memcpy(&g_info, info, sizeof g_info);
    std::memcpy(&g_fsf, info->FSF, sizeof g_fsf);
    g_info.FSF = &g_fsf;
}

__declspec(dllexport) void WINAPI GetPluginInfoW(PluginInfo* info) {
    Log(L"GetPluginInfoW " + std::to_wstring(info->StructSize));
    static const wchar_t* menu[1];
    static const wchar_t* config[1];
    menu[0] = M(kMsgMenu);
    config[0] = M(kMsgConfig);
    info->StructSize = sizeof *info;
    info->Flags = 0;
    info->PluginMenu = {&kMenuGuid, menu, 1};
    info->PluginConfig = {&kConfigGuid, config, 1};
    info->CommandPrefix = L"wtest";
}

__declspec(dllexport) HANDLE WINAPI AnalyseW(const AnalyseInfo* info) {
    Log(std::wstring(L"AnalyseW ") + (info->FileName ? info->FileName : L"(none)") + L" " +
        std::to_wstring(info->BufferSize) + L" " + std::to_wstring(info->OpMode));
    if (!info->Buffer || info->BufferSize < 5 || std::memcmp(info->Buffer, "WTEST", 5) != 0) return nullptr;
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(1));
}

__declspec(dllexport) void WINAPI CloseAnalyseW(const CloseAnalyseInfo* info) {
    Log(L"CloseAnalyseW " + std::to_wstring(reinterpret_cast<intptr_t>(info->Handle)));
}

__declspec(dllexport) HANDLE WINAPI OpenW(const OpenInfo* info) {
    Log(L"OpenW " + std::to_wstring(info->OpenFrom));
    if (info->OpenFrom == OPEN_ANALYSE) {
        const auto* analysed = reinterpret_cast<const OpenAnalyseInfo*>(info->Data);
        if (!analysed || !analysed->Info || analysed->Handle != reinterpret_cast<HANDLE>(static_cast<intptr_t>(1)))
            return nullptr;
        return NewPanel(analysed->Info->FileName);
    }
    if (info->OpenFrom != OPEN_PLUGINSMENU || !info->Guid || !IsEqualGUID(*info->Guid, kMenuGuid)) return nullptr;
    // A host older than the interface this plugin was built for gets no panel.
    VersionInfo host = {};
    if (!g_info.AdvControl(&kPluginGuid, ACTL_GETFARMANAGERVERSION, 0, &host) || host.Major < kInterfaceMajor)
        return nullptr;
    // Where the panel starts: at the top or in the folder.
    FarMenuItem items[2] = {};
    items[0].Text = M(kMsgTop);
    items[0].Flags = MIF_SELECTED;
    items[1].Text = kFolderName;
    intptr_t chosen = g_info.Menu(&kPluginGuid, &kMenuGuid, -1, -1, 0, FMENU_WRAPMODE, M(kMsgTitle), nullptr, nullptr,
                                  nullptr, nullptr, items, 2);
    Log(L"Menu " + std::to_wstring(chosen));
    if (chosen < 0) return nullptr;
    HANDLE panel = NewPanel(nullptr);
    static_cast<PanelState*>(panel)->inFolder = chosen == 1;
    return panel;
}

__declspec(dllexport) void WINAPI GetOpenPanelInfoW(OpenPanelInfo* info) {
    auto* panel = static_cast<PanelState*>(info->hPanel);
    if (!panel->described) Log(L"GetOpenPanelInfoW " + std::to_wstring(info->StructSize));
    panel->described = true;
    info->StructSize = sizeof *info;
    info->Flags = OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE;
    info->HostFile = panel->hostFile.empty() ? nullptr : panel->hostFile.c_str();
    info->CurDir = panel->inFolder ? kFolderName : L"";
    info->Format = L"WTEST";
    panel->title = std::wstring(M(kMsgTitle)) + L":" + (panel->inFolder ? kFolderName : L"");
    info->PanelTitle = panel->title.c_str();
    Settings settings = ReadSettings();
    panel->infoValue = settings.option ? L"1" : L"0";
    panel->infoName = settings.name;
    panel->lines[0] = {M(kMsgTitle), nullptr, IPLFLAGS_SEPARATOR};
    panel->lines[1] = {M(kMsgOption), panel->infoValue.c_str(), 0};
    panel->lines[2] = {M(kMsgName), panel->infoName.c_str(), 0};
    info->InfoLines = panel->lines;
    info->InfoLinesNumber = 3;
    panel->labels[0] = {{VK_F4, 0}, M(kMsgEdit), M(kMsgEdit)};
    panel->labels[1] = {{VK_F6, SHIFT_PRESSED}, L"", L""};
    panel->bar = {2, panel->labels};
    info->KeyBar = &panel->bar;
}

__declspec(dllexport) intptr_t WINAPI GetFindDataW(GetFindDataInfo* info) {
    auto* panel = static_cast<PanelState*>(info->hPanel);
    Log(L"GetFindDataW " + std::to_wstring(info->OpMode));
    info->PanelItem = nullptr;
    info->ItemsNumber = 0;
    if (panel->inFolder) return TRUE;
    auto* items = new PluginPanelItem[2]();
    items[0].FileName = kFolderName;
    items[0].FileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    items[0].UserData.Data = reinterpret_cast<void*>(static_cast<intptr_t>(0x51));
    items[1].FileName = kTextName;
    items[1].FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    items[1].FileSize = g_text.size();
    items[1].AllocationSize = 7;
    items[1].LastWriteTime = {0x2A69C000, 0x01D9B2F0};
    items[1].UserData.Data = reinterpret_cast<void*>(static_cast<intptr_t>(0x52));
    info->PanelItem = items;
    info->ItemsNumber = 2;
    ++g_itemArraysOut;
    return TRUE;
}

__declspec(dllexport) void WINAPI FreeFindDataW(const FreeFindDataInfo* info) {
    Log(L"FreeFindDataW " + std::to_wstring(info->ItemsNumber));
    if (!info->PanelItem) return;
    delete[] info->PanelItem;
    --g_itemArraysOut;
}

__declspec(dllexport) intptr_t WINAPI SetDirectoryW(const SetDirectoryInfo* info) {
    auto* panel = static_cast<PanelState*>(info->hPanel);
    Log(std::wstring(L"SetDirectoryW ") + info->Dir + L" " + std::to_wstring(info->OpMode) + L" " +
        std::to_wstring(reinterpret_cast<intptr_t>(info->UserData.Data)));
    if (std::wcscmp(info->Dir, L"..") == 0) {
        if (!panel->inFolder) return FALSE;
        panel->inFolder = false;
        return TRUE;
    }
    if (!panel->inFolder && std::wcscmp(info->Dir, kFolderName) == 0) {
        panel->inFolder = true;
        return TRUE;
    }
    return FALSE;
}

__declspec(dllexport) intptr_t WINAPI GetFilesW(GetFilesInfo* info) {
    Log(std::wstring(L"GetFilesW ") + std::to_wstring(info->ItemsNumber) + L" " + info->DestPath + L" " +
        std::to_wstring(info->OpMode));
    int written = 0;
    for (size_t i = 0; i < info->ItemsNumber; ++i) {
        const PluginPanelItem& item = info->PanelItem[i];
        if (!item.FileName || std::wcscmp(item.FileName, kTextName) != 0) continue;
        if (!WriteBytes(Join(info->DestPath, kTextName), g_text)) return FALSE;
        ++written;
    }
    return written > 0 ? TRUE : FALSE;
}

__declspec(dllexport) intptr_t WINAPI PutFilesW(const PutFilesInfo* info) {
    Log(std::wstring(L"PutFilesW ") + std::to_wstring(info->ItemsNumber) + L" " +
        (info->SrcPath ? info->SrcPath : L"(none)") + L" " + std::to_wstring(info->OpMode));
    if (info->ItemsNumber != 1 || !info->PanelItem[0].FileName ||
        std::wcscmp(info->PanelItem[0].FileName, kTextName) != 0) {
        const wchar_t* lines[] = {M(kMsgTitle), M(kMsgRefused), M(kMsgOk)};
        g_info.Message(&kPluginGuid, nullptr, FMSG_WARNING, nullptr, lines, 3, 1);
        return FALSE;
    }
    std::string bytes;
    if (!ReadBytes(Join(info->SrcPath ? info->SrcPath : L".", kTextName), bytes)) return FALSE;
    g_text = bytes;
    return TRUE;
}

// Enter on the text shows it in the viewer, as a copy the viewer deletes on close; Alt+F4 on it
// edits such a copy in the host's editor and takes the text back when it was changed.
__declspec(dllexport) intptr_t WINAPI ProcessPanelInputW(const ProcessPanelInputInfo* info) {
    const KEY_EVENT_RECORD& key = info->Rec.Event.KeyEvent;
    if (info->Rec.EventType != KEY_EVENT || !key.bKeyDown) return FALSE;
    const DWORD modifiers = key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED | LEFT_ALT_PRESSED |
                                                     RIGHT_ALT_PRESSED | SHIFT_PRESSED);
    const bool enter = key.wVirtualKeyCode == VK_RETURN && modifiers == 0;
    const bool edit = key.wVirtualKeyCode == VK_F4 && (modifiers == LEFT_ALT_PRESSED || modifiers == RIGHT_ALT_PRESSED);
    if (!enter && !edit) return FALSE;
    Log(enter ? L"ProcessPanelInputW Enter" : L"ProcessPanelInputW AltF4");
    if (edit) {
        PanelInfo shown = {sizeof shown};
        if (g_info.PanelControl(info->hPanel, FCTL_GETPANELINFO, 0, &shown))
            Log(L"PanelInfo " + std::to_wstring(shown.ItemsNumber) + L" " + std::to_wstring(shown.CurrentItem) + L" " +
                std::to_wstring((shown.Flags & PFLAGS_PLUGIN) != 0) + L" " +
                std::to_wstring(shown.PluginHandle == info->hPanel));
    }
    size_t size = static_cast<size_t>(g_info.PanelControl(info->hPanel, FCTL_GETCURRENTPANELITEM, 0, nullptr));
    if (size < sizeof(PluginPanelItem)) return FALSE;
    std::string buffer(size, '\0');
    FarGetPluginPanelItem get = {sizeof get, size, reinterpret_cast<PluginPanelItem*>(buffer.data())};
    if (!g_info.PanelControl(info->hPanel, FCTL_GETCURRENTPANELITEM, 0, &get)) return FALSE;
    if (!get.Item->FileName || std::wcscmp(get.Item->FileName, kTextName) != 0) return FALSE;
    wchar_t temp[MAX_PATH];
    if (!g_info.FSF->MkTemp(temp, MAX_PATH, L"WPL") || !CreateDirectoryW(temp, nullptr)) return FALSE;
    std::wstring file = Join(temp, kTextName);
    if (!WriteBytes(file, g_text)) return FALSE;
    if (edit) {
        intptr_t closed = g_info.Editor(file.c_str(), kTextName, 0, 0, -1, -1, EF_DISABLEHISTORY, 1, 1, 1251);
        Log(L"Editor " + std::to_wstring(closed));
        std::string bytes;
        if (closed == EEC_MODIFIED && ReadBytes(file, bytes)) g_text = bytes;
        DeleteFileW(file.c_str());
        RemoveDirectoryW(temp);
        return TRUE;
    }
    g_info.Viewer(file.c_str(), kTextName, 0, 0, -1, -1, VF_NONMODAL | VF_IMMEDIATERETURN | VF_DELETEONCLOSE |
                  VF_DISABLEHISTORY, 1251);
    return TRUE;
}

__declspec(dllexport) void WINAPI ClosePanelW(const ClosePanelInfo* info) {
    Log(L"ClosePanelW");
    delete static_cast<PanelState*>(info->hPanel);
    --g_openPanels;
}

__declspec(dllexport) intptr_t WINAPI ConfigureW(const ConfigureInfo* info) {
    Log(L"ConfigureW");
    if (!info->Guid || !IsEqualGUID(*info->Guid, kConfigGuid)) return FALSE;
    Settings settings = ReadSettings();
    FarDialogItem items[5] = {};
    items[kItemBox] = {DI_DOUBLEBOX, 3, 1, 36, 6, {0}, nullptr, nullptr, 0, M(kMsgTitle), 0, 0, {0, 0}};
    items[kItemOption] = {DI_CHECKBOX, 5, 2, 0, 2, {settings.option ? 1 : 0}, nullptr, nullptr, DIF_FOCUS,
                          M(kMsgOption), 0, 0, {0, 0}};
    items[kItemOk] = {DI_BUTTON, 0, 4, 0, 4, {0}, nullptr, nullptr, DIF_CENTERGROUP | DIF_DEFAULTBUTTON, M(kMsgOk),
                      0, 0, {0, 0}};
    items[kItemCancel] = {DI_BUTTON, 0, 4, 0, 4, {0}, nullptr, nullptr, DIF_CENTERGROUP, M(kMsgCancel), 0, 0, {0, 0}};
    items[kItemName] = {DI_EDIT, 5, 3, 34, 3, {0}, nullptr, nullptr, 0, settings.name.c_str(), 0, 0, {0, 0}};
    HANDLE dialog = g_info.DialogInit(&kPluginGuid, &kDialogGuid, -1, -1, 40, 8, nullptr, items, 5, 0, 0,
                                      ConfigureProc, nullptr);
    if (dialog == INVALID_HANDLE_VALUE) return FALSE;
    intptr_t chosen = g_info.DialogRun(dialog);
    bool saved = false;
    if (chosen == kItemOk) {
        settings.option = g_info.SendDlgMessage(dialog, DM_GETCHECK, kItemOption, nullptr) == BSTATE_CHECKED;
        const auto* name = reinterpret_cast<const wchar_t*>(g_info.SendDlgMessage(dialog, DM_GETCONSTTEXTPTR, kItemName, nullptr));
        settings.name = name ? name : L"";
        saved = WriteSettings(settings);
    }
    g_info.DialogFree(dialog);
    return saved ? TRUE : FALSE;
}

__declspec(dllexport) void WINAPI ExitFARW(const ExitInfo*) { Log(L"ExitFARW"); }

// For the tests: what the plugin holds of the process.
__declspec(dllexport) int WINAPI WPluginOpenPanels() { return g_openPanels; }
__declspec(dllexport) long WINAPI WPluginItemArraysOut() { return g_itemArraysOut; }
__declspec(dllexport) const char* WINAPI WPluginText() { return g_text.c_str(); }


}  // extern "C"
