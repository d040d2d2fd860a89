// The accounting record's scan over arbitrary metadata text: the record's id and the form
// groups of its three lists.
#include <cstring>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/scanner/AccountingRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> held(data, data + size);
    held.push_back('\0');
    AccountingRecord record;
    if (!ScanAccounting(held.data(), size, record)) return 0;
    FUZZ_ASSERT(record.Id != 0);
    for (const auto* list : {&record.ChartListForms, &record.OperationListForms, &record.ProvListForms}) {
        FUZZ_ASSERT(list->size() <= size);
        for (const FormRecord& f : *list) {
            FUZZ_ASSERT(f.Id != 0);
            FUZZ_ASSERT(std::memchr(f.Name, '\0', sizeof f.Name) != nullptr);
        }
    }
    return 0;
}
