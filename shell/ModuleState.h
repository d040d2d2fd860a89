// State shared by every instance of the plugin in the process.
#pragma once

#include <string>

#include "hostapi/HostRecords.h"

struct ModuleState {
    PluginStartupInfo Startup{};     // the host's services; all null until SetStartupInfo
    std::string SettingsKeyName;     // "<RootKey>\Zindle", held whole whatever its length
    int Enabled = 0;                 // both settings are 0 until SetStartupInfo has run
    int ForName = 0;
    const char* ConfigStrings[1] = {};
    const char* MenuStrings[1] = {};
};

extern ModuleState g_Module;

// SetStartupInfo: keeps the host's services and loads the settings.
void StartPlugin(const PluginStartupInfo* info);
// GetPluginInfo: one configuration-menu entry and one plugin-menu entry (the find).
void DescribePlugin(PluginInfo* info);
