// One folder of the panel listed in an opening, as the panel shows it: the folder's listing
// (mdfile/listing) picked by its level, names made unique, each text's length told. The plugin
// hands its items to the host; the core's reading (Reading.h) makes its items of them.
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/MdOpening.h"

namespace core {

// A level the panel has folders of.
bool IsFolderLevel(int level);
// A category's list, made from the metadata text alone; every other folder reads the file.
bool ListsFromMetadata(int level);

// The folder's items from the opening as it is (the caller opens or reopens it); 1 or 0. The
// opening's outcome is for the caller to ask. forName: the name setting. Without lengths no text
// is inflated to count it: a caller that reads every text anyway, or shows no size, leaves it 0.
int ListFolderItems(MdOpening& file, int forName, int level, uint32_t objectId, PluginPanelItem** items, int* count,
                    bool lengths = true);

}  // namespace core
