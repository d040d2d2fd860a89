// The contents of one object: its modules, forms and description, per object level.
#include "mdfile/listing/Categories.h"
#include "mdfile/listing/DisplayNames.h"
#include "mdfile/listing/FolderContents.h"
#include "mdfile/listing/FolderLevels.h"
#include "mdfile/listing/FormItems.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/TextItems.h"
#include "mdfile/scanner/MetadataScanner.h"

#include <memory>
#include <mutex>

namespace {

// How an entry reaches its text: Workbook goes through a storage named after the kind down to the
// object's WORKBOOK, Numbered reads the parent's own numbered storage, Forms leaves the search to
// AddFormEntries. None must stay zero, as it marks the slots a row leaves unfilled.
enum class Lookup { None, Workbook, Numbered, Forms };
// TypedTextOrRoot: real files keep every description under TYPEDTEXT; the root is looked at
// when it is not there.
enum class Parent { Root, TypedText, TypedTextOrRoot };
// Whether the level reads TYPEDTEXT: a file without it then lists as resultWhenTypedTextFails.
enum class TypedTextUse { None, Reads };

struct Entry {
    Lookup lookup;
    Parent parent;
    const wchar_t* kind;       // kind name; for Forms the list kind comes from the category
    // The address of the name's pointer, read only when an entry is listed; null for Forms, so
    // only the Workbook and Numbered cases may dereference it.
    const char* const* name;   // display name; for Forms each form's own
};

struct ObjectListing {
    int level;
    TypedTextUse typedText;
    int resultWhenTypedTextFails;  // the file holds no "TYPEDTEXT"
    Entry entries[4];
};

// Entries reach the model in the order written here. A row with a Parent::TypedText entry must say
// TypedTextUse::Reads, so that ObjectContents returns before looking under a storage that is not
// there; rows with TypedTextOrRoot say None, so that the root still gets its turn.
const ObjectListing kListings[] = {
    {10, TypedTextUse::None, 1,
     {{Lookup::Workbook, Parent::Root, L"SUBCONTO", &names::ElementForm},
      {Lookup::Workbook, Parent::Root, L"SUBFOLDER", &names::GroupForm},
      {Lookup::Numbered, Parent::TypedTextOrRoot, L"USERHELP", &names::Description},
      {Lookup::Forms, Parent::Root, nullptr, nullptr}}},
    {11, TypedTextUse::Reads, 0,
     {{Lookup::Workbook, Parent::Root, L"DOCUMENT", &names::FormModule},
      {Lookup::Numbered, Parent::TypedText, L"TRANSACT", &names::DocumentModule},
      {Lookup::Numbered, Parent::TypedText, L"USERHELP", &names::Description}}},
    {12, TypedTextUse::Reads, 1,
     {{Lookup::Forms, Parent::Root, nullptr, nullptr},
      {Lookup::Numbered, Parent::TypedText, L"USERHELP", &names::Description}}},
    {13, TypedTextUse::None, 0,
     {{Lookup::Workbook, Parent::Root, L"REPORT", &names::ReportModule},
      {Lookup::Numbered, Parent::TypedTextOrRoot, L"USERHELP", &names::Description}}},
    {14, TypedTextUse::Reads, 1,
     {{Lookup::Workbook, Parent::Root, L"CALCVAR", &names::ProcessingModule},
      {Lookup::Numbered, Parent::TypedText, L"USERHELP", &names::Description}}},
    {15, TypedTextUse::None, 1,
     {{Lookup::Workbook, Parent::Root, L"ACCOUNTCHART", &names::AccountForm},
      {Lookup::Numbered, Parent::TypedTextOrRoot, L"USERHELP", &names::Description},
      {Lookup::Forms, Parent::Root, nullptr, nullptr}}},
    {16, TypedTextUse::None, 1,
     {{Lookup::Forms, Parent::Root, nullptr, nullptr},
      {Lookup::Numbered, Parent::TypedTextOrRoot, L"USERHELP", &names::Description}}},
    {17, TypedTextUse::Reads, 1,
     {{Lookup::Numbered, Parent::TypedText, L"CALCALG", &names::CalcModule},
      {Lookup::Numbered, Parent::TypedText, L"USERHELP", &names::Description}}},
};

const ObjectListing* FindListing(int level) {
    for (const ObjectListing& listing : kListings) {
        if (listing.level == level) return &listing;
    }
    return nullptr;
}

// The form groups of a category's objects from one pass over the metadata text, kept for the
// next object listing of the same text: a walk lists thousands of objects, and a scan of its
// own for each went through the text again. The scan points into the text: it is kept for a
// text at the same place, of the same size, read with the same tree.
std::shared_ptr<const FormScan> KeptFormScan(const ElementTree& tree, const char* text, size_t size,
                                             const char* keyword) {
    struct Kept {
        uint64_t generation = 0;
        const char* text = nullptr;
        size_t size = 0;
        const char* keyword = nullptr;
        std::shared_ptr<const FormScan> scan;
    };
    static std::mutex lock;  // the host's find lists on a thread of its own
    static Kept kept;
    std::lock_guard<std::mutex> hold(lock);
    if (tree.Generation() == 0 || kept.generation != tree.Generation() || kept.text != text || kept.size != size ||
        kept.keyword != keyword)
        kept = {tree.Generation(), text, size, keyword, std::make_shared<const FormScan>(text, size, keyword)};
    return kept.scan;
}

}  // namespace

// Adds to the model without clearing it, so a caller that reuses one, as ShownTexts does, must
// empty it first. Past the TYPEDTEXT check the result is 1 even when no entry found anything.
int ObjectContents(const ElementTree& tree, const char* text, size_t size, int level, uint32_t objectId,
                   FolderModel& model, const FormScan* forms) {
    const ObjectListing* listing = FindListing(level);
    const Category* category = FindCategory(level - kObjectLevelOffset);
    if (!listing || !category) return 0;

    const uint32_t root = ElementTree::kRoot;
    const uint32_t typedText = tree.ChildStorage(root, L"TYPEDTEXT");
    // Leaves before any entry, even those that look in the root: without TYPEDTEXT level 11
    // returns 0 and level 12 returns 1, and neither adds its workbook text or forms.
    if (listing->typedText != TypedTextUse::None && typedText == ElementTree::kNone)
        return listing->resultWhenTypedTextFails;

    for (const Entry& entry : listing->entries) {
        // May be kNone for TypedTextOrRoot, whose rows do not return early above.
        const uint32_t parent = entry.parent == Parent::Root ? root : typedText;
        switch (entry.lookup) {
            case Lookup::Workbook:
                AddWorkbookText(tree, parent, entry.kind, objectId, *entry.name, model);
                break;
            case Lookup::Numbered:
                // The root is tried whenever the first lookup adds nothing, so also when TYPEDTEXT
                // exists but lacks this object's text. A description present in both places is
                // listed once.
                if (!AddNumberedText(tree, parent, entry.kind, objectId, *entry.name, model) &&
                    entry.parent == Parent::TypedTextOrRoot)
                    AddNumberedText(tree, root, entry.kind, objectId, *entry.name, model);
                break;
            case Lookup::Forms:
                AddFormEntries(tree, text, size, objectId, category->formKeyword, category->formListKind, model,
                               forms);
                break;
            case Lookup::None:
                break;
        }
    }
    return 1;
}

int ListObject(MdOpening& file, PluginPanelItem** items, int* count, int level, uint32_t objectId) {
    const ObjectListing* listing = FindListing(level);
    const Category* category = FindCategory(level - kObjectLevelOffset);
    if (!listing || !category) return 0;

    StorageSession& session = file.Storage;
    FolderModel model;
    const char* text = file.MetadataText.get();
    std::shared_ptr<const FormScan> forms;
    if (text && category->formKeyword)
        forms = KeptFormScan(session.Elements(), text, file.MetadataSize, category->formKeyword);
    int result = ObjectContents(session.Elements(), text, file.MetadataSize, level, objectId, model, forms.get());
    AddModelItems(session, model, items, count);
    return result;
}
