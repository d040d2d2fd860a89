#include "transfer/PanelKeys.h"

#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "transfer/Find.h"
#include "transfer/ViewOnEnter.h"

namespace {

bool g_Noting = false;
MDPlugin* g_Asked = nullptr;

}  // namespace

int TakePanelKey(MDPlugin& plugin, int key, unsigned int controlState) {
    if (IsFindKey(key, controlState)) return RunFind(plugin);
    if (key == kKeyEnter && controlState == 0) return ViewTextOnEnter(plugin);
    return plugin.ProcessKey(key, controlState);
}

void NoteInfoAsked(MDPlugin* plugin) {
    if (g_Noting) g_Asked = plugin;
}

void FindFromPluginMenu() {
    const auto& s = g_Module.Startup;
    PanelInfo info{};
    g_Noting = true;
    g_Asked = nullptr;
    const int answered = s.Control ? s.Control(INVALID_HANDLE_VALUE, FCTL_GETPANELINFO, &info) : 0;
    g_Noting = false;
    MDPlugin* panel = g_Asked;
    g_Asked = nullptr;
    if (!answered || !info.Plugin || !panel) {
        ShowNote(kMsgFindTitle, kMsgFindNoPanel);
        return;
    }
    RunFind(*panel);
}
