// The accounting part of the metadata text: the record of the {"Buh" section, its id, and the
// form groups of its three lists. Pure code over bytes: nothing here depends on Windows.
//
// The record holds, after its {"OperParams"} group, three form groups: the lists of accounts,
// of operations and of entries, in that order; its {"OperJournal"} record, the journal of
// operations, holds a form group of its own. In the real files the first group names form 8,
// stored as AccountChartList_Number8, and the third form 10, stored as ProvList_Number10; the
// second is empty, and the journal's group names form 9, between the two. So the operation
// list's forms are looked for under both the second group's ids and the journal's.
//
// Unlike the category scans, this one reads strings as strings: braces inside a name do not
// count, and a doubled quote is a quote inside the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mdfile/scanner/MetadataScanner.h"

struct AccountingRecord {
    uint32_t Id = 0;
    std::vector<FormRecord> ChartListForms;      // AccountChartList
    std::vector<FormRecord> OperationListForms;  // OperationList: the second group, then the journal's
    std::vector<FormRecord> ProvListForms;       // ProvList
};

// The accounting record of the text (size bytes and a zero; the first seven bytes are never
// read, as for the other scans); false when there is none or its id does not read as a
// nonzero number. Form records whose id is not a nonzero number are left out.
bool ScanAccounting(const char* text, size_t size, AccountingRecord& out);
