// The listings behind GetFindData. Each works from the opening it is handed (the panel has
// reopened the file for every listing but a category's), appends to the host's item array
// (empty on entry) and returns 1 or 0. A listing that read the file counts only when the
// opening's outcome (StorageSession::Outcome) then says it was read whole, in one state.
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/MdOpening.h"

// The root; it reads the metadata text afresh, so the opening must hold none. The root of an
// external report (IsExternalReport) lists its texts alone.
int ListRoot(MdOpening& file, PluginPanelItem** items, int* count);
int ListExternalReport(MdOpening& file, PluginPanelItem** items, int* count);
// A category's objects, from the metadata text alone, each by the name the setting picks.
int ListCategory(const MdOpening& file, int forName, PluginPanelItem** items, int* count, int category);
int ListObject(MdOpening& file, PluginPanelItem** items, int* count, int level, uint32_t objectId);
int ListAccounting(MdOpening& file, PluginPanelItem** items, int* count);
int ListAccountingList(MdOpening& file, PluginPanelItem** items, int* count, uint32_t list);
int ListOtherTexts(MdOpening& file, PluginPanelItem** items, int* count);

// FreeFindData: frees the array; the streams in file items stay with the instance.
void FreeItemArray(PluginPanelItem* items);
