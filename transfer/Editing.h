// GetFiles and PutFiles of one panel: its texts go out to the host's editor, viewer, quick view,
// find and copies (F5), and the editor's saves come back into the MD file (Editing.cpp).
#pragma once

#include "hostapi/HostRecords.h"

class MDPlugin;

int GetPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, const char* destPath, int opMode);
int PutPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, int opMode);
