// A text of the MD file written out as a file, as GetFiles does it: for F4 the stream's raw
// deflate data goes out wrapped in a zip envelope that the unzip library extracts; for the
// viewer, quick view, find and copying out the core reads it, inflated, and it is written straight.
#pragma once

#include <objbase.h>

#include <cstdint>
#include <string>

#include "core/Result.h"
#include "hostapi/HostRecords.h"
#include "shell/TextTable.h"

class MDPlugin;

// The stream of the text the item names in the panel's table (TextTable::Of) for the folder of
// that level and object id, opened by its element path in the panel's opening of the file as it
// is now: an opening the file has moved on from (another panel's save) is made afresh first.
// Null for a folder item, an item the table does not know, a text no longer in the file, or a
// file that does not open (told by its warning).
IStream* ItemStream(MDPlugin& plugin, const PluginPanelItem& item, int level, uint32_t objectId);

// The warning for a destination folder that takes no file.
void WarnCannotWriteDestination();

// Extracts the item's stream into destPath under the item's name: 1 when the file is there
// afterwards. The envelope is written only from bytes that were read, into destPath under the
// stream's own name (another for a text shown under that name), and removed again once the text
// is out. A layout or the metadata text goes out without one (WritePrefixedText). A failed unzip, and an envelope that cannot be written, are told in
// a warning. The stream is one of the plugin's current opening: its bytes count only when the
// opening's outcome says they were read whole, in one state of the file (OpeningOutcome warns
// otherwise, and nothing is written).
int ExtractText(MDPlugin& plugin, const PluginPanelItem& item, IStream* stream, const char* destPath);

// The same file, for the viewer, quick view, find and copying out, where no save follows: the
// text read by MDPlugin::ReadText and written into destPath under the item's name, without the
// envelope or the libraries. What kept it from being read is told in the warning of its result
// (ResultMessages.h), a file that cannot be written as a destination that takes none.
int WriteText(MDPlugin& plugin, const PluginPanelItem& item, const PanelText& text, const char* destPath);
