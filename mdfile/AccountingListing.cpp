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
    if (charts.empty()) return ids;
    const FormScan scan(text, size, plans->formKeyword);
    for (const ObjectRecord& chart : charts) {
        std::vector<FormRecord> forms;
        scan.Forms(chart.Id, forms);
        for (const FormRecord& form : forms) ids.push_back(form.Id);
    }
    return ids;
}

void AddList(const ElementTree& tree, const char* text, size_t size, const AccountingRecord& record,
             const AccountingList& list, FolderModel& model) {
    std::vector<uint32_t> elsewhere;
    if (list.list == kChartList) elsewhere = ChartFolderForms(text, size);
    for (const FormRecord& form : record.*list.forms) {
        if (std::find(elsewhere.begin(), elsewhere.end(), form.Id) != elsewhere.end()) continue;
        AddWorkbookText(tree, {}, list.kind, form.Id, form.Name, model);
    }
}

// The metadata text for a listing that may come after a reopen without the root's.
void EnsureMetadata(MDPlugin* plugin) {
    if (!plugin->MetadataText) LoadMetadataText(plugin->Storage, plugin->MetadataText, plugin->MetadataSize);
}

}  // namespace

FolderModel AccountingContents(const ElementTree& tree, const char* text, size_t size) {
    FolderModel model;
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return model;
    // Both are numbered by the accounting record's id.
    AddWorkbookText(tree, {}, L"OPERATION", record.Id, names::OperationForm, model);
    // A chart of the same id shows that storage as its own account form.
    bool chartOfThatId = false;
    for (const ObjectRecord& chart : Charts(text, size)) chartOfThatId = chartOfThatId || chart.Id == record.Id;
    if (!chartOfThatId) AddWorkbookText(tree, {}, L"ACCOUNTCHART", record.Id, names::AccountForm, model);
    for (const AccountingList& list : kLists) {
        FolderModel forms;
        AddList(tree, text, size, record, list, forms);
        if (!forms.empty()) AddFolderEntry(*list.name, kAccountingListLevel, list.list, model);
    }
    return model;
}

FolderModel AccountingListContents(const ElementTree& tree, const char* text, size_t size, uint32_t list) {
    FolderModel model;
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return model;
    for (const AccountingList& l : kLists) {
        if (l.list == list) AddList(tree, text, size, record, l, model);
    }
    return model;
}

uint32_t ShownAccountingId(const ElementTree& tree, const char* text, size_t size) {
    AccountingRecord record;
    if (!ScanAccounting(text, size, record)) return 0;
    return AccountingContents(tree, text, size).empty() ? 0 : record.Id;
}

int ListAccounting(MDPlugin* plugin, PluginPanelItem** items, int* count) {
    plugin->ParentLevel = kRootLevel;
    if (ReopenMdFile(plugin) != S_OK) return 0;
    EnsureMetadata(plugin);
    StorageSession& session = plugin->Storage;
    AddModelItems(session, AccountingContents(session.Elements(), plugin->MetadataText.get(), plugin->MetadataSize),
                  items, count);
    return 1;
}

int ListAccountingList(MDPlugin* plugin, PluginPanelItem** items, int* count, uint32_t list) {
    plugin->ParentLevel = kAccountingLevel;
    if (ReopenMdFile(plugin) != S_OK) return 0;
    EnsureMetadata(plugin);
    StorageSession& session = plugin->Storage;
    AddModelItems(session,
                  AccountingListContents(session.Elements(), plugin->MetadataText.get(), plugin->MetadataSize, list),
                  items, count);
    return 1;
}
