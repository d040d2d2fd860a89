// The zip the check library writes in place of the one it was asked to make: a good zip of one
// text, spoiled one field at a time, or none at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/transfer/checkzip/CheckZip.h"
#include "ziplibs/ZipFormat.h"

namespace testing_support {

// A zip of one text under the name, as a zip library makes it; empty when it cannot be made.
inline std::string ZipOfOneText(const std::string& name, const std::string& text) {
    zipformat::ZipWriter w;
    if (!w.Add(name, reinterpret_cast<const uint8_t*>(text.data()), text.size())) return {};
    const std::vector<uint8_t> zip = w.Finish();
    return std::string(zip.begin(), zip.end());
}

// The zip with its 16-bit little-endian field at `at` set to value.
inline std::string Spoiled(std::string zip, size_t at, uint16_t value) {
    zip[at] = static_cast<char>(value & 0xFF);
    zip[at + 1] = static_cast<char>(value >> 8);
    return zip;
}

// ZipDllExec makes no zip.
inline void ClearZipPayload(CheckZipState& check) { check.zipPayloadSize = -1; }

// ZipDllExec writes these bytes as the zip; false (and no zip) when they do not fit the record.
inline bool SetZipPayload(CheckZipState& check, const std::string& zip) {
    ClearZipPayload(check);
    if (zip.size() > sizeof check.zipPayload) return false;
    std::memcpy(check.zipPayload, zip.data(), zip.size());
    check.zipPayloadSize = static_cast<int>(zip.size());
    return true;
}

}  // namespace testing_support
