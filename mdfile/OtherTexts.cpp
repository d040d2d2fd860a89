// The texts that no other folder shows: every text stream of the file (as its directory holds
// them), less those the other folders show, in a root folder of their own so that none is out of
// reach.
#include <algorithm>
#include <vector>

#include <windows.h>

#include "common/ComPtr.h"
#include "mdfile/AccountingRecord.h"
#include "mdfile/Categories.h"
#include "mdfile/FolderContents.h"
#include "mdfile/Listings.h"
#include "mdfile/MdFile.h"
#include "mdfile/MetadataScanner.h"
#include "mdfile/MetadataText.h"
#include "mdfile/PanelItems.h"
#include "mdfile/TextItems.h"
#include "shell/MDPlugin.h"

namespace {

void AddShown(const FolderModel& model, std::set<std::wstring>& keys) {
    for (const FolderEntry& entry : model) {
        if (!entry.IsFolder()) keys.insert(ElementKey(entry.stream, entry.stream.size()));
    }
}

// The text's name: the innermost storage above it other than a workbook, as ANSI text.
std::string NameOf(const ElementPath& path) {
    const std::wstring workbook = ElementKey({L"WORKBOOK"}, 1);
    std::wstring name = path.back();
    for (size_t i = path.size() - 1; i-- > 0;) {
        if (ElementKey({path[i]}, 1) != workbook) {
            name = path[i];
            break;
        }
    }
    char ansi[kHostPathChars] = {};
    if (!WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, ansi, sizeof ansi - 1, nullptr, nullptr)) ansi[0] = '\0';
    return ansi;
}

}  // namespace

std::set<std::wstring> ShownTextKeys(const ElementTree& tree, const char* text, size_t size) {
    std::set<std::wstring> keys;
    AddShown(RootTexts(tree), keys);
    FolderModel contents;
    for (int code = 2; code <= 9; ++code) {
        const Category* category = FindCategory(code);
        ScanCategory(text, size, category->keyword, [&](const ObjectRecord& object) {
            contents.clear();
            ObjectContents(tree, text, size, category->objectLevel, object.Id, contents);
            AddShown(contents, keys);
        });
    }
    AddShown(AccountingContents(tree, text, size), keys);
    for (uint32_t list : {kChartList, kOperationList, kProvList})
        AddShown(AccountingListContents(tree, text, size, list), keys);
    return keys;
}

// Every text stream of the file that no other folder shows, in the order of their keys.
FolderModel OtherTexts(const ElementTree& tree, const char* text, size_t size) {
    FolderModel model;
    const std::vector<ElementPath> all = tree.StreamsNamed(kTextStreamName);
    if (all.empty()) return model;
    const std::set<std::wstring> shown = ShownTextKeys(tree, text, size);
    for (const ElementPath& path : all) {
        if (!shown.count(ElementKey(path, path.size()))) AddTextEntry(tree, path, NameOf(path).c_str(), model);
    }
    return model;
}

bool HoldsOtherTexts(const ElementTree& tree, const char* text, size_t size) {
    return !OtherTexts(tree, text, size).empty();
}

int ListOtherTexts(MDPlugin* plugin, PluginPanelItem** items, int* count) {
    plugin->ParentLevel = kRootLevel;
    if (ReopenMdFile(plugin) != S_OK) return 0;
    if (!plugin->MetadataText) LoadMetadataText(plugin->Storage, plugin->MetadataText, plugin->MetadataSize);
    StorageSession& session = plugin->Storage;
    AddModelItems(session, OtherTexts(session.Elements(), plugin->MetadataText.get(), plugin->MetadataSize), items,
                  count);
    return 1;
}
