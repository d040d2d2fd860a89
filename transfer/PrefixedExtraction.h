// A layout or the metadata text written out as a file: these are not deflated, so the bytes
// after their length prefix are the text, written straight into the destination (no zip
// envelope). They are read-only in Zindle: no save goes back into them.
#pragma once

#include <cstdint>
#include <vector>

#include <objbase.h>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/StorageSession.h"

// The text of a prefixed stream, the bytes after its length prefix; false when it does not read whole.
bool ReadPrefixedItem(IStream* stream, std::vector<uint8_t>& text);

// Writes that text into destPath under the item's name: 1 when the file is there whole
// afterwards. A file that cannot be written is told in a warning and none is left behind.
int WritePrefixedText(const PluginPanelItem& item, const std::vector<uint8_t>& text, const char* destPath);

// Whether the text at the path is one of these (by its stream's name).
bool IsReadOnlyText(const ElementPath& path);

// Marks a file extracted for the editor read-only, so that the editor warns before a change;
// false when the mark cannot be set.
bool MarkExtractedReadOnly(const char* destPath, const char* name);

// The warning for a save into one of these texts: nothing is stored.
void WarnReadOnlyText();
