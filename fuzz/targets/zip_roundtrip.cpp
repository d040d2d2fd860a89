// The zip library's writer, read back: entries made from the input (name, data) are written,
// then listed and extracted by the unzip library's reader, and must come back as they went in.
// A zip of one entry is also what the plugin takes its deflate data from: the envelope reader
// must find that entry's data, and it must inflate to the input.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "transfer/ZipEnvelope.h"
#include "ziplibs/ZipFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    zipformat::ZipWriter writer;
    std::vector<std::pair<std::string, std::string>> added;
    while (in.Left() > 0 && added.size() < 16) {
        std::string name = in.Bytes(in.Byte() % 40);
        std::string bytes = in.Bytes(in.U16() % 4096);
        const uint16_t time = in.U16();
        const bool ok = writer.Add(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), time, 0);
        FUZZ_ASSERT(ok == !name.empty());
        if (ok) added.emplace_back(std::move(name), std::move(bytes));
    }
    FUZZ_ASSERT(writer.Count() == added.size());
    const std::vector<uint8_t> zip = writer.Finish();

    std::vector<zipformat::ZipEntry> entries;
    FUZZ_ASSERT(zipformat::ListEntries(zip.data(), zip.size(), entries));
    FUZZ_ASSERT(entries.size() == added.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        FUZZ_ASSERT(entries[i].name == added[i].first);
        std::vector<uint8_t> out;
        const auto result = zipformat::ExtractEntry(zip.data(), zip.size(), entries[i], out);
        if (!zipformat::IsSafeEntryName(added[i].first)) {
            FUZZ_ASSERT(result == zipformat::ExtractResult::UnsafeName);
            continue;
        }
        FUZZ_ASSERT(result == zipformat::ExtractResult::Ok);
        FUZZ_ASSERT(std::string(out.begin(), out.end()) == added[i].second);
    }

    if (added.size() == 1) {
        EnvelopeData found;
        FUZZ_ASSERT(FindEnvelopeData(zip.data(), zip.size(), found) == EnvelopeCheck::Ok);
        std::vector<uint8_t> text;
        size_t consumed = 0;
        FUZZ_ASSERT(zipformat::InflateRaw(zip.data() + found.offset, found.length, zipformat::kMaxEntryBytes, text,
                                          &consumed) == zipformat::InflateResult::Ok);
        FUZZ_ASSERT(consumed == found.length);
        FUZZ_ASSERT(std::string(text.begin(), text.end()) == added[0].second);
    }
    return 0;
}
