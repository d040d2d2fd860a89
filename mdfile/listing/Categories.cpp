#include "mdfile/listing/Categories.h"

#include "mdfile/listing/DisplayNames.h"

namespace {

const Category kCategories[] = {
    {2, names::Catalogs, "SbCnts", 10, "SbCnts", L"SUBLIST"},
    {3, names::Documents, "Documents", 11, nullptr, nullptr},
    {4, names::Journals, "Journalisters", 12, "Journalister", L"JOURNAL"},
    {5, names::Reports, "ReportList", 13, nullptr, nullptr},
    {6, names::Processings, "CalcVars", 14, nullptr, nullptr},
    {7, names::AccountCharts, "Plans", 15, "Plans", L"ACCOUNTCHARTLIST"},
    {8, names::CalcJournals, "CJ", 16, "CJ", L"CALCJOURNAL"},
    {9, names::CalcKinds, "Algorithms", 17, nullptr, nullptr},
};

}  // namespace

const int kRootCategoryOrder[7] = {3, 2, 4, 5, 6, 8, 9};

const Category* FindCategory(int code) {
    for (const Category& c : kCategories) {
        if (c.code == code) return &c;
    }
    return nullptr;
}
