// The unzip library's archive reader over arbitrary bytes: the entries it lists and the bytes it
// extracts. What it extracts has a safe name and the size and CRC-32 the zip gives.
#include <cstring>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "ziplibs/ZipFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> zip(data, data + size);
    std::vector<zipformat::ZipEntry> entries;
    if (!zipformat::ListEntries(zip.data(), zip.size(), entries)) return 0;
    for (const auto& entry : entries) {
        FUZZ_ASSERT(entry.dataOffset <= zip.size() && entry.dataAvailable <= zip.size() - entry.dataOffset);
        std::vector<uint8_t> out;
        if (zipformat::ExtractEntry(zip.data(), zip.size(), entry, out) != zipformat::ExtractResult::Ok) {
            FUZZ_ASSERT(out.empty());
            continue;
        }
        // Never a path: no separator, drive or parent folder.
        FUZZ_ASSERT(!entry.name.empty() && entry.name.find_first_of("\\/:") == std::string::npos);
        FUZZ_ASSERT(entry.name != "." && entry.name != "..");
        if (entry.size != 0) FUZZ_ASSERT(out.size() == entry.size);
        if (entry.crc != 0) FUZZ_ASSERT(zipformat::Crc32(out.data(), out.size()) == entry.crc);
    }
    return 0;
}
