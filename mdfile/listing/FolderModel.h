// What a folder of the panel holds, as a model: computed from the metadata text and the file's
// elements (ElementTree) without opening anything, then made into the host's items by opening the
// streams of that one folder's texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/StorageSession.h"

struct FolderEntry {
    std::string name;                       // the display name, ANSI text
    uint32_t element = ElementTree::kNone;  // a text: its stream's element; kNone for a folder
    uint32_t level = 0;                     // a folder: the level it leads to and the object id it carries
    uint32_t id = 0;
    bool IsFolder() const { return element == ElementTree::kNone; }
};
using FolderModel = std::vector<FolderEntry>;

// The text of the stream element, when there is one (not kNone); whether there is.
bool AddTextEntry(uint32_t element, const char* displayName, FolderModel& model);
void AddFolderEntry(const char* displayName, uint32_t level, uint32_t id, FolderModel& model);

// The model's entries as the host's items, in order: each text bound to its stream, opened in
// the session, each folder as it is. A stream that does not open is left out, and fails the
// session's outcome (the model lists only what the file's directory holds).
void AddModelItems(StorageSession& session, const FolderModel& model, PluginPanelItem** items, int* count);
