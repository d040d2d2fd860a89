// The root's own texts, apart from its listing: the folder of other texts learns from them which
// texts the root shows, and the root's listing asks that folder whether it has any.
#include "mdfile/listing/DisplayNames.h"
#include "mdfile/listing/FolderContents.h"
#include "mdfile/listing/TextItems.h"
#include "mdfile/storage/PrefixedStream.h"

FolderModel RootTexts(const ElementTree& tree) {
    FolderModel model;
    const uint32_t typed = tree.ChildStorage(ElementTree::kRoot, L"TYPEDTEXT");
    AddNumberedText(tree, typed, L"MODULETEXT", 1, names::GlobalModule, model);
    AddNumberedText(tree, typed, L"USERHELP", 1, names::Description, model);
    // The form that belongs to the configuration as a whole.
    AddWorkbookText(tree, ElementTree::kRoot, L"GLOBALDATA", 1, names::ConfigurationForm, model);
    AddTextEntry(tree.ChildStream(tree.ChildStorage(ElementTree::kRoot, L"METADATA"), kMetadataStreamName),
                 names::Metadata, model);
    return model;
}
