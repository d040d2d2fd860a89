// The form walk over arbitrary metadata text: an arbitrary object id and either a category's
// form-list keyword or one from the input.
#include <cstring>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/listing/Categories.h"
#include "mdfile/scanner/MetadataScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint32_t objectId = in.U32();
    const Category* category = FindCategory(2 + in.Byte() % 16);
    const std::string keyword =
        category && category->formKeyword ? category->formKeyword : in.Bytes(in.Byte() % 24);
    const std::string text = in.Rest();
    std::vector<char> held(text.begin(), text.end());
    held.push_back('\0');

    std::vector<FormRecord> forms;
    ScanForms(held.data(), text.size(), objectId, keyword.c_str(), forms);
    for (const FormRecord& f : forms) {
        FUZZ_ASSERT(f.Id != 0);
        FUZZ_ASSERT(std::memchr(f.Name, '\0', sizeof f.Name) != nullptr);
    }
    FUZZ_ASSERT(forms.size() <= text.size());
    // The scan of many objects at once finds what the scan of one finds.
    std::vector<FormRecord> many;
    FormScan(held.data(), text.size(), keyword.c_str()).Forms(objectId, many);
    FUZZ_ASSERT(many.size() == forms.size());
    for (size_t i = 0; i < forms.size(); ++i) {
        FUZZ_ASSERT(many[i].Id == forms[i].Id);
        FUZZ_ASSERT(std::strcmp(many[i].Name, forms[i].Name) == 0);
    }
    return 0;
}
