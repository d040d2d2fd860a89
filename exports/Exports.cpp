// The thirteen entry points the host calls. Each forwards to one routine; no exception leaves.
#include "hostapi/HostRecords.h"
#include "mdfile/listing/Listings.h"
#include "shell/ConfigDialog.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "transfer/PanelKeys.h"
#include "ziplibs/InfoZip.h"

namespace {

template <typename Result, typename Body>
Result Guarded(Result onFailure, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body>
void Guarded(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

MDPlugin* Instance(HANDLE h) { return static_cast<MDPlugin*>(h); }

// Between the host's calls the MD file is held against nobody.
struct ReleaseAfterCall {
    MDPlugin* plugin;
    ~ReleaseAfterCall() { plugin->EndCall(); }
};

// The host's own walks (find, quick view's measuring) move and list with these: no box may
// stop them.
bool WalksQuietly(int opMode) { return (opMode & (OPM_FIND | OPM_SILENT)) != 0; }
// Texts fetched for the viewer, quick view or find come out without a word.
bool ExtractsQuietly(int opMode) {
    return !(opMode & OPM_EDIT) && (opMode & (OPM_VIEW | OPM_QUICKVIEW | OPM_FIND)) != 0;
}

}  // namespace

extern "C" {

void WINAPI SetStartupInfo(const PluginStartupInfo* info) {
    Guarded([&] { StartPlugin(info); });
}

void WINAPI GetPluginInfo(PluginInfo* info) {
    Guarded([&] { DescribePlugin(info); });
}

// The host's plugin menu (F11): the find on the active panel when it is one of ours; no panel
// is opened from it.
HANDLE WINAPI OpenPlugin(int openFrom, intptr_t) {
    Guarded([&] {
        if (openFrom == OPEN_PLUGINSMENU) FindFromPluginMenu();
    });
    return INVALID_HANDLE_VALUE;
}

HANDLE WINAPI OpenFilePlugin(char* name, const unsigned char*, int) {
    return Guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        MDPlugin* plugin = MDPlugin::Offer(name);
        return plugin ? static_cast<HANDLE>(plugin) : INVALID_HANDLE_VALUE;
    });
}

void WINAPI ClosePlugin(HANDLE plugin) {
    Guarded([&] { MDPlugin::Close(Instance(plugin)); });
}

int WINAPI GetFindData(HANDLE plugin, PluginPanelItem** items, int* count, int opMode) {
    return Guarded(0, [&] {
        QuietWarnings quiet(WalksQuietly(opMode));
        ReleaseAfterCall release{Instance(plugin)};
        return Instance(plugin)->GetFindData(items, count);
    });
}

void WINAPI FreeFindData(HANDLE, PluginPanelItem* items, int) {
    Guarded([&] { FreeItemArray(items); });
}

void WINAPI ExitFAR() {
    Guarded([] { ReleaseKeptLibraries(); });
}

int WINAPI SetDirectory(HANDLE plugin, const char* dir, int opMode) {
    return Guarded(0, [&] {
        QuietWarnings quiet(WalksQuietly(opMode));
        ReleaseAfterCall release{Instance(plugin)};
        return Instance(plugin)->SetDirectory(dir);
    });
}

void WINAPI GetOpenPluginInfo(HANDLE plugin, OpenPluginInfo* info) {
    Guarded([&] {
        NoteInfoAsked(Instance(plugin));
        Instance(plugin)->GetOpenPluginInfo(info);
    });
}

int WINAPI Configure(int) {
    return Guarded(0, [] { return ShowConfigDialog(); });
}

int WINAPI GetFiles(HANDLE plugin, PluginPanelItem* items, int count, int move,
                                          char* destPath, int opMode) {
    return Guarded(0, [&] {
        QuietWarnings quiet(ExtractsQuietly(opMode));
        ReleaseAfterCall release{Instance(plugin)};
        return Instance(plugin)->GetFiles(items, count, move, destPath, opMode);
    });
}

int WINAPI PutFiles(HANDLE plugin, PluginPanelItem* items, int count, int move, int opMode) {
    return Guarded(0, [&] {
        ReleaseAfterCall release{Instance(plugin)};
        return Instance(plugin)->PutFiles(items, count, move, opMode);
    });
}

int WINAPI ProcessKey(HANDLE plugin, int key, unsigned int controlState) {
    return Guarded(0, [&] { return TakePanelKey(*Instance(plugin), key, controlState); });
}

}  // extern "C"
