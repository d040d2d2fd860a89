// ZIPDLL.LIB: makes a zip of named files in the form the plugin cuts its deflate data out of.
#include <cstring>
#include <vector>

#include <windows.h>

#include "ziplibs/Win32Io.h"
#include "ziplibs/ZipFormat.h"
#include "ziplibs/ZipParams.h"

namespace {

constexpr uint32_t kZipDllVersion = 100;

// The part of a path after its last backslash, slash or colon.
const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    return base;
}

void DosTime(const FILETIME& utc, uint16_t& time, uint16_t& date) {
    time = 0;
    date = 0;
    FILETIME local;
    WORD t = 0, d = 0;
    if ((utc.dwLowDateTime || utc.dwHighDateTime) && FileTimeToLocalFileTime(&utc, &local) &&
        FileTimeToDosDateTime(&local, &d, &t)) {
        time = t;
        date = d;
    }
}

}  // namespace

extern "C" {

uint32_t WINAPI GetZipDllVersion() { return kZipDllVersion; }

// Stores one entry per file spec: a relative spec names a file in the current directory, and
// the entry is named by the file's base name. Files that cannot be read are left out. Returns
// the number of files stored; when none is, or the zip cannot be written whole, no zip is left.
int WINAPI ZipDllExec(ZipParams* params) {
    if (!params || !params->ZipName || !*params->ZipName) return 0;
    const int32_t count = params->FileSpecCount;
    if (count <= 0 || count > kMaxFileSpecs) return 0;
    zipformat::ZipWriter writer;
    for (int32_t i = 0; i < count; ++i) {
        const char* spec = params->FileSpecs[i];
        if (!spec || memchr(spec, '\0', kFileSpecBytes) == nullptr || !*spec) continue;
        const char* entryName = BaseName(spec);
        if (!*entryName) continue;
        std::vector<uint8_t> data;
        FILETIME written{};
        if (!ziplibs::ReadWholeFile(spec, zipformat::kMaxEntryBytes, data, &written)) continue;
        uint16_t time = 0, date = 0;
        DosTime(written, time, date);
        writer.Add(entryName, data.data(), data.size(), time, date);
    }
    if (writer.Count() == 0) return 0;
    std::vector<uint8_t> zip = writer.Finish();
    if (!ziplibs::WriteWholeFile(params->ZipName, zip.data(), zip.size())) return 0;
    return static_cast<int>(writer.Count());
}

}  // extern "C"
