// The top folder of an MD file's panel.
#include <vector>

#include "mdfile/Categories.h"
#include "mdfile/DisplayNames.h"
#include "mdfile/FolderContents.h"
#include "mdfile/Listings.h"
#include "mdfile/MdFile.h"
#include "mdfile/MetadataScanner.h"
#include "mdfile/MetadataText.h"
#include "mdfile/PanelItems.h"
#include "mdfile/TextItems.h"
#include "shell/MDPlugin.h"

namespace {

// Real files keep an empty chart-of-accounts group whenever their accounting part exists;
// the folder is offered only when it has something in it.
bool HoldsAccountChart(const MDPlugin* plugin) {
    if (!plugin->MetadataText) return false;
    const Category* plans = FindCategory(kAccountChartCategory);
    std::vector<ObjectRecord> charts;
    ScanCategory(plugin->MetadataText.get(), plugin->MetadataSize, plans->keyword, charts);
    return !charts.empty();
}

}  // namespace

FolderModel RootTexts(const ElementTree& tree) {
    FolderModel model;
    const uint32_t typed = tree.ChildStorage(ElementTree::kRoot, L"TYPEDTEXT");
    AddNumberedText(tree, typed, L"MODULETEXT", 1, names::GlobalModule, model);
    AddNumberedText(tree, typed, L"USERHELP", 1, names::Description, model);
    // The form that belongs to the configuration as a whole.
    AddWorkbookText(tree, ElementTree::kRoot, L"GLOBALDATA", 1, names::ConfigurationForm, model);
    return model;
}

int ListRoot(MDPlugin* plugin, PluginPanelItem** items, int* count) {
    plugin->MetadataText.reset();
    plugin->MetadataSize = 0;
    if (ReopenMdFile(plugin) != S_OK) return 0;

    for (int code : kRootCategoryOrder) {
        const Category* category = FindCategory(code);
        AddFolderItem(items, count, category->folderName, static_cast<uint32_t>(code));
    }
    StorageSession& session = plugin->Storage;
    const ElementTree& tree = session.Elements();
    LoadMetadataText(session, plugin->MetadataText, plugin->MetadataSize);
    if (HoldsAccountChart(plugin)) {
        AddFolderItem(items, count, FindCategory(kAccountChartCategory)->folderName, kAccountChartCategory);
    }
    const char* text = plugin->MetadataText.get();
    const size_t size = plugin->MetadataSize;
    if (uint32_t accounting = ShownAccountingId(tree, text, size)) {
        AddFolderItem(items, count, names::Accounting, kAccountingLevel, accounting);
    }
    if (HoldsOtherTexts(tree, text, size)) AddFolderItem(items, count, names::OtherTexts, kOtherTextsLevel);

    if (tree.HasStorage({L"TYPEDTEXT"})) plugin->SubStorage = session.OpenStorage({L"TYPEDTEXT"});
    AddModelItems(session, RootTexts(tree), items, count);
    return 1;
}
