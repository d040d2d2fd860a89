// The accounting part's folder in the root: its operation and account forms, and a folder for
// each of its lists with their forms. The list forms of the accounts that a chart's folder
// shows stay there alone.
#include <algorithm>
#include <vector>

#include "mdfile/listing/Categories.h"
#include "mdfile/listing/DisplayNames.h"
#include "mdfile/listing/FolderContents.h"
#include "mdfile/listing/FolderLevels.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/TextItems.h"
#include "mdfile/scanner/AccountingRecord.h"
#include "mdfile/scanner/MetadataScanner.h"
#include "mdfile/storage/MetadataText.h"

namespace {

struct AccountingList {
    uint32_t list;
    const wchar_t* kind;  // the storage kind holding its forms
    const char* const* name;
    std::vector<FormRecord> AccountingRecord::*forms;
};

const AccountingList kLists[] = {
    {kChartList, L"ACCOUNTCHARTLIST", &names::AccountList, &AccountingRecord::ChartListForms},
    {kOperationList, L"OPERATIONLIST", &names::OperationList, &AccountingRecord::OperationListForms},
    {kProvList, L"PROVLIST", &names::EntryList, &AccountingRecord::ProvListForms},
};

// What the accounting folders are made of, read from the metadata text once.
struct AccountingView {
    bool present = false;
    AccountingRecord record;
    bool chartOfThatId = false;           // a chart of the record's id shows the account form
    std::vector<uint32_t> chartFolderForms;  // the forms the charts' own folders show

    AccountingView(const char* text, size_t size) {
        present = ScanAccounting(text, size, record);
        if (!present) return;
        const Category* plans = FindCategory(kAccountChartCategory);
        std::vector<ObjectRecord> charts;
        ScanCategory(text, size, plans->keyword, charts);
        if (charts.empty()) return;
        // A text has one place in the panel: the charts' forms stay in the charts' folders.
        const FormScan scan(text, size, plans->formKeyword);
        for (const ObjectRecord& chart : charts) {
            chartOfThatId = chartOfThatId || chart.Id == record.Id;
            std::vector<FormRecord> forms;
            scan.Forms(chart.Id, forms);
            for (const FormRecord& form : forms) chartFolderForms.push_back(form.Id);
        }
    }
};

void AddList(const ElementTree& tree, const AccountingView& view, const AccountingList& list, FolderModel& model) {
    for (const FormRecord& form : view.record.*list.forms) {
        if (list.list == kChartList && std::find(view.chartFolderForms.begin(), view.chartFolderForms.end(),
                                                 form.Id) != view.chartFolderForms.end())
            continue;
        AddWorkbookText(tree, ElementTree::kRoot, list.kind, form.Id, form.Name, model);
    }
}

// The accounting folder; with every list's forms too when lists is given.
FolderModel Contents(const ElementTree& tree, const AccountingView& view, FolderModel* lists = nullptr) {
    FolderModel model;
    if (!view.present) return model;
    // Both are numbered by the accounting record's id.
    AddWorkbookText(tree, ElementTree::kRoot, L"OPERATION", view.record.Id, names::OperationForm, model);
    if (!view.chartOfThatId)
        AddWorkbookText(tree, ElementTree::kRoot, L"ACCOUNTCHART", view.record.Id, names::AccountForm, model);
    for (const AccountingList& list : kLists) {
        FolderModel forms;
        AddList(tree, view, list, forms);
        if (!forms.empty()) AddFolderEntry(*list.name, kAccountingListLevel, list.list, model);
        if (lists) lists->insert(lists->end(), forms.begin(), forms.end());
    }
    return model;
}

}  // namespace

FolderModel AccountingContents(const ElementTree& tree, const char* text, size_t size) {
    return Contents(tree, AccountingView(text, size));
}

FolderModel AccountingListContents(const ElementTree& tree, const char* text, size_t size, uint32_t list) {
    FolderModel model;
    const AccountingView view(text, size);
    if (!view.present) return model;
    for (const AccountingList& l : kLists) {
        if (l.list == list) AddList(tree, view, l, model);
    }
    return model;
}

FolderModel AccountingTexts(const ElementTree& tree, const char* text, size_t size) {
    FolderModel lists;
    FolderModel model = Contents(tree, AccountingView(text, size), &lists);
    model.insert(model.end(), lists.begin(), lists.end());
    return model;
}

uint32_t ShownAccountingId(const ElementTree& tree, const char* text, size_t size) {
    const AccountingView view(text, size);
    return view.present && !Contents(tree, view).empty() ? view.record.Id : 0;
}

int ListAccounting(MdOpening& file, PluginPanelItem** items, int* count) {
    file.EnsureMetadata();
    StorageSession& session = file.Storage;
    AddModelItems(session, AccountingContents(session.Elements(), file.MetadataText.get(), file.MetadataSize), items,
                  count);
    return 1;
}

int ListAccountingList(MdOpening& file, PluginPanelItem** items, int* count, uint32_t list) {
    file.EnsureMetadata();
    StorageSession& session = file.Storage;
    AddModelItems(session, AccountingListContents(session.Elements(), file.MetadataText.get(), file.MetadataSize, list),
                  items, count);
    return 1;
}
