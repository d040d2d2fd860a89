// Names within one folder are unique without regard to case, as the host's file names are: the
// host finds a folder by its name alone.
#pragma once

#include <string>

#include "hostapi/HostRecords.h"

// Makes the names of one listing unique, without case: the second and later items of one name
// become "name~2", "name~3", ... (the first suffix not yet taken). True when any was renamed.
bool MakeNamesUnique(PluginPanelItem* items, int count);

// An item name (OEM) as a key that ignores case, as the host's file names do; a name that does
// not convert is keyed by its bytes.
std::wstring FoldedName(const char* oem);
// The same key as bytes, made without a conversion per name where the OEM code page is
// single-byte: two names have equal NameKeys exactly when their FoldedNames are equal.
std::string NameKey(const char* oem);
