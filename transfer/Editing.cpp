// Placeholder until editing lands.
#include "shell/MDPlugin.h"

int MDPlugin::GetFiles(PluginPanelItem*, int, int, const char*, int) { return 0; }
int MDPlugin::PutFiles(PluginPanelItem*, int, int, int) { return 0; }
