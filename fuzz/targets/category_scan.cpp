// The category walk over arbitrary metadata text, with an arbitrary ForName setting, as a
// category's listing does it: the records of a section, the name picked for each, made safe
// as a file name.
#include <cstring>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/listing/Categories.h"
#include "mdfile/listing/SafeName.h"
#include "mdfile/scanner/MetadataScanner.h"

namespace {

bool Terminated(const char* field, size_t cap) { return std::memchr(field, '\0', cap) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int forName = static_cast<int>(in.U32());
    // A category's own keyword, or one from the input.
    const uint8_t pick = in.Byte();
    const Category* category = FindCategory(2 + pick % 16);
    const std::string keyword = category ? category->keyword : in.Bytes(in.Byte() % 24);
    // The text exactly as the listing holds it: its bytes and one zero byte after them.
    const std::string text = in.Rest();
    std::vector<char> held(text.begin(), text.end());
    held.push_back('\0');

    std::vector<ObjectRecord> objects;
    ScanCategory(held.data(), text.size(), keyword.c_str(), objects);
    for (const ObjectRecord& r : objects) {
        FUZZ_ASSERT(r.Id != 0);
        for (const auto& name : r.Names) FUZZ_ASSERT(Terminated(name, sizeof name));
        const char* name = PickName(r, forName);
        FUZZ_ASSERT(name == r.Names[0] || name == r.Names[1] || name == r.Names[2]);
        char shown[128];
        std::memcpy(shown, name, sizeof shown);
        MakeSafeFileName(shown, sizeof shown);
        FUZZ_ASSERT(shown[0] != '\0' && std::strcmp(shown, ".") != 0 && std::strcmp(shown, "..") != 0);
        for (const char* p = shown; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            FUZZ_ASSERT(c >= 0x20 && c != 0x7F && !std::strchr("\\/:*?\"<>|", c));
        }
    }
    return 0;
}
