/*
 * Turns the forms scanned from the metadata text into panel items, trying each in turn through the
 * workbook text walk; a null text or an empty scan adds nothing.
 */
#include "mdfile/FormItems.h"

#include <vector>

#include "mdfile/MetadataScanner.h"
#include "mdfile/PanelItems.h"
#include "mdfile/TextItems.h"

void AddFormItems(StorageSession& session, const char* text, size_t size, uint32_t objectId,
                  const char* formListKeyword, PluginPanelItem** items, int* count, const wchar_t* listKind) {
    if (!text) return;
    std::vector<FormRecord> forms;
    ScanForms(text, size, objectId, formListKeyword, forms);
    if (forms.empty()) return;
    // Without the list storage no form can have a text, so one failed open saves trying each.
    if (!session.OpenStorage({listKind})) return;
    for (const FormRecord& form : forms) {
        // Same walk as a workbook text, with the list storage as the kind.
        AddWorkbookTextItem(session, {}, listKind, form.Id, items, count, form.Name);
    }
}
