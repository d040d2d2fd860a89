// A host of a plugin of the current (UTF-16) interface: loads the DLL and calls its ...W exports
// in the order and with the records the current file manager uses, answering its services
// (GetMsg, Message, Menu, DialogInit/DialogRun/SendDlgMessage/DialogFree, PanelControl,
// AdvControl, Viewer, Editor, SettingsControl and a few standard functions). Like PluginHost it
// records what the plugin asks and answers from scripted replies; texts are recorded in UTF-8.
// One host of either kind per process: the services are plain functions.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Win32Handles.h"
#include "host/PluginHost.h"
#include "host/UnicodeLanguage.h"
#include "host/UnicodeSettings.h"
#include "hostapi/UnicodeRecords.h"

namespace host {

struct UnicodeExports {
    void(WINAPI* GetGlobalInfoW)(unicode::GlobalInfo*) = nullptr;
    void(WINAPI* SetStartupInfoW)(const unicode::PluginStartupInfo*) = nullptr;
    void(WINAPI* GetPluginInfoW)(unicode::PluginInfo*) = nullptr;
    HANDLE(WINAPI* OpenW)(const unicode::OpenInfo*) = nullptr;
    HANDLE(WINAPI* AnalyseW)(const unicode::AnalyseInfo*) = nullptr;
    void(WINAPI* CloseAnalyseW)(const unicode::CloseAnalyseInfo*) = nullptr;
    void(WINAPI* GetOpenPanelInfoW)(unicode::OpenPanelInfo*) = nullptr;
    intptr_t(WINAPI* GetFindDataW)(unicode::GetFindDataInfo*) = nullptr;
    void(WINAPI* FreeFindDataW)(const unicode::FreeFindDataInfo*) = nullptr;
    intptr_t(WINAPI* SetDirectoryW)(const unicode::SetDirectoryInfo*) = nullptr;
    intptr_t(WINAPI* GetFilesW)(unicode::GetFilesInfo*) = nullptr;
    intptr_t(WINAPI* PutFilesW)(const unicode::PutFilesInfo*) = nullptr;
    intptr_t(WINAPI* ProcessPanelInputW)(const unicode::ProcessPanelInputInfo*) = nullptr;
    void(WINAPI* ClosePanelW)(const unicode::ClosePanelInfo*) = nullptr;
    intptr_t(WINAPI* ConfigureW)(const unicode::ConfigureInfo*) = nullptr;
    void(WINAPI* ExitFARW)(const unicode::ExitInfo*) = nullptr;
};

// What GetGlobalInfoW and GetPluginInfoW said, copied.
struct UnicodePluginFacts {
    size_t globalStructSize = 0;
    unicode::VersionInfo minFarVersion{};
    unicode::VersionInfo version{};
    GUID guid{};
    std::string title, description, author;
    struct MenuItem {
        GUID guid{};
        std::string text;
    };
    uint64_t flags = 0;
    std::vector<MenuItem> diskMenu, pluginMenu, configMenu;
    std::string commandPrefix;
};

// A dialog as the plugin handed it to DialogInit, and as the user left it.
struct UnicodeDialogCall {
    GUID id{};
    intptr_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool helpTopicGiven = false;
    struct Item {
        int type = 0;
        uint64_t flags = 0;
        intptr_t selected = 0;
        std::string data;  // UTF-8
        std::string history;
    };
    std::vector<Item> items;
    intptr_t closedBy = -1;
};

struct UnicodeMenuCall {
    GUID id{};
    uint64_t flags = 0;
    std::string title, bottom;
    std::vector<std::string> items;
    std::vector<uint64_t> itemFlags;
};

struct UnicodeViewerCall {
    std::string file, title;  // UTF-8
    uint64_t flags = 0;
    uintptr_t codePage = 0;
    bool fileThere = false;
    std::string bytes;  // the file as the viewer opened it
};

struct UnicodeEditorCall {
    std::string file, title;
    uint64_t flags = 0;
    intptr_t startLine = 0, startChar = 0;
    uintptr_t codePage = 0;
};

// A panel item as the host copied it.
struct UnicodeItem {
    unicode::PluginPanelItem raw{};  // its strings point into this item's own copies
    std::wstring name;
    std::wstring description, owner, alternateName;
    std::string Name() const;  // UTF-8
    bool IsFolder() const { return (raw.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    uint64_t Size() const { return raw.FileSize; }
    uint64_t PackedSize() const { return raw.AllocationSize; }
    void* UserData() const { return raw.UserData.Data; }

    UnicodeItem() = default;
    UnicodeItem(const unicode::PluginPanelItem& from);
    UnicodeItem(const UnicodeItem& other);
    UnicodeItem& operator=(const UnicodeItem& other);

private:
    void Point();
};

// A key bar entry as the host shows it: the key, its modifiers, its label (an empty label
// blanks the key).
struct UnicodeKeyLabel {
    uint16_t key = 0;
    uint32_t controlState = 0;
    std::string text, longText;
};

struct UnicodeInfoLine {
    std::string text, data;
    bool separator = false;
};

class UnicodePanel;

class UnicodeHost {
public:
    struct Options {
        std::string pluginDir;
        std::string dllName = "Zindle.dll";
        std::string language = "English";
        std::shared_ptr<UnicodeSettings> settings;  // a fresh store when null
        size_t analyseBytes = 0x20000;  // the most of a file's head AnalyseW is given
    };

    explicit UnicodeHost(Options options);
    ~UnicodeHost();
    UnicodeHost(const UnicodeHost&) = delete;
    UnicodeHost& operator=(const UnicodeHost&) = delete;

    bool Loaded() const { return static_cast<bool>(module_); }
    const std::string& Error() const { return error_; }
    const UnicodeExports& Api() const { return api_; }
    std::string PluginPath() const;
    const UnicodePluginFacts& Facts() const { return facts_; }
    UnicodeSettings& Settings() { return *options_.settings; }
    HMODULE Module() const { return module_.Get(); }

    // Enter on a file: its folder becomes current, AnalyseW with the name and the file's head;
    // when it takes the file, OpenW(OPEN_ANALYSE) with what AnalyseW answered, which owns the
    // analysis from then on: the host never closes it. Null when the plugin declines.
    std::unique_ptr<UnicodePanel> OpenFile(const std::string& path);
    // The same file taken by another plugin too, and the user chose the other: AnalyseW, then
    // CloseAnalyseW of what it answered. Always null.
    std::unique_ptr<UnicodePanel> OpenFileWithAnother(const std::string& path);
    // The plugins menu (F11): OpenW(OPEN_PLUGINSMENU) with the item's GUID.
    std::unique_ptr<UnicodePanel> OpenFromMenu(const GUID& item);
    // The plugins' configuration menu: ConfigureW with the item's GUID.
    intptr_t Configure(const GUID& item);
    // ClosePanelW of every panel first; then ExitFARW and the library is freed.
    void Exit();

    // What the plugin asked of the host.
    std::vector<MessageCall> Messages;  // texts in UTF-8; flags the low 32 bits
    std::vector<GUID> MessageIds;
    std::vector<intptr_t> MessageIdsAsked;
    std::vector<UnicodeDialogCall> Dialogs;
    std::deque<DialogAnswer> DialogAnswers;  // one per DialogRun; Esc when empty
    std::deque<int> MessageAnswers;  // as PluginHost's
    std::vector<UnicodeMenuCall> Menus;
    std::deque<int> MenuAnswers;  // the item chosen in each menu; Esc (-1) when empty
    std::vector<UnicodeViewerCall> Viewers;
    std::vector<UnicodeEditorCall> Editors;
    // Answers Editor: may change the file; EEC_NOT_MODIFIED when unset.
    std::function<intptr_t(const std::wstring& file)> EditorHandler;
    std::vector<int> PanelCommands;  // PanelControl commands beside the panel queries
    std::vector<int> AdvCommands;
    std::vector<std::string> Problems;  // calls that broke the interface's rules

    const UnicodeLanguageFile& Language() const { return language_; }

    // Service entry points, reached from the static trampolines.
    const wchar_t* ServeGetMsg(const GUID* plugin, intptr_t id);
    intptr_t ServeMessage(const GUID* plugin, const GUID* id, uint64_t flags, const wchar_t* help,
                          const wchar_t* const* items, size_t n, intptr_t buttons);
    intptr_t ServeMenu(const GUID* plugin, const GUID* id, uint64_t flags, const wchar_t* title, const wchar_t* bottom,
                       const unicode::FarMenuItem* items, size_t n, intptr_t* breakCode);
    HANDLE ServeDialogInit(const GUID* plugin, const GUID* id, intptr_t x1, intptr_t y1, intptr_t x2, intptr_t y2,
                           const wchar_t* help, const unicode::FarDialogItem* items, size_t n,
                           unicode::DialogProc proc, void* param);
    intptr_t ServeDialogRun(HANDLE dialog);
    void ServeDialogFree(HANDLE dialog);
    intptr_t ServeSendDlgMessage(HANDLE dialog, intptr_t msg, intptr_t param1, void* param2);
    intptr_t ServePanelControl(HANDLE panel, int command, intptr_t param1, void* param2);
    intptr_t ServeAdvControl(const GUID* plugin, int command, intptr_t param1, void* param2);
    intptr_t ServeViewer(const wchar_t* file, const wchar_t* title, uint64_t flags, uintptr_t codePage);
    intptr_t ServeEditor(const wchar_t* file, const wchar_t* title, uint64_t flags, intptr_t line, intptr_t col,
                         uintptr_t codePage);

private:
    friend class UnicodePanel;
    void CheckPlugin(const GUID* plugin, const char* service);
    std::unique_ptr<UnicodePanel> Open(int openFrom, const GUID* item, intptr_t data);
    // AnalyseW of the file with its head; what it answered, null when it declines.
    HANDLE Analyse(const std::string& path, std::wstring& name, std::string& head, unicode::AnalyseInfo& analyse);
    void CloseAnalysis(HANDLE analysis);

    struct LiveDialog {
        size_t index = 0;  // into Dialogs
        std::vector<unicode::FarDialogItem> items;
        std::vector<std::wstring> texts;
        unicode::DialogProc proc = nullptr;
        bool running = false;
    };

    Options options_;
    ModuleHandle module_;
    UnicodeExports api_;
    std::string error_;
    UnicodeLanguageFile language_;
    UnicodePluginFacts facts_;
    std::wstring modulePath_;
    std::vector<UnicodePanel*> panels_;
    std::vector<std::unique_ptr<LiveDialog>> dialogs_;
    unicode::FarStandardFunctions fsf_{};
    unicode::PluginStartupInfo startup_{};
};

// One panel showing the plugin.
class UnicodePanel {
public:
    UnicodePanel(UnicodeHost& host, HANDLE handle);
    ~UnicodePanel();
    UnicodePanel(const UnicodePanel&) = delete;
    UnicodePanel& operator=(const UnicodePanel&) = delete;

    HANDLE Handle() const { return handle_; }
    bool Open() const { return handle_ != nullptr; }

    // GetFindDataW, the items copied, FreeFindDataW at once, as the host does.
    intptr_t List(uint64_t opMode = 0);
    const std::vector<UnicodeItem>& Items() const { return items_; }
    const UnicodeItem* Find(const std::string& utf8Name) const;

    // Enter on an item of the last listing: ProcessPanelInputW with the key first; on a folder
    // the plugin did not take it for, SetDirectoryW with the item's name and data, and the
    // panel is listed anew when it moved. SetDirectoryW's result; -1 when the plugin took the
    // key or there is no such folder.
    intptr_t Enter(const std::string& utf8Name);
    // A key at index cursor of [".."] + Items: ProcessPanelInputW's answer.
    intptr_t PressKey(uint16_t virtualKey, uint32_t controlState, size_t cursor);
    // SetDirectoryW with a typed name (no item data) while the cursor stands at cursor.
    intptr_t SetDirectory(const std::string& utf8Name, size_t cursor = 0, uint64_t opMode = 0);
    // Enter on "..": ProcessPanelInputW first; when the plugin does not take it, at the plugin's
    // top the panel closes (ClosePanelW, no move) and false is returned, else SetDirectoryW("..").
    bool Up();
    // GetOpenPanelInfoW as the host asks it: StructSize and hPanel set, the rest zero.
    unicode::OpenPanelInfo Info() const;
    std::string CurDir() const;
    std::string Title() const;
    std::string HostFile() const;
    std::vector<UnicodeKeyLabel> ShownKeyBar() const;
    std::vector<UnicodeInfoLine> ShownInfoLines() const;

    // GetFilesW with copies of the items into destPath; the path the plugin left in DestPath
    // is kept in lastDestPath.
    intptr_t GetFiles(const std::vector<UnicodeItem>& items, const std::string& destPath, uint64_t opMode, bool move = false);
    std::string lastDestPath;
    // PutFilesW of one file of that folder, named bare, the folder current and as SrcPath.
    intptr_t PutFiles(const std::string& bareName, const std::string& folder, uint64_t opMode, bool move = false);

    // A fresh temporary folder, GetFilesW with the mode, the first regular file found there.
    Panel::EditResult Extract(const UnicodeItem& item, uint64_t opMode);
    // The editor closed with changes: PutFilesW(OPM_EDIT); on 1 the file and folder go. Then
    // the panel is listed anew.
    intptr_t EndEdit(Panel::EditResult& edit);

    void Close();

private:
    friend class UnicodeHost;
    UnicodeHost& host_;
    HANDLE handle_;
    std::vector<UnicodeItem> items_;
    size_t cursor_ = 0;  // into [".."] + items_
};

}  // namespace host
