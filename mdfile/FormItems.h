// The forms of one object, listed as files bound to their text streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi/HostRecords.h"
#include "mdfile/StorageSession.h"

// Scans the metadata text (size bytes and a zero) for the object's form list after the
// keyword; each form whose storage <listKind>\<listKind>_NUMBER<form id>\WORKBOOK holds a text
// stream becomes a file item named by the form.
void AddFormItems(StorageSession& session, const char* text, size_t size, uint32_t objectId,
                  const char* formListKeyword, PluginPanelItem** items, int* count, const wchar_t* listKind);
