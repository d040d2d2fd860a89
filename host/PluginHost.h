// A host of the plugin: loads Zindle.dll and calls its thirteen exports in the order and with
// the values the file manager uses, supplying GetMsg, Message, Dialog and Control. It records
// what the plugin asks of it. The tests and the terminal program both drive the plugin
// through it. One host per process: the services it hands over are plain functions.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Win32Handles.h"
#include "host/LanguageFile.h"
#include "hostapi/HostRecords.h"

namespace host {

struct PluginExports {
    void(WINAPI* SetStartupInfo)(const PluginStartupInfo*) = nullptr;
    void(WINAPI* GetPluginInfo)(PluginInfo*) = nullptr;
    HANDLE(WINAPI* OpenFilePlugin)(char*, const unsigned char*, int) = nullptr;
    void(WINAPI* ClosePlugin)(HANDLE) = nullptr;
    int(WINAPI* GetFindData)(HANDLE, PluginPanelItem**, int*, int) = nullptr;
    void(WINAPI* FreeFindData)(HANDLE, PluginPanelItem*, int) = nullptr;
    void(WINAPI* ExitFAR)() = nullptr;
    int(WINAPI* SetDirectory)(HANDLE, const char*, int) = nullptr;
    void(WINAPI* GetOpenPluginInfo)(HANDLE, OpenPluginInfo*) = nullptr;
    int(WINAPI* Configure)(int) = nullptr;
    int(WINAPI* GetFiles)(HANDLE, PluginPanelItem*, int, int, char*, int) = nullptr;
    int(WINAPI* PutFiles)(HANDLE, PluginPanelItem*, int, int, int) = nullptr;
    int(WINAPI* ProcessKey)(HANDLE, int, unsigned int) = nullptr;  // optional
    HANDLE(WINAPI* OpenPlugin)(int, intptr_t) = nullptr;           // optional
};

struct MessageCall {
    unsigned flags = 0;
    bool helpTopicGiven = false;
    std::string helpTopic;
    std::vector<std::string> items;  // title, lines, buttons
    int buttons = 0;
};

struct DialogCall {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool helpTopicGiven = false;
    std::vector<FarDialogItem> items;  // as the plugin handed them over
};

// How a scripted user answers a dialog: set check boxes and radio buttons, then close it
// with an item (-1 is Esc).
struct DialogAnswer {
    std::vector<std::pair<int, int>> setSelected;  // item index, new Selected state
    int closeItem = -1;
    std::vector<std::pair<int, std::string>> setText;  // item index, text typed into it
};

// The host's menu as the plugin asked for it.
struct MenuCall {
    unsigned flags = 0;
    std::string title, bottom;
    std::vector<FarMenuItem> items;
};

// The host's editor or viewer opened on a file: the file's bytes when it opened.
struct EditorCall {
    std::string file, title;
    unsigned flags = 0;
    int startLine = 0, startChar = 0;  // as the plugin asked (the viewer: 0)
    std::string bytes;
};

// A panel item as the host copied it.
struct Item {
    PluginPanelItem raw{};
    std::string name;  // cFileName, OEM text
    HANDLE panel = nullptr;  // the panel whose listing it came from
    bool IsFolder() const { return (raw.dwFileAttributes & 16) != 0; }
    uint32_t Size() const { return raw.nFileSizeLow; }       // a text's length
    uint32_t PackedSize() const { return raw.PackSize; }     // what it takes in the MD file
};

// Operation modes the file manager was seen to use.
constexpr int kViewMode = OPM_SILENT | OPM_VIEW;                        // F3 on a text
constexpr int kQuickViewMode = OPM_SILENT | OPM_VIEW | OPM_QUICKVIEW;   // Ctrl+Q on a text
constexpr int kFindFileMode = OPM_SILENT | OPM_FIND;                    // find reading a text
constexpr int kEditMode = OPM_SILENT | OPM_EDIT;                        // F4, and Enter on a text
constexpr int kQuickViewScanMode = OPM_SILENT | OPM_FIND | OPM_QUICKVIEW;  // quick view measuring a folder

// What one of the host's own walks met (find, quick view's measuring of a folder).
struct WalkReport {
    std::vector<std::string> folders;  // each folder listed, by its path from the start (OEM, "\"-joined; "" the start)
    struct Text {
        std::string path;   // from the start, like the folders
        int result = 0;     // of GetFiles
        bool read = false;  // the file was there to read
        std::string bytes;
    };
    std::vector<Text> texts;   // find: each text fetched as find fetches it
    unsigned files = 0;        // file items met
    uint64_t bytes = 0;        // their sizes, as quick view adds them up
    std::vector<std::string> problems;  // calls that answered 0, with where
};

// The seven key bars in the host's order: plain, Ctrl, Alt, Shift, Ctrl+Shift, Alt+Shift, Ctrl+Alt.
enum KeyBarRow { kPlainBar, kCtrlBar, kAltBar, kShiftBar, kCtrlShiftBar, kAltShiftBar, kCtrlAltBar, kKeyBarRows };
struct KeyBars {
    std::optional<std::string> titles[kKeyBarRows][12];  // none: the host's own label
};

struct InfoLine {
    std::string text, data;  // OEM text
    bool separator = false;
};

class Panel;

// A 64-bit host passes an address as the module number: one above 4 GiB shows a plugin that
// cuts it to 32 bits.
#if defined(_WIN64)
constexpr intptr_t kDefaultModuleNumber = 0x5A1000005A1;
#else
constexpr intptr_t kDefaultModuleNumber = 0x5A1;
#endif

class PluginHost {
public:
    struct Options {
        std::string pluginDir;                      // folder holding Zindle.dll and its files
        std::string rootKey = "Software\\ZindleHost";  // the host's registry branch
        std::string language = "English";
        intptr_t moduleNumber = kDefaultModuleNumber;
        bool lazyStart = false;  // SetStartupInfo right before the first OpenFilePlugin
        bool viewerService = true;  // false: the Viewer entry of the services is null, as an older host's
    };

    explicit PluginHost(Options options);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    bool Loaded() const { return static_cast<bool>(module_); }
    const std::string& Error() const { return error_; }
    const PluginExports& Api() const { return api_; }
    const Options& Settings() const { return options_; }
    std::string PluginPath() const;

    // The load-time calls: SetStartupInfo (a longer record, as a newer host hands over), then
    // GetPluginInfo. Done by the constructor unless lazyStart.
    void Start();
    PluginInfo CallGetPluginInfo();

    // Enter on a file: its folder becomes current, then OpenFilePlugin with the full name
    // (OEM text). Null when the plugin declines the file.
    std::unique_ptr<Panel> OpenFile(const std::string& path);
    // The same with the current directory left as the last call left it: the file manager does
    // not always make the file's folder current (after the settings dialog, for one).
    std::unique_ptr<Panel> OpenFileWhereverCurrent(const std::string& path);
    int Configure();
    // The host's plugin menu (F11), its entry number chosen: OpenPlugin(OPEN_PLUGINSMENU) while
    // the panel last opened (still open) is the active one. The handle it gives; null when none.
    HANDLE PluginMenu(int entry = 0);
    // ClosePlugin of every panel comes first; then ExitFAR and the library is freed.
    void Exit();

    // What the plugin asked of the host.
    std::vector<MessageCall> Messages;
    std::vector<int> MessageIdsAsked;
    std::vector<DialogCall> Dialogs;
    std::deque<DialogAnswer> DialogAnswers;  // consumed one per Dialog call; Esc when empty
    // The button chosen in each box that asks (more than one button), one per box; the first
    // button when empty. Boxes with one button answer 0 and take nothing from here.
    std::deque<int> MessageAnswers;
    // A live dialog handler (the terminal program's form); overrides DialogAnswers when set.
    std::function<int(DialogCall&, FarDialogItem*, int)> DialogHandler;
    // Also prints message boxes as they come (title: line).
    std::function<void(const MessageCall&)> OnMessage;
    // The menus shown, and the item the user takes in each (-1 is Esc), one per menu; Esc when
    // empty. MenuHandler, when set, answers instead.
    std::vector<MenuCall> Menus;
    std::deque<int> MenuAnswers;
    std::function<int(const MenuCall&)> MenuHandler;
    // The editor opened on a file (the Editor service): EditorAction, when set, is the user's
    // edit of its bytes, saved when it changes them (the editor then answers EEC_MODIFIED; a
    // read-only file is saved too, as when the user answers the host's question with yes).
    std::vector<EditorCall> Editors;
    std::function<void(std::string& bytes)> EditorAction;
    std::vector<EditorCall> Viewers;
    // Esc pressed once that many boxes without buttons (a progress box) have been shown; the
    // plugin finds it in the console input (ConsoleInput.h). -1: never.
    int EscAfterProgressBoxes = -1;
    int ProgressBoxes = 0;

    const LanguageFile& Language() const { return language_; }

    // Service entry points, reached from the static trampolines.
    const char* ServeGetMsg(intptr_t moduleNumber, int id);
    int ServeMessage(intptr_t moduleNumber, unsigned flags, const char* help, const char* const* items, int n, int buttons);
    int ServeDialog(intptr_t moduleNumber, int x1, int y1, int x2, int y2, const char* help, FarDialogItem* items, int n);
    int ServeControl(HANDLE plugin, int command, void* param);
    int ServeMenu(unsigned flags, const char* title, const char* bottom, const FarMenuItem* items, int n);
    int ServeEditor(const char* file, const char* title, unsigned flags, int startLine, int startChar);
    int ServeViewer(const char* file, const char* title, unsigned flags);

private:
    friend class Panel;
    Options options_;
    ModuleHandle module_;
    PluginExports api_;
    std::string error_;
    LanguageFile language_;
    bool started_ = false;
    std::vector<Panel*> panels_;
    struct StartupRecord {
        PluginStartupInfo info;
        unsigned char newerServices[kHostStartupInfoSize - sizeof(PluginStartupInfo)];
    };
    static_assert(sizeof(StartupRecord) == kHostStartupInfoSize);
    StartupRecord startup_{};
};

// One panel showing the plugin: what the host keeps and does for it.
class Panel {
public:
    Panel(PluginHost& host, HANDLE handle);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    HANDLE Handle() const { return handle_; }
    bool Open() const { return handle_ != nullptr; }

    // GetFindData (OpMode 0), copy of the items, FreeFindData at once, as the host does.
    int List(int opMode = 0);
    const std::vector<Item>& Items() const { return items_; }
    const Item* Find(const std::string& oemName) const;

    // Enter on a folder item of the last listing: the cursor stands on it while ProcessKey is
    // asked and, when the plugin did not take the key, while SetDirectory runs; the panel is
    // listed anew when it moved. Returns SetDirectory's result, or -1 when there is no such item
    // (or the plugin took the key).
    int Enter(const std::string& oemName);
    // A key pressed while the cursor stands at index cursor of [".."] + Items: ProcessKey's
    // answer (1: the plugin took it), 0 when the plugin has no such export.
    int PressKey(int key, unsigned int controlState, int cursor);
    // The user moves the cursor to index cursor of [".."] + Items, calling nothing.
    void PlaceCursor(int cursor) { cursor_ = cursor; }
    // SetDirectory with any name while the cursor stands at index cursor of [".."] + Items.
    int SetDirectory(const std::string& name, int cursor);
    // SetDirectory while the cursor stands on an item that did not come from the plugin,
    // shown after the host's "..".
    int SetDirectoryOnForeignItem(const std::string& name, const PluginPanelItem& item);
    // ".." as the host does it: at the plugin's top the panel closes (ClosePlugin, no
    // SetDirectory) and false is returned.
    bool Up();
    // OpenPluginInfo as the host asks for it: a zeroed record. Asked also, as the file manager
    // asks it several times per key press, after the panel opens, after each listing and after
    // each SetDirectory.
    OpenPluginInfo Info() const;
    // The key bars as the host shows them, read from Info() as the file manager reads them: for
    // each bar and key (F1 first) the plugin's title, or none where the host keeps its own
    // label. The last three bars are read only from a record of the host's full size.
    KeyBars ShownKeyBars() const;
    // The Info panel's lines the plugin gives (Ctrl+L), read from Info().
    std::vector<InfoLine> ShownInfoLines() const;
    std::string CurDir() const;

    // GetFiles with one copy of the item; DestPath without a trailing backslash.
    int GetFiles(const Item& item, const std::string& destPath, int opMode, int move = 0);
    // F5 (move 0) or F6 (move 1) to another panel's folder: one GetFiles with copies of the
    // items, then the panel is listed anew. GetFiles' result.
    int Copy(const std::vector<Item>& items, const std::string& destPath, int move = 0, int opMode = 0);

    // Find (Alt+F7) from the current folder, as the host walks: GetFindData(OPM_FIND); each
    // text fetched with GetFiles(OPM_SILENT | OPM_FIND) into a fresh folder and read (when
    // readTexts); then into each folder by name, SetDirectory(name, OPM_FIND), the same again,
    // SetDirectory("..", OPM_FIND). The panel as shown, and the cursor, stay as they were.
    WalkReport FindWalk(bool readTexts = true);
    // Quick view on the folder item of that name: SetDirectory(name, 0x43), GetFindData(0x43),
    // down every folder the same way, SetDirectory("..", 0x43) back. The panel as shown stays.
    WalkReport QuickViewScan(const std::string& oemName);
    // PutFiles with one item built from a file name, the given folder current while it runs.
    int PutFiles(const std::string& bareName, const std::string& folder, int opMode, int move = 0);

    struct EditResult {
        int getResult = 0;
        std::string folder;  // the temporary folder
        std::string file;    // the first regular file found there, full path; "" when none
    };
    // A fresh temporary folder, GetFiles with the mode, the first regular file found there.
    EditResult Extract(const Item& item, int opMode);
    // F4: Extract with OPM_SILENT | OPM_EDIT.
    EditResult BeginEdit(const Item& item) { return Extract(item, kEditMode); }
    // F3, Ctrl+Q: Extract for the viewer; the host removes the folder once it has shown the file.
    EditResult View(const Item& item) { return Extract(item, kViewMode); }
    EditResult QuickView(const Item& item) { return Extract(item, kQuickViewMode); }
    // The editor closed with changes: PutFiles(OPM_EDIT) from the temporary folder; on 1 the
    // host deletes the file and the folder, on 0 it keeps them. Then the panel is listed anew.
    int EndEdit(EditResult& edit);

    void Close();

private:
    // GetFindData and FreeFindData, the items copied, the panel as shown left alone.
    int Fetch(int opMode, std::vector<Item>& items);
    void Walk(const std::string& where, int mode, bool readTexts, WalkReport& report);
    // Into the folder item `name`, Walk there as `inner`, and ".." back: SetDirectory in `mode`.
    void WalkInto(const std::string& inner, const std::string& name, int mode, bool readTexts, WalkReport& report);

    PluginHost& host_;
    HANDLE handle_;
    std::vector<Item> items_;
    std::vector<PluginPanelItem> shown_;  // [".."] + items, as Control reports them
    int cursor_ = 0;
    friend class PluginHost;
};

}  // namespace host
