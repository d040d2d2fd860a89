// A text of the MD file written out as a file, as GetFiles does it: for F4 the stream's raw
// deflate data goes out wrapped in a zip envelope that the unzip library extracts; for the
// viewer, quick view, find and copying out it is inflated here and written straight.
#pragma once

#include <objbase.h>

#include "hostapi/HostRecords.h"

struct MDPlugin;

// The stream of a file item listed in the folder of that level and object id; null for a folder
// item or an item without a stream. Its address counts only when the current opening listed that
// stream in that folder under the item's name, with the item's packed size: an item of an earlier
// opening carries the address of a stream since released, which another text may have taken
// again. Any other item is found again by its name and packed size in a fresh listing of the
// folder (names are unique in a folder); null when it is not there.
IStream* LiveStreamOf(MDPlugin& plugin, const PluginPanelItem& item, int level, uint32_t objectId);

// The warning for a destination folder that takes no file.
void WarnCannotWriteDestination();

// Extracts the item's stream into destPath under the item's name: 1 when the file is there
// afterwards. The envelope is written only from bytes that were read, into destPath under the
// stream's own name (another for a text shown under that name), and removed again once the text
// is out. A layout or the metadata text goes out without one (WritePrefixedText). The item's
// packed size must be the stream's size: an item of an older listing may carry the address of a stream since freed and
// now taken by another text. A failed unzip, and an envelope that cannot be written, are told in
// a warning. The stream is one of the plugin's current opening: its bytes count only when the
// opening's outcome says they were read whole, in one state of the file (OpeningOutcome warns
// otherwise, and nothing is written).
int ExtractText(MDPlugin& plugin, const PluginPanelItem& item, IStream* stream, const char* destPath);

// The same file, for the viewer, quick view, find and copying out, where no save follows: the
// text inflated here and written into destPath under the item's name, without the envelope or
// the libraries, once the opening's outcome says it was read whole. Data that does not inflate
// is told as a failed unzip is, a file that cannot be written as a destination that takes none.
int WriteText(MDPlugin& plugin, const PluginPanelItem& item, IStream* stream, const char* destPath);
