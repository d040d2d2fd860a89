// The objects of one category, from the metadata text alone.
#include "mdfile/listing/Categories.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/scanner/MetadataScanner.h"

int ListCategory(const MdOpening& file, int forName, PluginPanelItem** items, int* count, int code) {
    const Category* category = FindCategory(code);
    if (!category || !file.MetadataText) return 1;
    ScanCategory(file.MetadataText.get(), file.MetadataSize, category->keyword,
                 [&](const ObjectRecord& object) {
                     const char* name = PickName(object, forName);
                     AddFolderItem(items, count, name, static_cast<uint32_t>(category->objectLevel), object.Id);
                 });
    return 1;
}
