/*
 * Loads a plugin DLL of the wide-character interface and plays the file manager to it, answering
 * from queues and recording what it asks. UnicodeHost binds the exports, hands over a table of
 * service functions and opens panels; UnicodePanel drives one open panel through those exports.
 * Calls from the plugin come back through free trampoline functions, which find the host by a
 * global pointer and pass to its Serve methods. These append to public record lists and take
 * replies from answer queues, so the answers must be queued before the plugin call that needs
 * them. Panels refer back to their host and must not outlive it.
 */
#include "host/UnicodeHost.h"

#include <algorithm>
#include <cstring>

#include "host/Files.h"
#include "host/WideText.h"

namespace host {

using namespace unicode;
// The ANSI records of PluginHost.h bear the same names.
using unicode::DI_RADIOBUTTON;
using unicode::DIF_GROUP;
using unicode::FarDialogItem;
using unicode::FCTL_GETPANELINFO;
using unicode::FMSG_WARNING;
using unicode::InfoPanelLine;
using unicode::KeyBarTitles;
using unicode::OPM_EDIT;
using unicode::PanelInfo;
using unicode::PluginInfo;
using unicode::PluginPanelItem;
using unicode::PluginStartupInfo;

namespace {

// The service functions carry no context pointer, so they reach the host through this one. The
// constructor sets it, so with two hosts alive the calls of both plugins go to the newer.
UnicodeHost* g_unicodeHost = nullptr;
// A borrowed pointer: the store itself is held by options_.settings of the host.
UnicodeSettings* g_unicodeSettings = nullptr;  // the store of the host that loaded the plugin

// The code page of the narrow file functions, which host/Files uses.
unsigned FileApiCodePage() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

// The trampolines use g_unicodeHost without a test, so a plugin may call them only while a host is
// alive.
const wchar_t* WINAPI TrampolineGetMsg(const GUID* plugin, intptr_t id) { return g_unicodeHost->ServeGetMsg(plugin, id); }
intptr_t WINAPI TrampolineMessage(const GUID* plugin, const GUID* id, uint64_t flags, const wchar_t* help,
                                  const wchar_t* const* items, size_t n, intptr_t buttons) {
    return g_unicodeHost->ServeMessage(plugin, id, flags, help, items, n, buttons);
}
// The unnamed arguments, three numbers, a string and the break keys, are dropped here and do not
// reach the record of the menu.
intptr_t WINAPI TrampolineMenu(const GUID* plugin, const GUID* id, intptr_t, intptr_t, intptr_t, uint64_t flags,
                               const wchar_t* title, const wchar_t* bottom, const wchar_t*, const FarKey*,
                               intptr_t* breakCode, const unicode::FarMenuItem* items, size_t n) {
    return g_unicodeHost->ServeMenu(plugin, id, flags, title, bottom, items, n, breakCode);
}
HANDLE WINAPI TrampolineDialogInit(const GUID* plugin, const GUID* id, intptr_t x1, intptr_t y1, intptr_t x2,
                                   intptr_t y2, const wchar_t* help, const FarDialogItem* items, size_t n, intptr_t,
                                   uint64_t, DialogProc proc, void* param) {
    return g_unicodeHost->ServeDialogInit(plugin, id, x1, y1, x2, y2, help, items, n, proc, param);
}
intptr_t WINAPI TrampolineDialogRun(HANDLE dialog) { return g_unicodeHost->ServeDialogRun(dialog); }
void WINAPI TrampolineDialogFree(HANDLE dialog) { g_unicodeHost->ServeDialogFree(dialog); }
intptr_t WINAPI TrampolineSendDlgMessage(HANDLE dialog, intptr_t msg, intptr_t param1, void* param2) {
    return g_unicodeHost->ServeSendDlgMessage(dialog, msg, param1, param2);
}
// A dialog procedure hands what it does not take to the host's own: close on any request.
intptr_t WINAPI TrampolineDefDlgProc(HANDLE, intptr_t msg, intptr_t, void*) { return msg == DN_CLOSE ? TRUE : 0; }
intptr_t WINAPI TrampolinePanelControl(HANDLE panel, int command, intptr_t param1, void* param2) {
    return g_unicodeHost->ServePanelControl(panel, command, param1, param2);
}
intptr_t WINAPI TrampolineAdvControl(const GUID* plugin, int command, intptr_t param1, void* param2) {
    return g_unicodeHost->ServeAdvControl(plugin, command, param1, param2);
}
intptr_t WINAPI TrampolineViewer(const wchar_t* file, const wchar_t* title, intptr_t, intptr_t, intptr_t, intptr_t,
                                 uint64_t flags, uintptr_t codePage) {
    return g_unicodeHost->ServeViewer(file, title, flags, codePage);
}
intptr_t WINAPI TrampolineEditor(const wchar_t* file, const wchar_t* title, intptr_t, intptr_t, intptr_t, intptr_t,
                                 uint64_t flags, intptr_t line, intptr_t col, uintptr_t codePage) {
    return g_unicodeHost->ServeEditor(file, title, flags, line, col, codePage);
}
// Goes straight to the settings store, not to the host, and answers FALSE once no store is set.
intptr_t WINAPI TrampolineSettings(HANDLE handle, int command, intptr_t param1, void* param2) {
    return g_unicodeSettings ? g_unicodeSettings->Control(handle, command, param1, param2) : FALSE;
}

// A name for a temporary file or folder under the temporary folder, not yet taken.
size_t WINAPI StandardMkTemp(wchar_t* dest, size_t size, const wchar_t* prefix) {
    wchar_t folder[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH || !dest) return 0;
    // The counter runs on across calls, because a name is handed out without creating its file: a
    // second call made before the first file exists must still get another name. With no prefix
    // and process 1234 the first candidate ends in F3T1234_1, the next in F3T1234_2.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring name = std::wstring(folder) + (prefix && *prefix ? prefix : L"F3T") +
                            std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        // Sizes here count wchar_t with the closing null, so a name of 20 characters needs a size
        // of 21. A buffer that is too small gives 0, the same answer as a failure, and is left
        // untouched.
        if (name.size() + 1 > size) return 0;
        std::copy(name.c_str(), name.c_str() + name.size() + 1, dest);
        return name.size() + 1;
    }
    return 0;
}

size_t WINAPI StandardGetCurrentDirectory(size_t size, wchar_t* buffer) {
    // Asked with no buffer, the system returns the length needed including the null. That length
    // is the result whether or not the copy was made: for C:\Work it is 8, and a buffer of 7 stays
    // as it was.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (buffer && size >= n) GetCurrentDirectoryW(static_cast<DWORD>(size), buffer);
    return n;
}

// Takes the function type from the slot, so each export is cast to what its member declares. An
// export the DLL lacks leaves null in the slot, and this is why the callers test the slot before
// an optional call.
template <typename T>
void Bind(HMODULE m, const char* name, T& slot) {
    slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// Null and the empty string both become empty here. Where the difference matters, the records keep
// a separate flag, as helpTopicGiven does.
std::string Utf8(const wchar_t* s) { return s ? Narrow(s) : std::string(); }

// Copies the texts and GUIDs out of the plugin's arrays, so the facts do not depend on how long
// the plugin keeps them. A null Strings gives an empty list; a null Guids leaves each item with
// its default guid.
std::vector<UnicodePluginFacts::MenuItem> MenuOf(const PluginMenuItem& menu) {
    std::vector<UnicodePluginFacts::MenuItem> out;
    for (size_t i = 0; menu.Strings && i < menu.Count; ++i) {
        UnicodePluginFacts::MenuItem item;
        if (menu.Guids) item.guid = menu.Guids[i];
        item.text = Utf8(menu.Strings[i]);
        out.push_back(item);
    }
    return out;
}

}  // namespace

std::string UnicodeItem::Name() const { return Narrow(name); }

// Takes over a plugin's item with its own copies of the strings, so it outlives the plugin's list.
// The custom columns are dropped because no copy of them is kept and the pointer would dangle once
// the list is freed. UserData stays as the plugin gave it.
UnicodeItem::UnicodeItem(const PluginPanelItem& from) : raw(from) {
    if (from.FileName) name = from.FileName;
    if (from.AlternateFileName) alternateName = from.AlternateFileName;
    if (from.Description) description = from.Description;
    if (from.Owner) owner = from.Owner;
    raw.CustomColumnData = nullptr;
    raw.CustomColumnNumber = 0;
    Point();
}

// Written by hand because a memberwise copy would leave the pointers in raw aimed at the strings
// of the other item. A vector of items copies them as it grows, so this matters even where no copy
// is visible.
UnicodeItem::UnicodeItem(const UnicodeItem& other)
    : raw(other.raw), name(other.name), description(other.description), owner(other.owner),
      alternateName(other.alternateName) {
    Point();
}

UnicodeItem& UnicodeItem::operator=(const UnicodeItem& other) {
    raw = other.raw;
    name = other.name;
    description = other.description;
    owner = other.owner;
    alternateName = other.alternateName;
    Point();
    return *this;
}

// Aims raw at the strings of this object, and must run again after one of them changes if raw is
// to be handed on. FileName is at least an empty string; the other three are null when empty.
void UnicodeItem::Point() {
    raw.FileName = name.c_str();
    raw.AlternateFileName = alternateName.empty() ? nullptr : alternateName.c_str();
    raw.Description = description.empty() ? nullptr : description.c_str();
    raw.Owner = owner.empty() ? nullptr : owner.c_str();
}

UnicodeHost::UnicodeHost(Options options) : options_(std::move(options)) {
    // The globals are set before the DLL is loaded, so that they are in place for whatever the
    // plugin calls first. A failure below leaves error_ set and module_ empty.
    g_unicodeHost = this;
    if (!options_.settings) options_.settings = std::make_shared<UnicodeSettings>();
    g_unicodeSettings = options_.settings.get();
    LoadUnicodeLanguage(options_.pluginDir, options_.language, language_);
    modulePath_ = Widen(PluginPath());
    module_ = ModuleHandle(LoadLibraryW(modulePath_.c_str()));
    if (!module_) {
        error_ = "cannot load " + PluginPath();
        return;
    }
    HMODULE m = module_.Get();
    Bind(m, "GetGlobalInfoW", api_.GetGlobalInfoW);
    Bind(m, "SetStartupInfoW", api_.SetStartupInfoW);
    Bind(m, "GetPluginInfoW", api_.GetPluginInfoW);
    Bind(m, "OpenW", api_.OpenW);
    Bind(m, "AnalyseW", api_.AnalyseW);
    Bind(m, "CloseAnalyseW", api_.CloseAnalyseW);
    Bind(m, "GetOpenPanelInfoW", api_.GetOpenPanelInfoW);
    Bind(m, "GetFindDataW", api_.GetFindDataW);
    Bind(m, "FreeFindDataW", api_.FreeFindDataW);
    Bind(m, "SetDirectoryW", api_.SetDirectoryW);
    Bind(m, "GetFilesW", api_.GetFilesW);
    Bind(m, "PutFilesW", api_.PutFilesW);
    Bind(m, "ProcessPanelInputW", api_.ProcessPanelInputW);
    Bind(m, "ClosePanelW", api_.ClosePanelW);
    Bind(m, "ConfigureW", api_.ConfigureW);
    Bind(m, "ExitFARW", api_.ExitFARW);
    // The current host takes a DLL as a plugin of this interface by its GetGlobalInfoW.
    if (!api_.GetGlobalInfoW || !api_.SetStartupInfoW) {
        error_ = "not a plugin of the current interface: " + PluginPath();
        module_.Reset();
        return;
    }

    // This comes before SetStartupInfoW because CheckPlugin compares the GUID in facts_ with the
    // one the plugin names in its calls, and those can begin as soon as it has the service table.
    GlobalInfo global{};
    global.StructSize = sizeof global;
    api_.GetGlobalInfoW(&global);
    // Read back after the call, so it shows what the plugin left in the field and not merely what
    // was passed in.
    facts_.globalStructSize = global.StructSize;
    facts_.minFarVersion = global.MinFarVersion;
    facts_.version = global.Version;
    facts_.guid = global.Guid;
    facts_.title = Utf8(global.Title);
    facts_.description = Utf8(global.Description);
    facts_.author = Utf8(global.Author);

    // Both tables and the module path are members, not locals, so pointers that the plugin keeps
    // to them hold for as long as the host object lives.
    fsf_.StructSize = sizeof fsf_;
    fsf_.MkTemp = StandardMkTemp;
    fsf_.GetCurrentDirectory = StandardGetCurrentDirectory;
    startup_.StructSize = sizeof startup_;
    startup_.ModuleName = modulePath_.c_str();
    startup_.Menu = TrampolineMenu;
    startup_.Message = TrampolineMessage;
    startup_.GetMsg = TrampolineGetMsg;
    startup_.PanelControl = TrampolinePanelControl;
    startup_.Viewer = TrampolineViewer;
    startup_.Editor = TrampolineEditor;
    startup_.FSF = &fsf_;
    startup_.AdvControl = TrampolineAdvControl;
    startup_.DialogInit = TrampolineDialogInit;
    startup_.DialogRun = TrampolineDialogRun;
    startup_.DialogFree = TrampolineDialogFree;
    startup_.SendDlgMessage = TrampolineSendDlgMessage;
    startup_.DefDlgProc = TrampolineDefDlgProc;
    startup_.SettingsControl = TrampolineSettings;
    // From this call on the plugin can call back, even before the call returns, so the language
    // table and the facts used by the checks must be ready by now.
    api_.SetStartupInfoW(&startup_);

    // Asked after SetStartupInfoW because a plugin may fetch its menu texts through GetMsg, which
    // it has only from the startup table. Without the export the zeroed structure gives empty
    // menus and no prefix.
    PluginInfo info{};
    info.StructSize = sizeof info;
    if (api_.GetPluginInfoW) api_.GetPluginInfoW(&info);
    facts_.flags = info.Flags;
    facts_.diskMenu = MenuOf(info.DiskMenu);
    facts_.pluginMenu = MenuOf(info.PluginMenu);
    facts_.configMenu = MenuOf(info.PluginConfig);
    facts_.commandPrefix = Utf8(info.CommandPrefix);
}

UnicodeHost::~UnicodeHost() {
    // The plugin may still call services while it closes its panels and exits, so the globals are
    // cleared after this. Each is cleared only if it is still this host's, since a newer host may
    // have put its own there.
    Exit();
    if (g_unicodeHost == this) g_unicodeHost = nullptr;
    if (g_unicodeSettings == options_.settings.get()) g_unicodeSettings = nullptr;
}

std::string UnicodeHost::PluginPath() const { return JoinPath(options_.pluginDir, options_.dllName); }

// Moves the process to the folder of the file, reads the head of the file and asks the plugin
// about it. The caller owns name and head because analyse points into both: they must stay alive
// and unchanged for as long as analyse is used. The current directory is not put back. The caller
// must have checked that AnalyseW is bound.
HANDLE UnicodeHost::Analyse(const std::string& path, std::wstring& name, std::string& head, AnalyseInfo& analyse) {
    std::string folder = FolderOf(path);
    if (!folder.empty()) SetCurrentDirectoryW(Widen(folder).c_str());
    name = Widen(path);
    head.clear();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened or read does not stop the question: the plugin is then asked
    // with a BufferSize of 0.
    if (file != INVALID_HANDLE_VALUE) {
        head.resize(options_.analyseBytes);
        DWORD got = 0;
        if (!ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr)) got = 0;
        // Cuts the buffer to what was read: with analyseBytes at 1000 and a file of 300 bytes, the
        // plugin sees a BufferSize of 300.
        head.resize(got);
        CloseHandle(file);
    }
    analyse = {};
    analyse.StructSize = sizeof analyse;
    analyse.FileName = name.c_str();
    analyse.Buffer = head.data();
    analyse.BufferSize = head.size();
    analyse.OpMode = 0;
    return api_.AnalyseW(&analyse);
}

// For an analysis that is not passed to OpenW; one that is passed there must not be closed here as
// well.
void UnicodeHost::CloseAnalysis(HANDLE analysis) {
    if (!api_.CloseAnalyseW) return;
    CloseAnalyseInfo close{};
    close.StructSize = sizeof close;
    close.Handle = analysis;
    api_.CloseAnalyseW(&close);
}

std::unique_ptr<UnicodePanel> UnicodeHost::OpenFile(const std::string& path) {
    if (!Loaded() || !api_.AnalyseW || !api_.OpenW) return nullptr;
    // These locals must live until Open returns, because the opening data points to analyse, and
    // analyse to the name and the head.
    std::wstring name;
    std::string head;
    AnalyseInfo analyse;
    HANDLE taken = Analyse(path, name, head, analyse);
    if (!taken) return nullptr;
    OpenAnalyseInfo opened{};
    opened.StructSize = sizeof opened;
    opened.Info = &analyse;
    opened.Handle = taken;
    // OpenW owns the analysis now, whether it opened a panel or not (seen in the host).
    return Open(OPEN_ANALYSE, nullptr, reinterpret_cast<intptr_t>(&opened));
}

// Plays the case where the plugin accepts the file but another one gets to open it: the analysis
// is closed unused. The result is null on every path.
std::unique_ptr<UnicodePanel> UnicodeHost::OpenFileWithAnother(const std::string& path) {
    if (!Loaded() || !api_.AnalyseW) return nullptr;
    std::wstring name;
    std::string head;
    AnalyseInfo analyse;
    HANDLE taken = Analyse(path, name, head, analyse);
    if (taken) CloseAnalysis(taken);
    return nullptr;
}

std::unique_ptr<UnicodePanel> UnicodeHost::OpenFromMenu(const GUID& item) { return Open(unicode::OPEN_PLUGINSMENU, &item, 0); }

std::unique_ptr<UnicodePanel> UnicodeHost::Open(int openFrom, const GUID* item, intptr_t data) {
    if (!Loaded() || !api_.OpenW) return nullptr;
    OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = openFrom;
    open.Guid = item;
    open.Data = data;
    HANDLE h = api_.OpenW(&open);
    // Both null and INVALID_HANDLE_VALUE count as no panel, so a UnicodePanel starts with a real
    // handle.
    if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
    auto panel = std::make_unique<UnicodePanel>(*this, h);
    panel->Info();  // the host describes the new panel before it lists it
    return panel;
}

intptr_t UnicodeHost::Configure(const GUID& item) {
    if (!Loaded() || !api_.ConfigureW) return 0;
    ConfigureInfo info{};
    info.StructSize = sizeof info;
    info.Guid = &item;
    return api_.ConfigureW(&info);
}

// Shuts down in a fixed order: panels first, then ExitFARW, then the DLL, since the first two run
// code of the DLL. Close sets each handle to null, so panel objects that outlast this call do not
// call into the unloaded module.
void UnicodeHost::Exit() {
    if (!Loaded()) return;
    // Walks a copy of the list, so a change to panels_ while a panel closes cannot upset the loop.
    for (UnicodePanel* p : std::vector<UnicodePanel*>(panels_)) p->Close();
    if (api_.ExitFARW) {
        ExitInfo info{};
        info.StructSize = sizeof info;
        api_.ExitFARW(&info);
    }
    module_.Reset();
}

// Only notes the problem; the service goes on and answers as usual.
void UnicodeHost::CheckPlugin(const GUID* plugin, const char* service) {
    if (!plugin || !IsEqualGUID(*plugin, facts_.guid))
        Problems.push_back(std::string(service) + ": the plugin did not name itself by its GUID");
}

// Hands out a pointer into the language table, so the table must not change while the plugin uses
// the text. An id below 0 or past the end gives an empty string, not null, and is still recorded.
const wchar_t* UnicodeHost::ServeGetMsg(const GUID* plugin, intptr_t id) {
    CheckPlugin(plugin, "GetMsg");
    MessageIdsAsked.push_back(id);
    if (id < 0 || static_cast<size_t>(id) >= language_.messages.size()) return L"";
    return language_.messages[static_cast<size_t>(id)].c_str();
}

intptr_t UnicodeHost::ServeMessage(const GUID* plugin, const GUID* id, uint64_t flags, const wchar_t* help,
                                   const wchar_t* const* items, size_t n, intptr_t buttons) {
    CheckPlugin(plugin, "Message");
    MessageCall call;
    call.flags = static_cast<unsigned>(flags);
    call.helpTopicGiven = help != nullptr;
    call.helpTopic = Utf8(help);
    // With this flag the items argument is not an array but one string in disguise, and n is not
    // used. The text "Title\nLine\nOk" gives three items; a line end at the very end gives a last
    // empty item.
    if (flags & FMSG_ALLINONE) {
        // One string of lines divided by line ends.
        std::string all = items ? Utf8(reinterpret_cast<const wchar_t*>(items)) : std::string();
        size_t start = 0;
        for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            call.items.push_back(all.substr(start, end - start));
        call.items.push_back(all.substr(start));
    } else {
        for (size_t i = 0; i < n; ++i) call.items.push_back(items ? Utf8(items[i]) : "");
    }
    // A button set of the flags stands in for the buttons in the items.
    static const int kSetButtons[] = {0, 1, 2, 3, 2, 3, 2};
    // The button set is a number held in the masked bits from bit 16 up. If the mask leaves
    // 0x40000 the set is 4 and the table gives 2 buttons. Set 0 means no set was asked for, so the
    // count argument holds; a number past the table counts as 0 buttons.
    uint64_t set = (flags & kMessageButtonsMask) >> 16;
    call.buttons = set ? (set < 7 ? kSetButtons[set] : 0) : static_cast<int>(buttons);
    Messages.push_back(call);
    MessageIds.push_back(id ? *id : GUID{});
    // With one button or none there is nothing to choose, so the reply is 0 and no queued answer
    // is used up. Queue answers only for messages with two buttons or more.
    if (call.buttons <= 1 || MessageAnswers.empty()) return 0;
    int answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
}

intptr_t UnicodeHost::ServeMenu(const GUID* plugin, const GUID* id, uint64_t flags, const wchar_t* title,
                                const wchar_t* bottom, const unicode::FarMenuItem* items, size_t n, intptr_t* breakCode) {
    CheckPlugin(plugin, "Menu");
    UnicodeMenuCall call;
    call.id = id ? *id : GUID{};
    call.flags = flags;
    call.title = Utf8(title);
    call.bottom = Utf8(bottom);
    for (size_t i = 0; items && i < n; ++i) {
        call.items.push_back(Utf8(items[i].Text));
        call.itemFlags.push_back(items[i].Flags);
    }
    Menus.push_back(call);
    // Reports that no break key ended the menu.
    if (breakCode) *breakCode = -1;
    if (MenuAnswers.empty()) return -1;
    int answer = MenuAnswers.front();
    MenuAnswers.pop_front();
    // An answer outside the items turns into -1, the same as an empty queue: with 3 items, 2 is
    // passed on and 3 becomes -1. The answer is used up either way.
    return answer >= 0 && static_cast<size_t>(answer) < n ? answer : -1;
}

HANDLE UnicodeHost::ServeDialogInit(const GUID* plugin, const GUID* id, intptr_t x1, intptr_t y1, intptr_t x2,
                                    intptr_t y2, const wchar_t* help, const FarDialogItem* items, size_t n,
                                    DialogProc proc, void*) {
    CheckPlugin(plugin, "DialogInit");
    // A null array is accepted only together with a count of 0.
    if (!items && n) return INVALID_HANDLE_VALUE;
    auto live = std::make_unique<LiveDialog>();
    UnicodeDialogCall call;
    call.id = id ? *id : GUID{};
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.helpTopicGiven = help != nullptr;
    live->items.assign(items, items + n);
    // Sized once before the loop, because the items keep pointers into these strings: growing the
    // vector later could move them and leave the pointers stale.
    live->texts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The dialog keeps its own copies of the texts; the plugin's may go once DialogInit returns.
        live->texts[i] = items[i].Data ? items[i].Data : L"";
        live->items[i].Data = live->texts[i].c_str();
        UnicodeDialogCall::Item item;
        item.type = items[i].Type;
        item.flags = items[i].Flags;
        item.selected = items[i].Selected;
        item.data = Utf8(items[i].Data);
        item.history = Utf8(items[i].History);
        call.items.push_back(item);
    }
    live->proc = proc;
    // The place of this dialog's record in Dialogs. ServeDialogRun writes back through it, so
    // Dialogs must not be cleared or shortened while the dialog may still be run.
    live->index = Dialogs.size();
    Dialogs.push_back(call);
    // The handle is the address of the LiveDialog itself. It stays the same when dialogs_ grows,
    // because the vector holds pointers, and the other dialog services look it up by comparing
    // addresses.
    HANDLE handle = live.get();
    dialogs_.push_back(std::move(live));
    return handle;
}

intptr_t UnicodeHost::ServeDialogRun(HANDLE dialog) {
    auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& d) { return d.get() == dialog; });
    if (it == dialogs_.end()) {
        Problems.push_back("DialogRun: no such dialog");
        return -1;
    }
    LiveDialog& d = **it;
    // Sent before the first answer is applied, so that the procedure can set up the items first.
    // Its result is not used.
    if (d.proc) d.proc(dialog, DN_INITDIALOG, 0, nullptr);
    // Each answer is one try of the user to close the dialog; the procedure may refuse it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // With the queue empty the default answer is played once, so a dialog also runs when
        // nothing was queued.
        DialogAnswer answer;
        if (!DialogAnswers.empty()) {
            answer = DialogAnswers.front();
            DialogAnswers.pop_front();
        }
        const intptr_t n = static_cast<intptr_t>(d.items.size());
        for (auto [index, state] : answer.setSelected) {
            if (index < 0 || index >= n) continue;
            // The procedure is not told of each change; it can read the new state with DM_GETCHECK
            // when DN_CLOSE reaches it.
            d.items[index].Selected = state;
            // A radio group keeps one button on.
            if (d.items[index].Type != DI_RADIOBUTTON || !state) continue;
            // Finds the bounds of the radio group: neighbouring radio buttons, where DIF_GROUP
            // marks the first of a group. Say items 2 to 5 are radio buttons and 2 and 4 carry the
            // flag. Choosing 3 moves first down to 2, where the flag stops it, and last stays at 3
            // because 4 starts a new group. Only item 2 is then switched off.
            intptr_t first = index, last = index;
            while (first > 0 && d.items[first - 1].Type == DI_RADIOBUTTON && !(d.items[first].Flags & DIF_GROUP)) --first;
            while (last + 1 < n && d.items[last + 1].Type == DI_RADIOBUTTON && !(d.items[last + 1].Flags & DIF_GROUP))
                ++last;
            for (intptr_t i = first; i <= last; ++i)
                if (i != index) d.items[i].Selected = 0;
        }
        for (const auto& [index, text] : answer.setText) {
            if (index < 0 || index >= n) continue;
            d.texts[index] = Widen(text);
            // Giving the string a new value may move its buffer, so the item's pointer is set
            // again.
            d.items[index].Data = d.texts[index].c_str();
        }
        intptr_t closedBy = answer.closeItem;
        // A negative closeItem closes the dialog whatever the procedure says, but the procedure is
        // still asked first. Without a procedure any answer closes.
        bool closes = !d.proc || d.proc(dialog, DN_CLOSE, closedBy, nullptr) != 0 || closedBy < 0;
        // Looked up after the procedure has run, for two reasons: the record then holds what the
        // procedure changed, and a dialog opened from inside it may have made Dialogs grow and
        // move. A refused try is overwritten by the next.
        auto& call = Dialogs[d.index];
        for (size_t i = 0; i < d.items.size(); ++i) {
            call.items[i].selected = d.items[i].Selected;
            call.items[i].data = Narrow(d.texts[i]);
        }
        call.closedBy = closedBy;
        if (closes) return closedBy;
        // The close was refused and no further answer is queued, so the run ends with -1 instead
        // of playing the default answer again and again.
        if (DialogAnswers.empty()) return -1;
    }
    return -1;
}

void UnicodeHost::ServeDialogFree(HANDLE dialog) {
    auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& d) { return d.get() == dialog; });
    if (it == dialogs_.end()) {
        Problems.push_back("DialogFree: no such dialog");
        return;
    }
    // Destroys the dialog's texts, so pointers given out by DM_GETCONSTTEXTPTR end here. The
    // record in Dialogs stays for the caller to read.
    dialogs_.erase(it);
}

intptr_t UnicodeHost::ServeSendDlgMessage(HANDLE dialog, intptr_t msg, intptr_t param1, void* param2) {
    auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& d) { return d.get() == dialog; });
    if (it == dialogs_.end()) {
        Problems.push_back("SendDlgMessage: no such dialog");
        return 0;
    }
    LiveDialog& d = **it;
    // The item number is checked ahead of the message, so a message that is not about an item also
    // gets 0 when param1 is out of range.
    if (param1 < 0 || static_cast<size_t>(param1) >= d.items.size()) return 0;
    FarDialogItem& item = d.items[static_cast<size_t>(param1)];
    switch (msg) {
        case DM_GETCHECK: return item.Selected;
        case DM_SETCHECK: {
            intptr_t before = item.Selected;
            // The new state travels in the pointer argument itself, not in memory it points to;
            // the state before is the result.
            item.Selected = reinterpret_cast<intptr_t>(param2);
            return before;
        }
        case DM_GETCONSTTEXTPTR: return reinterpret_cast<intptr_t>(d.texts[static_cast<size_t>(param1)].c_str());
        default: return 0;
    }
}

intptr_t UnicodeHost::ServePanelControl(HANDLE panel, int command, intptr_t param1, void* param2) {
    UnicodePanel* p = nullptr;
    for (UnicodePanel* each : panels_) {
        // PANEL_ACTIVE stands for the panel created last among those still registered.
        if (each->handle_ == panel || (panel == PANEL_ACTIVE && each == panels_.back())) p = each;
    }
    switch (command) {
        case FCTL_GETPANELINFO: {
            auto* info = static_cast<PanelInfo*>(param2);
            // The caller states the size of its structure here; a smaller one is refused before
            // anything is written to it.
            if (!p || !info || info->StructSize < sizeof *info) return FALSE;
            std::memset(info, 0, sizeof *info);
            info->StructSize = sizeof *info;
            info->PluginHandle = p->handle_;
            info->OwnerGuid = facts_.guid;
            info->Flags = PFLAGS_PLUGIN | PFLAGS_VISIBLE | PFLAGS_FOCUS;
            // The panel shows ".." ahead of the listed items, so 3 items are reported as 4. The
            // cursor uses the same numbering, with 0 for "..".
            info->ItemsNumber = p->items_.size() + 1;
            info->CurrentItem = p->cursor_;
            return TRUE;
        }
        case FCTL_GETPANELITEM:
        case FCTL_GETCURRENTPANELITEM: {
            if (!p) return 0;
            size_t index = command == FCTL_GETCURRENTPANELITEM ? p->cursor_ : static_cast<size_t>(param1);
            // Index 0 is ".." and index k is items_[k - 1]: with 3 items, 3 is the last good
            // index. A negative param1 has become a huge unsigned number by now and fails here
            // too.
            if (index > p->items_.size()) return 0;
            UnicodeItem dots;
            dots.name = L"..";
            dots.raw.FileAttributes = FILE_ATTRIBUTE_DIRECTORY;
            UnicodeItem item = index == 0 ? dots : p->items_[index - 1];
            // The item, then its strings, in one block of the caller's.
            std::vector<std::wstring> strings = {item.name, item.alternateName, item.description, item.owner};
            // Works out the bytes for the structure and its four strings, each with its null. A
            // name of 5 characters with the other three empty adds (6 + 1 + 1 + 1) * 2 = 18 bytes.
            size_t size = sizeof(PluginPanelItem);
            for (const auto& s : strings) size += (s.size() + 1) * sizeof(wchar_t);
            auto* get = static_cast<FarGetPluginPanelItem*>(param2);
            // A call without a buffer asks for the size; the caller then allocates that much and
            // calls again.
            if (!get || !get->Item) return static_cast<intptr_t>(size);
            if (get->StructSize < sizeof *get || get->Size < size) return 0;
            auto* out = get->Item;
            *out = item.raw;
            auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(out) + sizeof(PluginPanelItem));
            // The slots must stand in the same order as the strings above, since the loop pairs
            // them by index. Empty strings come out here as pointers to an empty text, not as
            // null.
            const wchar_t** slots[] = {&out->FileName, &out->AlternateFileName, &out->Description, &out->Owner};
            for (size_t i = 0; i < strings.size(); ++i) {
                std::copy(strings[i].c_str(), strings[i].c_str() + strings[i].size() + 1, text);
                *slots[i] = text;
                text += strings[i].size() + 1;
            }
            return static_cast<intptr_t>(size);
        }
        default:
            // Other commands are noted but not carried out; the reply says just whether the panel
            // is known.
            PanelCommands.push_back(command);
            return p ? TRUE : FALSE;
    }
}

intptr_t UnicodeHost::ServeAdvControl(const GUID* plugin, int command, intptr_t, void* param2) {
    CheckPlugin(plugin, "AdvControl");
    AdvCommands.push_back(command);
    if (command == ACTL_GETFARMANAGERVERSION && param2) {
        *static_cast<VersionInfo*>(param2) = {kInterfaceMajor, kInterfaceMinor, kInterfaceRevision, kInterfaceBuild,
                                              VS_RELEASE};
        return TRUE;
    }
    return 0;
}

intptr_t UnicodeHost::ServeViewer(const wchar_t* file, const wchar_t* title, uint64_t flags, uintptr_t codePage) {
    UnicodeViewerCall call;
    call.file = Utf8(file);
    call.title = Utf8(title);
    call.flags = flags;
    call.codePage = codePage;
    call.fileThere = file && GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
    // Read before the deletion below, so the record keeps the content of a temporary file that is
    // gone when the call returns.
    if (call.fileThere) ReadWholeFile(NarrowTo(file, FileApiCodePage()), call.bytes);
    if (call.fileThere && (flags & (VF_DELETEONCLOSE | VF_DELETEONLYFILEONCLOSE))) {
        // The viewer closes at once here: what it was asked to delete goes.
        DeleteFileW(file);
        // Takes the folder of the file as well: for C:\T\a.txt that is C:\T. RemoveDirectoryW
        // removes only an empty folder, so one that holds other files stays.
        if (flags & VF_DELETEONCLOSE) {
            std::wstring folder(file);
            size_t cut = folder.find_last_of(L'\\');
            if (cut != std::wstring::npos) RemoveDirectoryW(folder.substr(0, cut).c_str());
        }
    }
    Viewers.push_back(call);
    return call.fileThere ? TRUE : FALSE;
}

intptr_t UnicodeHost::ServeEditor(const wchar_t* file, const wchar_t* title, uint64_t flags, intptr_t line,
                                  intptr_t col, uintptr_t codePage) {
    UnicodeEditorCall call;
    call.file = Utf8(file);
    call.title = Utf8(title);
    call.flags = flags;
    call.startLine = line;
    call.startChar = col;
    call.codePage = codePage;
    // Recorded ahead of the null test, so a call without a file shows up in Editors too.
    Editors.push_back(call);
    if (!file) return unicode::EEC_OPEN_ERROR;
    // The handler plays the user in the editor and may change the file; without one the plugin
    // hears that nothing was modified.
    return EditorHandler ? EditorHandler(file) : unicode::EEC_NOT_MODIFIED;
}

UnicodePanel::UnicodePanel(UnicodeHost& host, HANDLE handle) : host_(host), handle_(handle) {
    // Registers the panel, which also makes it the active one, as the last in the list.
    host_.panels_.push_back(this);
}

UnicodePanel::~UnicodePanel() {
    // Closes while the panel is still in the list, so that the plugin's calls during ClosePanelW
    // can find it.
    Close();
    auto& v = host_.panels_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void UnicodePanel::Close() {
    if (!handle_) return;
    if (host_.api_.ClosePanelW) {
        ClosePanelInfo info{};
        info.StructSize = sizeof info;
        info.hPanel = handle_;
        host_.api_.ClosePanelW(&info);
    }
    // Set to null after the call and not before, because ServePanelControl matches panels by this
    // handle. From then on a second Close does nothing, and the panel's other methods skip the
    // plugin.
    handle_ = nullptr;
}

// Replaces the items with a fresh list from the plugin and puts the cursor on "..". Pointers that
// Find returned earlier are stale afterwards.
intptr_t UnicodePanel::List(uint64_t opMode) {
    items_.clear();
    cursor_ = 0;
    if (!handle_ || !host_.api_.GetFindDataW) return 0;
    GetFindDataInfo get{};
    get.StructSize = sizeof get;
    get.hPanel = handle_;
    get.OpMode = opMode;
    intptr_t result = host_.api_.GetFindDataW(&get);
    // The items are copied before FreeFindDataW, which gives the plugin its array back. Both steps
    // run whatever the result was.
    for (size_t i = 0; get.PanelItem && i < get.ItemsNumber; ++i) items_.emplace_back(get.PanelItem[i]);
    if (host_.api_.FreeFindDataW) {
        FreeFindDataInfo free{};
        free.StructSize = sizeof free;
        free.hPanel = handle_;
        free.PanelItem = get.PanelItem;
        free.ItemsNumber = get.ItemsNumber;
        host_.api_.FreeFindDataW(&free);
    }
    Info();  // and again before it draws what it listed
    return result;
}

// Compares the whole name with regard to case and returns the first match, or null. The pointer
// belongs to items_ and holds until the next List.
const UnicodeItem* UnicodePanel::Find(const std::string& utf8Name) const {
    std::wstring name = Widen(utf8Name);
    for (const auto& item : items_) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

intptr_t UnicodePanel::PressKey(uint16_t virtualKey, uint32_t controlState, size_t cursor) {
    // Moved before the key is sent, because the plugin may ask for the current item while it
    // handles the key.
    cursor_ = cursor;
    if (!handle_ || !host_.api_.ProcessPanelInputW) return 0;
    ProcessPanelInputInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = handle_;
    info.Rec.EventType = KEY_EVENT;
    info.Rec.Event.KeyEvent.bKeyDown = TRUE;
    info.Rec.Event.KeyEvent.wRepeatCount = 1;
    info.Rec.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    info.Rec.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, 0));
    info.Rec.Event.KeyEvent.dwControlKeyState = controlState;
    return host_.api_.ProcessPanelInputW(&info);
}

intptr_t UnicodePanel::Enter(const std::string& utf8Name) {
    std::wstring name = Widen(utf8Name);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name != name) continue;
        // The cursor is i + 1 because of the ".." on top. A nonzero reply means the plugin took
        // the key itself, so no folder change follows. The -1 also stands for a name not found and
        // for an item that is no folder.
        if (PressKey(VK_RETURN, 0, i + 1) != 0) return -1;
        if (!items_[i].IsFolder() || !host_.api_.SetDirectoryW) return -1;
        UnicodeItem item = items_[i];
        SetDirectoryInfo info{};
        info.StructSize = sizeof info;
        info.hPanel = handle_;
        info.Dir = item.name.c_str();
        info.OpMode = 0;
        info.UserData = item.raw.UserData;
        intptr_t result = host_.api_.SetDirectoryW(&info);
        Info();
        // Lists again only if the move succeeded; after a refusal the old items stay.
        if (result) List();
        return result;
    }
    return -1;
}

// Moves without listing: items_ still shows the old folder until the caller runs List, as Up does.
intptr_t UnicodePanel::SetDirectory(const std::string& utf8Name, size_t cursor, uint64_t opMode) {
    if (!handle_ || !host_.api_.SetDirectoryW) return 0;
    cursor_ = cursor;
    std::wstring name = Widen(utf8Name);
    SetDirectoryInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = handle_;
    info.Dir = name.c_str();
    info.OpMode = opMode;
    intptr_t result = host_.api_.SetDirectoryW(&info);
    Info();  // after every move, whatever its result
    return result;
}

bool UnicodePanel::Up() {
    if (!handle_) return false;
    // The host offers the plugin the key on ".." first, as on any item (seen in the host).
    if (PressKey(VK_RETURN, 0, 0) != 0) return true;
    // An empty current directory is taken as the root of the panel, so going up from there closes
    // it. The result false thus means either that the panel is closed or that the plugin refused
    // the move.
    if (CurDir().empty()) {
        Close();
        return false;
    }
    intptr_t result = SetDirectory("..");
    List();
    return result != 0;
}

// Asks the plugin anew on each call. The strings and arrays in the result belong to the plugin, so
// the accessors below copy what they need at once. With no open handle the fields stay zero, and
// those accessors return empty results.
OpenPanelInfo UnicodePanel::Info() const {
    OpenPanelInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = handle_;
    if (handle_ && host_.api_.GetOpenPanelInfoW) host_.api_.GetOpenPanelInfoW(&info);
    return info;
}

std::string UnicodePanel::CurDir() const { return Utf8(Info().CurDir); }
std::string UnicodePanel::Title() const { return Utf8(Info().PanelTitle); }
std::string UnicodePanel::HostFile() const { return Utf8(Info().HostFile); }

std::vector<UnicodeKeyLabel> UnicodePanel::ShownKeyBar() const {
    std::vector<UnicodeKeyLabel> labels;
    const OpenPanelInfo info = Info();
    if (!info.KeyBar) return labels;
    for (size_t i = 0; info.KeyBar->Labels && i < info.KeyBar->CountLabels; ++i) {
        const KeyBarLabel& l = info.KeyBar->Labels[i];
        labels.push_back({l.Key.VirtualKeyCode, l.Key.ControlKeyState, Utf8(l.Text), Utf8(l.LongText)});
    }
    return labels;
}

std::vector<UnicodeInfoLine> UnicodePanel::ShownInfoLines() const {
    std::vector<UnicodeInfoLine> lines;
    const OpenPanelInfo info = Info();
    for (size_t i = 0; info.InfoLines && i < info.InfoLinesNumber; ++i) {
        const InfoPanelLine& l = info.InfoLines[i];
        lines.push_back({Utf8(l.Text), Utf8(l.Data), (l.Flags & IPLFLAGS_SEPARATOR) != 0});
    }
    return lines;
}

intptr_t UnicodePanel::GetFiles(const std::vector<UnicodeItem>& items, const std::string& destPath, uint64_t opMode,
                                bool move) {
    lastDestPath.clear();
    if (!handle_ || !host_.api_.GetFilesW || items.empty()) return 0;
    // The copies hold the strings that the raw records point to, so they must live until GetFilesW
    // returns. The raw records go into an array of their own because the plugin expects them side
    // by side, without the strings of UnicodeItem between them.
    std::vector<UnicodeItem> copies = items;
    std::vector<PluginPanelItem> raw;
    for (const auto& c : copies) raw.push_back(c.raw);
    std::wstring dest = Widen(destPath);
    GetFilesInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = handle_;
    info.PanelItem = raw.data();
    info.ItemsNumber = raw.size();
    info.Move = move ? TRUE : FALSE;
    info.DestPath = dest.c_str();
    info.OpMode = opMode;
    intptr_t result = host_.api_.GetFilesW(&info);
    // Taken from the structure after the call, since the plugin may have put another path there.
    // The field is cleared at the top, so a call that stops early does not show the path of the
    // one before.
    lastDestPath = Utf8(info.DestPath);
    return result;
}

intptr_t UnicodePanel::PutFiles(const std::string& bareName, const std::string& folder, uint64_t opMode, bool move) {
    if (!handle_ || !host_.api_.PutFilesW) return 0;
    UnicodeItem item;
    item.name = Widen(bareName);
    std::wstring source = Widen(folder);
    PluginPanelItem raw = item.raw;
    // The name was set after the item was built, so the pointer in raw must be aimed at it here.
    raw.FileName = item.name.c_str();
    PutFilesInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = handle_;
    info.PanelItem = &raw;
    info.ItemsNumber = 1;
    info.Move = move ? TRUE : FALSE;
    info.SrcPath = source.c_str();
    info.OpMode = opMode;
    wchar_t before[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, before);
    // The item has a bare name, so the process stands in the source folder during the call, where
    // that name resolves.
    if (!source.empty()) SetCurrentDirectoryW(source.c_str());
    intptr_t result = host_.api_.PutFilesW(&info);
    // Goes back only if the old path was read whole: on failure n is 0, and for a path too long
    // for the buffer it is the size needed, which is not below MAX_PATH.
    if (n > 0 && n < MAX_PATH) SetCurrentDirectoryW(before);
    return result;
}

// Gets one item into a fresh temporary folder and takes the first file found there. An empty
// edit.file means nothing arrived, even if getResult looks good. The folder name is in the code
// page of the narrow file functions, so it goes through wide text to UTF-8 for GetFiles.
Panel::EditResult UnicodePanel::Extract(const UnicodeItem& item, uint64_t opMode) {
    Panel::EditResult edit;
    edit.folder = MakeTempFolder("zindle-get");
    if (edit.folder.empty()) return edit;
    edit.getResult = static_cast<int>(GetFiles({item}, Narrow(WidenFrom(edit.folder, FileApiCodePage())), opMode));
    auto files = FilesIn(edit.folder);
    if (!files.empty()) edit.file = JoinPath(edit.folder, files.front());
    return edit;
}

intptr_t UnicodePanel::EndEdit(Panel::EditResult& edit) {
    if (edit.file.empty()) return 0;
    size_t cut = edit.file.find_last_of('\\');
    // Splits off the bare name: C:\T\a.txt gives a.txt, and a path without a backslash is used
    // whole.
    std::string bare = cut == std::string::npos ? edit.file : edit.file.substr(cut + 1);
    intptr_t result = PutFiles(Narrow(WidenFrom(bare, FileApiCodePage())), Narrow(WidenFrom(edit.folder, FileApiCodePage())), OPM_EDIT);
    // Only a result of exactly 1 clears the temporary files. After any other the edited file stays
    // and edit.file keeps its path, so the caller can try again; after a success edit.file is
    // empty and a second call returns 0 at once.
    if (result == 1) {
        DeleteFileA(edit.file.c_str());
        RemoveTree(edit.folder);
        edit.file.clear();
    }
    // Lists again even after a failed put, so items_ shows what the plugin now holds.
    List();
    return result;
}

}  // namespace host
