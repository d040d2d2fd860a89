// UNZDLL.LIB: extracts every entry of a zip into the current directory.
#include <vector>

#include <windows.h>

#include "ziplibs/Win32Io.h"
#include "ziplibs/ZipFormat.h"
#include "ziplibs/ZipParams.h"

namespace {

constexpr uint32_t kUnzDllVersion = 100;
// The largest zip read: every entry is held whole as well.
constexpr size_t kMaxZipBytes = zipformat::kMaxEntryBytes;

}  // namespace

extern "C" {

uint32_t WINAPI GetUnzDllVersion() { return kUnzDllVersion; }

// Writes each entry into the current directory under its entry name; an entry with an unsafe
// name, an unsupported form, broken data or a wrong CRC-32 or size is not written at all.
// Returns the number of entries extracted. The file specs are not looked at: every entry goes.
int WINAPI UnzDllExec(UnzipParams* params) {
    if (!params || !params->ZipName || !*params->ZipName) return 0;
    std::vector<uint8_t> zip;
    if (!ziplibs::ReadWholeFile(params->ZipName, kMaxZipBytes, zip)) return 0;
    std::vector<zipformat::ZipEntry> entries;
    if (!zipformat::ListEntries(zip.data(), zip.size(), entries)) return 0;
    int extracted = 0;
    for (const auto& entry : entries) {
        std::vector<uint8_t> bytes;
        if (zipformat::ExtractEntry(zip.data(), zip.size(), entry, bytes) != zipformat::ExtractResult::Ok) continue;
        if (ziplibs::WriteWholeFile(entry.name.c_str(), bytes.data(), bytes.size())) ++extracted;
    }
    return extracted;
}

}  // extern "C"
