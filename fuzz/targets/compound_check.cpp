// The compound file check over arbitrary bytes. Beyond not crashing, a file it passes must be
// what it promises: an independent walk of the directory's tree and of every stream's chain,
// with a bound on its steps, ends within that bound.
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "mdfile/storage/CompoundCheck.h"

namespace {

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The sector's bytes, zeros beyond the end of the input.
std::vector<uint8_t> Sector(const uint8_t* data, size_t size, uint32_t shift, uint32_t s) {
    const size_t bytes = size_t{1} << shift;
    std::vector<uint8_t> out(bytes, 0);
    const uint64_t at = (uint64_t{s} + 1) << shift;
    for (size_t i = 0; i < bytes && at + i < size; ++i) out[i] = data[at + i];
    return out;
}

// Walks what the platform walks, each step counted: allocation table links through the header's
// list, the directory's tree, every stream's chain. Aborts when a walk outgrows the file.
void WalkPassedFile(const uint8_t* data, size_t size) {
    const uint32_t shift = data[30] | (data[31] << 8);
    const uint32_t perSector = (1u << shift) / 4;
    const uint64_t maxSteps = size / 64 + 16;  // no walk can take more steps than sectors there are
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = Get32(data + 44);
    for (uint32_t i = 0; i < fatCount && i < 109; ++i) fatSectors.push_back(Get32(data + 76 + 4 * i));
    auto fat = [&](uint32_t s) -> uint32_t {
        if (s / perSector >= fatSectors.size()) return 0xFFFFFFFE;  // beyond the header's list
        return Get32(&Sector(data, size, shift, fatSectors[s / perSector])[4 * (s % perSector)]);
    };
    std::vector<uint32_t> dir;
    uint64_t steps = 0;
    for (uint32_t s = Get32(data + 48); s < 0xFFFFFFFA; s = fat(s)) {
        FUZZ_ASSERT(++steps <= maxSteps);
        dir.push_back(s);
    }
    const uint32_t entries = static_cast<uint32_t>(dir.size() * (perSector * 4 / 128));
    auto entry = [&](uint32_t id) {
        return Sector(data, size, shift, dir[id / (perSector * 4 / 128)]);
    };
    steps = 0;
    std::vector<uint32_t> pending{Get32(&entry(0)[128 * 0 + 76])};
    while (!pending.empty()) {
        const uint32_t id = pending.back();
        pending.pop_back();
        if (id == 0xFFFFFFFF) continue;
        FUZZ_ASSERT(id < entries);
        FUZZ_ASSERT(++steps <= entries);
        const auto sector = entry(id);
        const uint8_t* e = &sector[128 * (id % (perSector * 4 / 128))];
        FUZZ_ASSERT(e[66] == 1 || e[66] == 2);
        pending.push_back(Get32(e + 68));
        pending.push_back(Get32(e + 72));
        if (e[66] == 1) pending.push_back(Get32(e + 76));
        if (e[66] == 2 && Get32(e + 120) >= 4096 && fatCount <= 109) {
            uint64_t chain = 0;
            for (uint32_t s = Get32(e + 116); s < 0xFFFFFFFA; s = fat(s)) FUZZ_ASSERT(++chain <= maxSteps);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (CheckCompoundBytes(data, size) == CompoundFault::None) WalkPassedFile(data, size);
    return 0;
}
