// The texts that no other folder shows: every text stream of the file, less those the other
// folders list, in a root folder of their own so that none is out of reach.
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

// Bounds on the walk through the file's elements: real files hold a few hundred.
constexpr size_t kMaxStorages = 4096;
constexpr size_t kMaxElements = 65536;
// Storages with up to 7 names in their path are entered, so a stream found has at most 8.
constexpr size_t kMaxDepth = 8;

// Every text stream of the file, in the order of their keys.
std::vector<ElementPath> TextStreams(StorageSession& session) {
    const std::wstring textKey = ElementKey({kTextStreamName}, 1);
    std::vector<ElementPath> found;
    std::vector<ElementPath> pending{ElementPath{}};
    size_t storages = 0, elements = 0;
    // Depth first, with the storages still to visit on a stack. Reaching a bound ends the walk
    // quietly with the texts found so far.
    while (!pending.empty() && storages < kMaxStorages && elements < kMaxElements) {
        const ElementPath path = std::move(pending.back());
        pending.pop_back();
        ++storages;
        IStorage* storage = path.empty() ? session.Root() : session.OpenStorage(path);
        ComPtr<IEnumSTATSTG> it;
        // A storage that cannot be opened or enumerated is passed over, and the walk goes on with
        // the others.
        if (!storage || storage->EnumElements(0, nullptr, 0, it.Receive()) != S_OK || !it) continue;
        STATSTG stat{};
        ULONG got = 0;
        while (elements < kMaxElements && it->Next(1, &stat, &got) == S_OK && got == 1) {
            ++elements;
            ElementPath child = path;
            child.push_back(stat.pwcsName ? stat.pwcsName : L"");
            // The enumerator allocates each name for the caller, so it is freed here once copied
            // into child, whatever the element's type.
            CoTaskMemFree(stat.pwcsName);
            if (stat.type == STGTY_STORAGE && child.size() < kMaxDepth) {
                pending.push_back(std::move(child));
            } else if (stat.type == STGTY_STREAM && ElementKey({child.back()}, 1) == textKey) {
                found.push_back(std::move(child));
            }
        }
    }
    // Sorting makes the result independent of the order of enumeration and of the stack.
    std::sort(found.begin(), found.end(), [](const ElementPath& a, const ElementPath& b) {
        return ElementKey(a, a.size()) < ElementKey(b, b.size());
    });
    return found;
}

void AddShown(const StorageSession& session, const ScratchItems& listed, std::set<std::wstring>& keys) {
    for (int i = 0; i < listed.count; ++i) {
        const PluginPanelItem& item = listed.items[i];
        if (item.dwFileAttributes & kFolderAttribute) continue;
        // The item holds only its stream, so the session is asked which path it opened that stream
        // by; a stream it does not know adds no key.
        const ElementPath* path = session.PathOf(reinterpret_cast<IStream*>(item.UserData));
        if (path) keys.insert(ElementKey(*path, path->size()));
    }
}

// The difference of two sets, matched by the key of the full path, so both sides must build their
// keys with ElementKey over all the names.
std::vector<ElementPath> Unshown(StorageSession& session, const char* text, size_t size) {
    const std::set<std::wstring> shown = ShownTextKeys(session, text, size);
    std::vector<ElementPath> unshown;
    for (ElementPath& path : TextStreams(session)) {
        if (!shown.count(ElementKey(path, path.size()))) unshown.push_back(std::move(path));
    }
    return unshown;
}

// The text's name: the innermost storage above it other than a workbook, as ANSI text.
std::string NameOf(const ElementPath& path) {
    const std::wstring workbook = ElementKey({L"WORKBOOK"}, 1);
    std::wstring name = path.back();
    // Starts just above the stream and climbs: for A\B\WORKBOOK\text it skips WORKBOOK and takes
    // B. With no other storage above, the stream's own name stays.
    for (size_t i = path.size() - 1; i-- > 0;) {
        if (ElementKey({path[i]}, 1) != workbook) {
            name = path[i];
            break;
        }
    }
    char ansi[kHostPathChars] = {};
    // The conversion fails when the name does not fit, and may leave part of it behind, so the
    // buffer is then cut to an empty name.
    if (!WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, ansi, sizeof ansi - 1, nullptr, nullptr)) ansi[0] = '\0';
    return ansi;
}

}  // namespace

// Learns what is shown by running the other folders' own fill functions into scratch arrays and
// collecting the keys of their file items. A folder that gains texts through a new fill function
// must be added here too, or its texts appear twice.
std::set<std::wstring> ShownTextKeys(StorageSession& session, const char* text, size_t size) {
    std::set<std::wstring> keys;
    {
        ScratchItems root;
        FillRootTexts(session, &root.items, &root.count);
        AddShown(session, root, keys);
    }
    // Each code from 2 to 9 must have a category, as the pointer found is used at once.
    for (int code = 2; code <= 9; ++code) {
        const Category* category = FindCategory(code);
        std::vector<ObjectRecord> objects;
        ScanCategory(text, size, category->keyword, objects);
        for (const ObjectRecord& object : objects) {
            ScratchItems contents;
            FillObject(session, text, size, category->objectLevel, object.Id, &contents.items, &contents.count);
            AddShown(session, contents, keys);
        }
    }
    {
        ScratchItems accounting;
        FillAccounting(session, text, size, &accounting.items, &accounting.count);
        AddShown(session, accounting, keys);
    }
    for (uint32_t list : {kChartList, kOperationList, kProvList}) {
        ScratchItems forms;
        FillAccountingList(session, text, size, list, &forms.items, &forms.count);
        AddShown(session, forms, keys);
    }
    return keys;
}

int FillOtherTexts(StorageSession& session, const char* text, size_t size, PluginPanelItem** items, int* count) {
    int added = 0;
    for (const ElementPath& path : Unshown(session, text, size)) {
        IStream* stream = session.OpenStream(path);
        // Counts only texts whose stream opens and whose item is added; the others are left out
        // without ending the loop.
        if (stream && AddStreamItem(items, count, NameOf(path).c_str(), stream)) ++added;
    }
    return added;
}

// Costs the full walk and all the scratch fills, as FillOtherTexts does, though no item is added.
bool HoldsOtherTexts(StorageSession& session, const char* text, size_t size) {
    return !Unshown(session, text, size).empty();
}

int ListOtherTexts(MDPlugin* plugin, PluginPanelItem** items, int* count) {
    // Comes first because both the metadata text and the listing read from plugin->Storage. The
    // text is loaded only when the plugin holds none yet, and the result is 1 even if no item was
    // added.
    if (ReopenMdFile(plugin) != S_OK) return 0;
    if (!plugin->MetadataText) LoadMetadataText(plugin->Storage, plugin->MetadataText, plugin->MetadataSize);
    FillOtherTexts(plugin->Storage, plugin->MetadataText.get(), plugin->MetadataSize, items, count);
    return 1;
}
