// GetFiles and PutFiles of one panel: its texts go out to the host's editor, viewer, quick view,
// find and copies (F5), and the editor's saves come back into the MD file (Editing.cpp).
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"

class MDPlugin;

int GetPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, const char* destPath, int opMode);
// F4's extraction of a text listed in any folder of the panel's file (the find's results reach
// texts of other folders): the next PutPanelFiles(OPM_EDIT) of its name stores it back.
int ExtractForEditing(MDPlugin& plugin, const PluginPanelItem& item, int level, uint32_t objectId, const char* destPath);
int PutPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, int opMode);
