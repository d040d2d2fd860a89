// The root of an external report or processing: a compound file of the MD file's family with
// no storages for objects, its module and the module's layout at the root.
#include "mdfile/listing/DisplayNames.h"
#include "mdfile/listing/FolderContents.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/TextItems.h"

bool IsExternalReport(const ElementTree& tree) {
    return tree.ChildStorage(ElementTree::kRoot, L"METADATA") == ElementTree::kNone &&
           tree.ChildStream(ElementTree::kRoot, kTextStreamName) != ElementTree::kNone;
}

FolderModel ExternalReportTexts(const ElementTree& tree) {
    FolderModel model;
    AddFormText(tree, ElementTree::kRoot, names::FormModule, model);
    return model;
}

int ListExternalReport(MdOpening& file, PluginPanelItem** items, int* count) {
    AddModelItems(file.Storage, ExternalReportTexts(file.Storage.Elements()), items, count);
    return 1;
}
