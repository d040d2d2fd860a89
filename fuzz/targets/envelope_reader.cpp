// The envelope reader and its checks over arbitrary bytes, taken for the zip the zip library
// made; and the envelope built from the input's name and data, which the reader must take
// apart into exactly that data.
#include <cstring>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "transfer/ZipEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that any read past them is caught.
    std::vector<uint8_t> zip(data, data + size);
    EnvelopeData found;
    if (FindEnvelopeData(zip.data(), zip.size(), found) == EnvelopeCheck::Ok) {
        FUZZ_ASSERT(found.offset <= zip.size() && found.length <= zip.size() - found.offset);
        FUZZ_ASSERT(found.offset >= 30 && zip.size() - found.offset - found.length >= 68);
    }

    FuzzInput in(data, size);
    const std::string name = in.Bytes(in.Byte() % 64);
    const std::string payload = in.Rest();
    const std::vector<uint8_t> built = BuildZipEnvelope(name.data(), name.size(),
                                                        reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    FUZZ_ASSERT(built.size() == kEnvelopeOverhead + 2 * name.size() + payload.size());
    EnvelopeData back;
    FUZZ_ASSERT(FindEnvelopeData(built.data(), built.size(), back) == EnvelopeCheck::Ok);
    FUZZ_ASSERT(back.offset == 30 + name.size() && back.length == payload.size());
    FUZZ_ASSERT(std::memcmp(built.data() + back.offset, payload.data(), payload.size()) == 0);
    return 0;
}
