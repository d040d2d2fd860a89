// Walking the MD file's naming scheme down to a text stream and listing it as a file.
#pragma once

#include <cstdint>
#include <string>

#include "hostapi/HostRecords.h"
#include "mdfile/StorageSession.h"

// "<kind>_NUMBER<id>", the name of a numbered storage.
std::wstring NumberedName(const wchar_t* kind, uint32_t id);

// The text stream in <parent>\<kind>\<kind>_NUMBER<id>\WORKBOOK.
bool AddWorkbookTextItem(StorageSession& session, const ElementPath& parent, const wchar_t* kind, uint32_t id,
                         PluginPanelItem** items, int* count, const char* displayName);

// The text stream in <parent>\<kind>_NUMBER<id>.
bool AddNumberedTextItem(StorageSession& session, const ElementPath& parent, uint32_t id, PluginPanelItem** items,
                         int* count, const wchar_t* kind, const char* displayName);

extern const wchar_t* const kTextStreamName;  // "MD Programm text"
