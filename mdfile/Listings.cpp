// Placeholder until the listings land.
#include "mdfile/Listings.h"

#include <cstdlib>

int ListRoot(MDPlugin*, PluginPanelItem**, int*) { return 0; }
int ListCategory(MDPlugin*, PluginPanelItem**, int*, int) { return 0; }
int ListObject(MDPlugin*, PluginPanelItem**, int*, int, uint32_t) { return 0; }
// The array must come from malloc, calloc or realloc, as it is released with free; null does
// nothing.
void FreeItemArray(PluginPanelItem* items) { std::free(items); }
