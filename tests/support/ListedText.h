// A text's item as the instance lists it: the plugin takes an item's text only from the folder
// and under the name it listed it, so tests on the core hand items over as listed.
#pragma once

#include <string>

#include "mdfile/listing/Listings.h"
#include "shell/MDPlugin.h"

namespace testing_support {

// The item of the text at that path in a fresh listing of the folder (the root unless told);
// a zeroed item when the listing does not hold it.
inline PluginPanelItem ListedText(MDPlugin& plugin, const ElementPath& path, int level = kRootLevel,
                                  uint32_t objectId = 0) {
    PluginPanelItem found{};
    PluginPanelItem* items = nullptr;
    int count = 0;
    if (plugin.ListFolder(level, objectId, &items, &count) == 1) {
        for (int i = 0; i < count; ++i) {
            const auto* entry = (items[i].dwFileAttributes & kFolderAttribute) ? nullptr : plugin.Texts().At(items[i].UserData);
            const ElementPath* at = entry ? &entry->path : nullptr;
            if (at && ElementKey(*at, at->size()) == ElementKey(path, path.size())) found = items[i];
        }
    }
    FreeItemArray(items);
    return found;
}

}  // namespace testing_support
