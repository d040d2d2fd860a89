#include "mdfile/listing/FormItems.h"

#include <vector>

#include "mdfile/listing/TextItems.h"
#include "mdfile/scanner/MetadataScanner.h"

void AddFormEntries(const ElementTree& tree, const char* text, size_t size, uint32_t objectId,
                    const char* formListKeyword, const wchar_t* listKind, FolderModel& model,
                    const FormScan* scan) {
    // The storage first: a file without it spares the scan.
    if (!text || tree.ChildStorage(ElementTree::kRoot, listKind) == ElementTree::kNone) return;
    std::vector<FormRecord> forms;
    if (scan) {
        scan->Forms(objectId, forms);
    } else {
        ScanForms(text, size, objectId, formListKeyword, forms);
    }
    for (const FormRecord& form : forms) {
        // Same walk as a workbook text, with the list storage as the kind.
        AddWorkbookText(tree, ElementTree::kRoot, listKind, form.Id, form.Name, model);
    }
}
