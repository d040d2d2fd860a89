// The objects of one category, from the metadata text alone.
#include "mdfile/Categories.h"
#include "mdfile/Listings.h"
#include "mdfile/MetadataScanner.h"
#include "mdfile/PanelItems.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"

int ListCategory(MDPlugin* plugin, PluginPanelItem** items, int* count, int code) {
    const Category* category = FindCategory(code);
    if (!category || !plugin->MetadataText) return 1;
    ScanCategory(plugin->MetadataText.get(), plugin->MetadataSize, category->keyword,
                 [&](const ObjectRecord& object) {
                     // Read for every object: a change in the settings shows at the next list.
                     const char* name = PickName(object, g_Module.ForName);
                     AddFolderItem(items, count, name, static_cast<uint32_t>(category->objectLevel), object.Id);
                 });
    return 1;
}
