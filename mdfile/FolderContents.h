// What each folder of the panel holds, over an open storage session and the metadata text
// (size bytes and a zero, or null), without the instance: the listings fill the host's array
// with these, and the folder of other texts runs them all to learn which texts are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "hostapi/HostRecords.h"
#include "mdfile/StorageSession.h"

// The root's texts: the global module, the description, the configuration's own form.
// typedText, when given, receives the TYPEDTEXT storage (null when there is none).
void FillRootTexts(StorageSession& session, PluginPanelItem** items, int* count, IStorage** typedText = nullptr);

// One object's contents at its level (10..17); the listing's result, 1 or 0. keptTypedText,
// when given, receives the TYPEDTEXT storage where the level keeps it.
int FillObject(StorageSession& session, const char* text, size_t size, int level, uint32_t objectId,
               PluginPanelItem** items, int* count, IStorage** keptTypedText = nullptr);

// The accounting folder: the operation form, the account form, and a folder for each
// accounting list that holds a text. Nothing without an accounting record.
void FillAccounting(StorageSession& session, const char* text, size_t size, PluginPanelItem** items, int* count);
// The list forms of one accounting list (kChartList..kProvList) that the file holds.
void FillAccountingList(StorageSession& session, const char* text, size_t size, uint32_t list,
                        PluginPanelItem** items, int* count);
// The accounting record's id when the accounting folder has something to show; 0 otherwise.
uint32_t ShownAccountingId(StorageSession& session, const char* text, size_t size);
constexpr uint32_t kChartList = 1;      // AccountChartList
constexpr uint32_t kOperationList = 2;  // OperationList
constexpr uint32_t kProvList = 3;       // ProvList

// The keys (ElementKey) of every text stream some folder of the panel shows.
std::set<std::wstring> ShownTextKeys(StorageSession& session, const char* text, size_t size);
// The texts no other folder shows, each named by its storages; the number of items added.
int FillOtherTexts(StorageSession& session, const char* text, size_t size, PluginPanelItem** items, int* count);
// Whether the file holds a text that no other folder shows.
bool HoldsOtherTexts(StorageSession& session, const char* text, size_t size);
