// F5 on items of the panel: each selected text becomes a file of its name in the destination
// folder, each folder item a folder of its name holding everything below it. A file already
// there is overwritten only when the user says so; without the user (OPM_SILENT) it is kept.
// F6 moves nothing: texts stay in the MD file.
#pragma once

#include "hostapi/HostRecords.h"

class MDPlugin;

// GetFiles for a copy or move. 1 when everything asked for was copied or skipped at the user's
// word, 0 when anything failed (each failure told in a warning) or for a move, -1 when the
// user cancelled.
int CopyOut(MDPlugin& plugin, const PluginPanelItem* items, int count, int move, const char* destPath, int opMode);
