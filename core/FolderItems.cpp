#include "core/FolderItems.h"

#include "mdfile/listing/FolderLevels.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/UniqueNames.h"

namespace core {

namespace {

bool IsObjectLevel(int level) { return level >= 10 && level <= 17; }

}  // namespace

bool ListsFromMetadata(int level) { return level >= 2 && level <= 9; }

bool IsFolderLevel(int level) {
    return level == kRootLevel || ListsFromMetadata(level) || IsObjectLevel(level) || level == kAccountingLevel ||
           level == kAccountingListLevel || level == kOtherTextsLevel;
}

int ListFolderItems(MdOpening& file, int forName, int level, uint32_t objectId, PluginPanelItem** items, int* count,
                    bool lengths) {
    int result = 0;
    if (ListsFromMetadata(level)) {
        result = ListCategory(file, forName, items, count, level);
    } else if (level == kRootLevel) {
        result = ListRoot(file, items, count);
    } else if (IsObjectLevel(level)) {
        result = ListObject(file, items, count, level, objectId);
    } else if (level == kAccountingLevel) {
        result = ListAccounting(file, items, count);
    } else if (level == kAccountingListLevel) {
        result = ListAccountingList(file, items, count, objectId);
    } else if (level == kOtherTextsLevel) {
        result = ListOtherTexts(file, items, count);
    }
    MakeNamesUnique(*items, *count);
    if (lengths) ShowTextLengths(*items, *count, &file.Storage);
    return result;
}

}  // namespace core
