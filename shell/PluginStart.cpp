#include <cstring>

#include "shell/HostServices.h"
#include "shell/ModuleState.h"
#include "shell/Settings.h"

ModuleState g_Module;

void StartPlugin(const PluginStartupInfo* info) {
    if (!info) return;
    // A newer host hands over a longer record; its leading part is the one known here.
    std::memcpy(&g_Module.Startup, info, sizeof g_Module.Startup);
    FormSettingsKeyName(g_Module.Startup.RootKey);
    LoadSettings();
}

void DescribePlugin(PluginInfo* info) {
    if (!info) return;
    const char* keptPrefix = info->CommandPrefix;  // not ours to write
    std::memset(info, 0, sizeof *info);
    info->StructSize = sizeof *info;
    info->CommandPrefix = keptPrefix;
    g_Module.ConfigStrings[0] = HostText(kMsgPluginName);
    info->PluginConfigStrings = g_Module.ConfigStrings;
    info->PluginConfigStringsNumber = 1;
    // The find, from the host's plugin menu (F11) while one of the plugin's panels is active.
    g_Module.MenuStrings[0] = HostText(kMsgFindMenu);
    info->PluginMenuStrings = g_Module.MenuStrings;
    info->PluginMenuStringsNumber = 1;
}
