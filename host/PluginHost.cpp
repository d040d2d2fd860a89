#include "host/PluginHost.h"

#include <algorithm>
#include <cstring>

#include "host/ConsoleInput.h"
#include "host/Files.h"

namespace host {

namespace {

PluginHost* g_host = nullptr;

const char* WINAPI TrampolineGetMsg(intptr_t moduleNumber, int id) { return g_host->ServeGetMsg(moduleNumber, id); }
int WINAPI TrampolineMessage(intptr_t moduleNumber, unsigned flags, const char* help, const char* const* items, int n,
                             int buttons) {
    return g_host->ServeMessage(moduleNumber, flags, help, items, n, buttons);
}
int WINAPI TrampolineDialog(intptr_t moduleNumber, int x1, int y1, int x2, int y2, const char* help, FarDialogItem* items,
                            int n) {
    return g_host->ServeDialog(moduleNumber, x1, y1, x2, y2, help, items, n);
}
int WINAPI TrampolineControl(HANDLE plugin, int command, void* param) {
    return g_host->ServeControl(plugin, command, param);
}

int WINAPI TrampolineMenu(intptr_t, int, int, int, unsigned flags, const char* title, const char* bottom, const char*,
                          const int*, int* breakCode, const FarMenuItem* items, int n) {
    if (breakCode) *breakCode = -1;
    return g_host->ServeMenu(flags, title, bottom, items, n);
}
int WINAPI TrampolineEditor(const char* file, const char* title, int, int, int, int, unsigned flags, int line, int column) {
    return g_host->ServeEditor(file, title, flags, line, column);
}
int WINAPI TrampolineViewer(const char* file, const char* title, int, int, int, int, unsigned flags) {
    return g_host->ServeViewer(file, title, flags);
}
// The screen is ours to keep: a handle that RestoreScreen takes back.
HANDLE WINAPI TrampolineSaveScreen(int, int, int, int) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(1)); }
void WINAPI TrampolineRestoreScreen(HANDLE) {}

template <typename T>
void Bind(HMODULE m, const char* name, T& slot) {
    slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

PluginPanelItem DotsItem() {
    PluginPanelItem dots{};
    dots.dwFileAttributes = 16;
    std::strcpy(dots.cFileName, "..");
    return dots;
}

}  // namespace

PluginHost::PluginHost(Options options) : options_(std::move(options)) {
    g_host = this;
    // The file manager's file functions speak OEM, and so must every library in its process.
    SetFileApisToOEM();
    LoadPluginLanguage(options_.pluginDir, options_.language, language_);
    module_ = ModuleHandle(LoadLibraryA(PluginPath().c_str()));
    if (!module_) {
        error_ = "cannot load " + PluginPath();
        return;
    }
    HMODULE m = module_.Get();
    Bind(m, "SetStartupInfo", api_.SetStartupInfo);
    Bind(m, "GetPluginInfo", api_.GetPluginInfo);
    Bind(m, "OpenFilePlugin", api_.OpenFilePlugin);
    Bind(m, "ClosePlugin", api_.ClosePlugin);
    Bind(m, "GetFindData", api_.GetFindData);
    Bind(m, "FreeFindData", api_.FreeFindData);
    Bind(m, "ExitFAR", api_.ExitFAR);
    Bind(m, "SetDirectory", api_.SetDirectory);
    Bind(m, "GetOpenPluginInfo", api_.GetOpenPluginInfo);
    Bind(m, "Configure", api_.Configure);
    Bind(m, "GetFiles", api_.GetFiles);
    Bind(m, "PutFiles", api_.PutFiles);
    Bind(m, "ProcessKey", api_.ProcessKey);
    Bind(m, "OpenPlugin", api_.OpenPlugin);
    if (!api_.SetStartupInfo || !api_.OpenFilePlugin || !api_.GetFindData) {
        error_ = "not a plugin: " + PluginPath();
        module_.Reset();
        return;
    }
    // Esc reaches the plugin through the console input, as in the file manager.
    ServeConsoleInput(m);
    if (!options_.lazyStart) Start();
}

PluginHost::~PluginHost() {
    Exit();
    if (g_host == this) g_host = nullptr;
}

std::string PluginHost::PluginPath() const { return JoinPath(options_.pluginDir, "Zindle.dll"); }

void PluginHost::Start() {
    if (started_ || !Loaded()) return;
    started_ = true;
    std::memset(&startup_, 0, sizeof startup_);
    startup_.info.StructSize = sizeof startup_;  // the host's record is longer than the plugin's
    std::string path = PluginPath();
    std::strncpy(startup_.info.ModuleName, path.c_str(), sizeof startup_.info.ModuleName - 1);
    startup_.info.ModuleNumber = options_.moduleNumber;
    startup_.info.RootKey = options_.rootKey.c_str();
    startup_.info.Dialog = TrampolineDialog;
    startup_.info.Message = TrampolineMessage;
    startup_.info.GetMsg = TrampolineGetMsg;
    startup_.info.Control = TrampolineControl;
    startup_.info.Menu = TrampolineMenu;
    startup_.info.Editor = TrampolineEditor;
    startup_.info.Viewer = options_.viewerService ? TrampolineViewer : nullptr;
    startup_.info.SaveScreen = TrampolineSaveScreen;
    startup_.info.RestoreScreen = TrampolineRestoreScreen;
    api_.SetStartupInfo(&startup_.info);
    CallGetPluginInfo();
}

PluginInfo PluginHost::CallGetPluginInfo() {
    struct {
        PluginInfo info;
        unsigned char newerFields[kHostPluginInfoSize - sizeof(PluginInfo)];
    } record{};
    static_assert(sizeof record == kHostPluginInfoSize);
    record.info.StructSize = sizeof record;  // as the host hands it over
    if (api_.GetPluginInfo) api_.GetPluginInfo(&record.info);
    return record.info;
}

std::unique_ptr<Panel> PluginHost::OpenFile(const std::string& path) {
    std::string folder = FolderOf(path);
    if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
    return OpenFileWhereverCurrent(path);
}

std::unique_ptr<Panel> PluginHost::OpenFileWhereverCurrent(const std::string& path) {
    if (!Loaded()) return nullptr;
    if (!started_) Start();
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // The file's first bytes, as the file manager hands them (it never reads a file whole for it).
    std::string head;
    ReadFileHead(path, 128, head);
    HANDLE h = api_.OpenFilePlugin(name.data(), reinterpret_cast<const unsigned char*>(head.data()),
                                   static_cast<int>(head.size()));
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return nullptr;
    auto panel = std::make_unique<Panel>(*this, h);
    panel->Info();  // the file manager describes the new panel before it lists it
    return panel;
}

HANDLE PluginHost::PluginMenu(int entry) {
    if (!Loaded() || !api_.OpenPlugin) return nullptr;
    if (!started_) Start();
    HANDLE h = api_.OpenPlugin(OPEN_PLUGINSMENU, entry);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

int PluginHost::Configure() {
    if (!Loaded()) return 0;
    if (!started_) Start();
    return api_.Configure ? api_.Configure(0) : 0;
}

void PluginHost::Exit() {
    if (!Loaded()) return;
    for (Panel* p : std::vector<Panel*>(panels_)) p->Close();
    if (started_ && api_.ExitFAR) api_.ExitFAR();
    module_.Reset();
}

const char* PluginHost::ServeGetMsg(intptr_t, int id) {
    MessageIdsAsked.push_back(id);
    if (id < 0 || static_cast<size_t>(id) >= language_.messages.size()) return "";
    return language_.messages[static_cast<size_t>(id)].c_str();
}

int PluginHost::ServeMessage(intptr_t, unsigned flags, const char* help, const char* const* items, int n, int buttons) {
    MessageCall call;
    call.flags = flags;
    call.helpTopicGiven = help != nullptr;
    call.helpTopic = help ? help : "";
    for (int i = 0; i < n; ++i) call.items.push_back(items && items[i] ? items[i] : "");
    call.buttons = buttons;
    Messages.push_back(call);
    if (OnMessage) OnMessage(call);
    if (buttons == 0 && ++ProgressBoxes == EscAfterProgressBoxes) QueueKey(VK_ESCAPE);
    if (buttons <= 1 || MessageAnswers.empty()) return 0;
    int answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
}

int PluginHost::ServeDialog(intptr_t, int x1, int y1, int x2, int y2, const char* help, FarDialogItem* items, int n) {
    DialogCall call;
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.helpTopicGiven = help != nullptr;
    if (items && n > 0) call.items.assign(items, items + n);
    Dialogs.push_back(call);
    if (DialogHandler) return DialogHandler(Dialogs.back(), items, n);
    if (DialogAnswers.empty()) return -1;
    DialogAnswer answer = DialogAnswers.front();
    DialogAnswers.pop_front();
    for (auto [index, state] : answer.setSelected) {
        if (index >= 0 && index < n) items[index].Selected = state;
    }
    for (const auto& [index, text] : answer.setText) {
        if (index < 0 || index >= n) continue;
        std::strncpy(items[index].Data, text.c_str(), sizeof items[index].Data - 1);
        items[index].Data[sizeof items[index].Data - 1] = '\0';
    }
    // A radio group keeps one button on, as the host's dialog does.
    for (auto [index, state] : answer.setSelected) {
        if (index < 0 || index >= n || items[index].Type != DI_RADIOBUTTON || !state) continue;
        int first = index, last = index;
        while (first > 0 && items[first - 1].Type == DI_RADIOBUTTON && !(items[first].Flags & DIF_GROUP)) --first;
        while (last + 1 < n && items[last + 1].Type == DI_RADIOBUTTON && !(items[last + 1].Flags & DIF_GROUP)) ++last;
        for (int i = first; i <= last; ++i)
            if (i != index) items[i].Selected = 0;
    }
    return answer.closeItem;
}

int PluginHost::ServeControl(HANDLE plugin, int command, void* param) {
    if (command != FCTL_GETPANELINFO || !param) return 0;
    // No handle: the active panel, the one opened last; the host asks its plugin to describe it.
    if (plugin == INVALID_HANDLE_VALUE) {
        for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
            if (!(*it)->handle_) continue;
            plugin = (*it)->handle_;
            OpenPluginInfo described{};
            api_.GetOpenPluginInfo(plugin, &described);
            break;
        }
    }
    for (Panel* p : panels_) {
        if (p->handle_ != plugin) continue;
        auto* info = static_cast<PanelInfo*>(param);
        std::memset(info, 0, sizeof *info);
        info->PanelItems = p->shown_.data();
        info->ItemsNumber = static_cast<int>(p->shown_.size());
        info->CurrentItem = p->cursor_;
        info->Plugin = 1;
        return 1;
    }
    return 0;
}

int PluginHost::ServeMenu(unsigned flags, const char* title, const char* bottom, const FarMenuItem* items, int n) {
    MenuCall call;
    call.flags = flags;
    call.title = title ? title : "";
    call.bottom = bottom ? bottom : "";
    if (items && n > 0) call.items.assign(items, items + n);
    for (FarMenuItem& item : call.items) item.Text[sizeof item.Text - 1] = '\0';
    Menus.push_back(call);
    int chosen = -1;
    if (MenuHandler) {
        chosen = MenuHandler(Menus.back());
    } else if (!MenuAnswers.empty()) {
        chosen = MenuAnswers.front();
        MenuAnswers.pop_front();
    }
    // A separator is not to be chosen; nor is a line the menu does not have.
    if (chosen < 0 || chosen >= n || items[chosen].Separator) return -1;
    return chosen;
}

int PluginHost::ServeEditor(const char* file, const char* title, unsigned flags, int startLine, int startChar) {
    EditorCall call;
    call.file = file ? file : "";
    call.title = title ? title : "";
    call.flags = flags;
    call.startLine = startLine;
    call.startChar = startChar;
    if (!ReadWholeFile(call.file, call.bytes)) {
        Editors.push_back(call);
        return EEC_OPEN_ERROR;
    }
    Editors.push_back(call);
    if (!EditorAction) return EEC_NOT_MODIFIED;
    std::string bytes = call.bytes;
    EditorAction(bytes);
    if (bytes == call.bytes) return EEC_NOT_MODIFIED;
    // A read-only file is written when the user says so, as the host's editor asks: its
    // attribute cleared first.
    const DWORD attributes = GetFileAttributesA(call.file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(call.file.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return WriteWholeFile(call.file, bytes) ? EEC_MODIFIED : EEC_NOT_MODIFIED;
}

int PluginHost::ServeViewer(const char* file, const char* title, unsigned flags) {
    EditorCall call;
    call.file = file ? file : "";
    call.title = title ? title : "";
    call.flags = flags;
    const bool there = ReadWholeFile(call.file, call.bytes);
    Viewers.push_back(call);
    return there ? 1 : 0;
}

Panel::Panel(PluginHost& host, HANDLE handle) : host_(host), handle_(handle) {
    host_.panels_.push_back(this);
    shown_.push_back(DotsItem());
}

Panel::~Panel() {
    Close();
    auto& v = host_.panels_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Panel::Close() {
    if (!handle_) return;
    host_.api_.ClosePlugin(handle_);
    handle_ = nullptr;
}

int Panel::Fetch(int opMode, std::vector<Item>& items) {
    items.clear();
    if (!handle_) return 0;
    PluginPanelItem* array = nullptr;
    int count = 0;
    int result = host_.api_.GetFindData(handle_, &array, &count, opMode);
    for (int i = 0; i < count && array; ++i) {
        Item item;
        item.raw = array[i];
        item.raw.cFileName[sizeof item.raw.cFileName - 1] = '\0';
        item.name = item.raw.cFileName;
        item.panel = handle_;
        items.push_back(item);
    }
    host_.api_.FreeFindData(handle_, array, count);
    return result;
}

int Panel::List(int opMode) {
    if (!handle_) return 0;
    int result = Fetch(opMode, items_);
    shown_.assign(1, DotsItem());
    for (const Item& item : items_) shown_.push_back(item.raw);
    cursor_ = 0;
    Info();  // and again before it draws what it listed
    return result;
}

const Item* Panel::Find(const std::string& oemName) const {
    for (const auto& item : items_) {
        if (item.name == oemName) return &item;
    }
    return nullptr;
}

int Panel::SetDirectory(const std::string& name, int cursor) {
    if (!handle_) return 0;
    cursor_ = cursor;
    int result = host_.api_.SetDirectory(handle_, name.c_str(), 0);
    Info();  // after every move, whatever its result
    return result;
}

int Panel::SetDirectoryOnForeignItem(const std::string& name, const PluginPanelItem& item) {
    shown_.push_back(item);
    int result = SetDirectory(name, static_cast<int>(shown_.size()) - 1);
    shown_.pop_back();
    return result;
}

int Panel::Enter(const std::string& oemName) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name != oemName || !items_[i].IsFolder()) continue;
        if (PressKey(kKeyEnter, 0, static_cast<int>(i) + 1) == 1) return -1;
        int result = SetDirectory(oemName, static_cast<int>(i) + 1);
        if (result) List();
        return result;
    }
    return -1;
}

int Panel::PressKey(int key, unsigned int controlState, int cursor) {
    if (!handle_ || !host_.api_.ProcessKey) return 0;
    cursor_ = cursor;
    return host_.api_.ProcessKey(handle_, key, controlState);
}

bool Panel::Up() {
    if (!handle_) return false;
    if (CurDir().empty()) {
        Close();
        return false;
    }
    int result = SetDirectory("..", 0);
    List();
    return result != 0;
}

OpenPluginInfo Panel::Info() const {
    OpenPluginInfo info{};
    if (handle_) host_.api_.GetOpenPluginInfo(handle_, &info);
    return info;
}

KeyBars Panel::ShownKeyBars() const {
    KeyBars bars;
    const OpenPluginInfo info = Info();
    if (!info.KeyBar) return bars;
    const KeyBarTitles& k = *info.KeyBar;
    char* const* rows[kKeyBarRows] = {k.Titles,          k.CtrlTitles,     k.AltTitles,   k.ShiftTitles,
                                      k.CtrlShiftTitles, k.AltShiftTitles, k.CtrlAltTitles};
    // A record short of the full size holds the first four bars only.
    const int read = info.StructSize >= kHostOpenPluginInfoSize ? kKeyBarRows : kCtrlShiftBar;
    for (int row = 0; row < read; ++row) {
        for (int key = 0; key < 12; ++key) {
            if (rows[row][key]) bars.titles[row][key] = rows[row][key];
        }
    }
    return bars;
}

std::vector<InfoLine> Panel::ShownInfoLines() const {
    std::vector<InfoLine> lines;
    const OpenPluginInfo info = Info();
    for (int i = 0; info.InfoLines && i < info.InfoLinesNumber; ++i) {
        const InfoPanelLine& line = info.InfoLines[i];
        lines.push_back({std::string(line.Text, strnlen(line.Text, sizeof line.Text)),
                         std::string(line.Data, strnlen(line.Data, sizeof line.Data)), line.Separator != 0});
    }
    return lines;
}

std::string Panel::CurDir() const {
    OpenPluginInfo info = Info();
    return info.CurDir ? info.CurDir : "";
}

int Panel::GetFiles(const Item& item, const std::string& destPath, int opMode, int move) {
    if (!handle_) return 0;
    PluginPanelItem copy = item.raw;
    std::vector<char> dest(destPath.begin(), destPath.end());
    dest.push_back('\0');
    return host_.api_.GetFiles(handle_, &copy, 1, move, dest.data(), opMode);
}

int Panel::PutFiles(const std::string& bareName, const std::string& folder, int opMode, int move) {
    if (!handle_) return 0;
    PluginPanelItem item{};
    std::strncpy(item.cFileName, bareName.c_str(), sizeof item.cFileName - 1);
    std::string before = CurrentDirectory();
    if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
    int result = host_.api_.PutFiles(handle_, &item, 1, move, opMode);
    if (!before.empty()) SetCurrentDirectoryA(before.c_str());
    return result;
}

int Panel::Copy(const std::vector<Item>& items, const std::string& destPath, int move, int opMode) {
    if (!handle_ || items.empty()) return 0;
    std::vector<PluginPanelItem> copies;
    for (const Item& item : items) copies.push_back(item.raw);
    std::vector<char> dest(destPath.begin(), destPath.end());
    dest.push_back('\0');
    int result = host_.api_.GetFiles(handle_, copies.data(), static_cast<int>(copies.size()), move, dest.data(), opMode);
    List();
    return result;
}

namespace {

std::string Below(const std::string& where, const std::string& name) { return where.empty() ? name : where + "\\" + name; }

}  // namespace

void Panel::Walk(const std::string& where, int mode, bool readTexts, WalkReport& report) {
    std::vector<Item> items;
    if (Fetch(mode, items) != 1) report.problems.push_back(where + ": GetFindData answered 0");
    Info();
    report.folders.push_back(where);
    // The texts of a folder first, then its folders, each listing copied before it is used.
    for (const Item& item : items) {
        if (item.IsFolder()) continue;
        ++report.files;
        report.bytes += item.raw.nFileSizeLow + (static_cast<uint64_t>(item.raw.nFileSizeHigh) << 32);
        if (!readTexts) continue;
        WalkReport::Text text;
        text.path = Below(where, item.name);
        EditResult got = Extract(item, kFindFileMode);
        text.result = got.getResult;
        text.read = !got.file.empty() && ReadWholeFile(got.file, text.bytes);
        RemoveTree(got.folder);
        report.texts.push_back(text);
    }
    for (const Item& item : items)
        if (item.IsFolder()) WalkInto(Below(where, item.name), item.name, mode, readTexts, report);
}

void Panel::WalkInto(const std::string& inner, const std::string& name, int mode, bool readTexts, WalkReport& report) {
    int entered = host_.api_.SetDirectory(handle_, name.c_str(), mode);
    Info();
    if (entered != 1) {
        report.problems.push_back(inner + ": SetDirectory answered " + std::to_string(entered));
        return;
    }
    Walk(inner, mode, readTexts, report);
    if (host_.api_.SetDirectory(handle_, "..", mode) != 1) report.problems.push_back(inner + ": '..' answered 0");
    Info();
}

WalkReport Panel::FindWalk(bool readTexts) {
    WalkReport report;
    if (handle_) Walk("", OPM_FIND, readTexts, report);
    return report;
}

WalkReport Panel::QuickViewScan(const std::string& oemName) {
    WalkReport report;
    if (handle_) WalkInto(oemName, oemName, kQuickViewScanMode, false, report);
    return report;
}

Panel::EditResult Panel::Extract(const Item& item, int opMode) {
    EditResult edit;
    edit.folder = MakeTempFolder("zindle-get");
    if (edit.folder.empty()) return edit;
    edit.getResult = GetFiles(item, edit.folder, opMode);
    auto files = FilesIn(edit.folder);
    if (!files.empty()) edit.file = JoinPath(edit.folder, files.front());
    return edit;
}

int Panel::EndEdit(EditResult& edit) {
    if (edit.file.empty()) return 0;
    size_t cut = edit.file.find_last_of('\\');
    std::string bare = cut == std::string::npos ? edit.file : edit.file.substr(cut + 1);
    int result = PutFiles(bare, edit.folder, OPM_EDIT);
    if (result == 1) {
        DeleteFileA(edit.file.c_str());
        RemoveTree(edit.folder);
        edit.file.clear();
    }
    List();
    return result;
}

}  // namespace host
