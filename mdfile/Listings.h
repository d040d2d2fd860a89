// The listings behind GetFindData. Each appends to the host's item array (empty on entry) and
// returns 1 or 0.
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"

struct MDPlugin;

int ListRoot(MDPlugin* plugin, PluginPanelItem** items, int* count);
int ListCategory(MDPlugin* plugin, PluginPanelItem** items, int* count, int category);
int ListObject(MDPlugin* plugin, PluginPanelItem** items, int* count, int level, uint32_t objectId);
int ListAccounting(MDPlugin* plugin, PluginPanelItem** items, int* count);
int ListAccountingList(MDPlugin* plugin, PluginPanelItem** items, int* count, uint32_t list);
int ListOtherTexts(MDPlugin* plugin, PluginPanelItem** items, int* count);

// FreeFindData: frees the array; the streams in file items stay with the instance.
void FreeItemArray(PluginPanelItem* items);
