// Placeholder until panel navigation lands.
#include "shell/MDPlugin.h"

int MDPlugin::SetDirectory(const char*) { return 0; }
void MDPlugin::GetOpenPluginInfo(OpenPluginInfo*) {}
