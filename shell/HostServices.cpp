#include "shell/HostServices.h"

#include "shell/ModuleState.h"

const char* HostText(int msgId) {
    const auto& s = g_Module.Startup;
    if (!s.GetMsg) return "";
    const char* text = s.GetMsg(s.ModuleNumber, msgId);
    return text ? text : "";
}

void ShowWarning(const char* title, const char* line) {
    const auto& s = g_Module.Startup;
    if (!s.Message) return;
    const char* items[3] = {title, line, "Continue"};
    s.Message(s.ModuleNumber, FMSG_WARNING, nullptr, items, 3, 1);
}

int HostDialog(int x1, int y1, int x2, int y2, FarDialogItem* items, int count) {
    const auto& s = g_Module.Startup;
    if (!s.Dialog) return -1;
    return s.Dialog(s.ModuleNumber, x1, y1, x2, y2, nullptr, items, count);
}

bool HostPanelInfo(HANDLE plugin, PanelInfo* info) {
    const auto& s = g_Module.Startup;
    if (!s.Control) return false;
    return s.Control(plugin, FCTL_GETPANELINFO, info) != 0;
}
