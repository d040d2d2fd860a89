// The accounting part's folder in the root: its operation and account forms, and a folder for
// each of its lists with their forms. The list forms of the accounts that a chart's folder
// shows stay there alone.
#include <algorithm>
#include <vector>

#include "mdfile/AccountingRecord.h"
#include "mdfile/Categories.h"
#include "mdfile/MetadataScanner.h"
#include "mdfile/DisplayNames.h"
#include "mdfile/FolderContents.h"
#include "mdfile/Listings.h"
#include "mdfile/MdFile.h"
#include "mdfile/MetadataText.h"
#include "mdfile/PanelItems.h"
#include "mdfile/TextItems.h"
#include "shell/MDPlugin.h"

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

std::vector<ObjectRecord> Charts(const char* text, size_t size) {
    std::vector<ObjectRecord> charts;
    ScanCategory(text, size, FindCategory(kAccountChartCategory)->keyword, charts);
    return charts;
}

// The forms the charts' own folders show: a text has one place in the panel.
std::vector<uint32_t> ChartFolderForms(const char* text, size_t size) {
    const Category* plans = FindCategory(kAccountChartCategory);
    const std::vector<ObjectRecord> charts = Charts(text, size);
    std::vector<uint32_t> ids;
    for (const ObjectRecord& chart : charts) {
        std::vector<FormRecord> forms;
        ScanForms(text, size, chart.Id, plans->formKeyword, forms);
        for (const FormRecord& form : forms) ids.push_back(form.Id);
    }
    return ids;
}

void FillList(StorageSession& session, const char* text, size_t size, const AccountingRecord& record,
              const AccountingList& list, PluginPanelItem** items, int* count) {
    std::vector<uint32_t> elsewhere;
    if (list.list == kChartList) elsewhere = ChartFolderForms(text, size);
    for (const FormRecord& form : record.*list.forms) {
        if (std::find(elsewhere.begin(), elsewhere.end(), form.Id) != elsewhere.end()) continue;
        AddWorkbookTextItem(session, {}, list.kind, form.Id, items, count, form.Name);
    }
}

// The metadata text for a listing that may come after a reopen without the root's.
void EnsureMetadata(MDPlugin* plugin) {
    if (!plugin->MetadataText) LoadMetadataText(plugin->Storage, plugin->MetadataText, plugin->MetadataSize);
}

}  // namespace

void FillAccounting(StorageSession& session, const char* text, size_t size, PluginPanelItem** items, int* count) {
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return;
    // Both are numbered by the accounting record's id.
    AddWorkbookTextItem(session, {}, L"OPERATION", record.Id, items, count, names::OperationForm);
    // A chart of the same id shows that storage as its own account form.
    bool chartOfThatId = false;
    for (const ObjectRecord& chart : Charts(text, size)) chartOfThatId = chartOfThatId || chart.Id == record.Id;
    if (!chartOfThatId) AddWorkbookTextItem(session, {}, L"ACCOUNTCHART", record.Id, items, count, names::AccountForm);
    for (const AccountingList& list : kLists) {
        ScratchItems forms;
        FillList(session, text, size, record, list, &forms.items, &forms.count);
        if (forms.count > 0) AddFolderItem(items, count, *list.name, kAccountingListLevel, list.list);
    }
}

void FillAccountingList(StorageSession& session, const char* text, size_t size, uint32_t list,
                        PluginPanelItem** items, int* count) {
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return;
    for (const AccountingList& l : kLists) {
        if (l.list == list) FillList(session, text, size, record, l, items, count);
    }
}

uint32_t ShownAccountingId(StorageSession& session, const char* text, size_t size) {
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return 0;
    ScratchItems shown;
    FillAccounting(session, text, size, &shown.items, &shown.count);
    return shown.count > 0 ? record.Id : 0;
}

int ListAccounting(MDPlugin* plugin, PluginPanelItem** items, int* count) {
    if (ReopenMdFile(plugin) != S_OK) return 0;
    EnsureMetadata(plugin);
    FillAccounting(plugin->Storage, plugin->MetadataText.get(), plugin->MetadataSize, items, count);
    return 1;
}

int ListAccountingList(MDPlugin* plugin, PluginPanelItem** items, int* count, uint32_t list) {
    if (ReopenMdFile(plugin) != S_OK) return 0;
    EnsureMetadata(plugin);
    FillAccountingList(plugin->Storage, plugin->MetadataText.get(), plugin->MetadataSize, list, items, count);
    return 1;
}
