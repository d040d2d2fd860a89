/*
 * Runs one library job per call: a zeroed parameter record gets its fixed values and its own heap
 * copies of the names, goes to the Exec entry, and is emptied again whether or not the call took
 * place. The names come from malloc and calloc and must be released with free. The jobs report
 * differently: zipping compares the library's count with the number of names, while unzipping only
 * says that the call was made, so its caller has to look for the extracted file itself.
 */
#include "transfer/ZipCalls.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/Win32Handles.h"

namespace {

// A copy of the text in a buffer of exactly its length plus one byte; null when out of memory.
char* CopyName(const char* text) {
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// A zero-filled 261-byte file spec holding the name; null when it does not fit or no memory.
char* NewFileSpec(const char* name) {
    size_t n = std::strlen(name);
    // At most kFileSpecBytes - 1 characters pass, so the last zero byte from calloc is still there
    // to end the name.
    if (n >= kFileSpecBytes) return nullptr;
    char* spec = static_cast<char*>(std::calloc(kFileSpecBytes, 1));
    if (spec) std::memcpy(spec, name, n);
    return spec;
}

// The count is read from the record after the library has had it, so it is clamped to the slots
// that exist. Null slots are harmless to free.
void FreeSpecs(char** specs, int32_t count) {
    if (count < 0) count = 0;
    if (count > kMaxFileSpecs) count = kMaxFileSpecs;
    for (int32_t i = 0; i < count; ++i) {
        std::free(specs[i]);
        specs[i] = nullptr;
    }
}

}  // namespace

uint32_t WINAPI ArchiveCallback(void*) { return 0; }

void FillZipParams(CInfoZip& archiver, ZipParams& params) {
    // Zeroing makes the name and every spec slot null, which lets the free functions run on a
    // record that was filled only in part.
    std::memset(&params, 0, sizeof params);
    params.Field0 = 0;
    params.Field4 = 0;
    // When the library is not loaded this is 0, and ErrorState becomes kNotLoaded.
    params.Version = archiver.GetZipVersion();
    params.Callback = &ArchiveCallback;
    params.Field60 = kZipField60;
    params.Field80 = kZipField80;
    params.FileSpecCount = 0;
    params.ZipName = nullptr;
    params.Field128 = kZipField128;
}

void FillUnzipParams(CInfoZip& archiver, UnzipParams& params) {
    std::memset(&params, 0, sizeof params);
    params.Field0 = 0;
    params.Field4 = 0;
    params.Version = archiver.GetUnzipVersion();
    params.Callback = &ArchiveCallback;
    params.Field36 = kUnzipField36;
    params.Field56 = kUnzipField56;
    params.Field60 = kUnzipField60;
    params.FileSpecCount = 0;
    params.ZipName = nullptr;
    params.Field72 = kUnzipField72;
}

void FreeZipParams(ZipParams& params) {
    std::free(params.ZipName);
    params.ZipName = nullptr;
    FreeSpecs(params.FileSpecs, params.FileSpecCount);
}

void FreeUnzipParams(UnzipParams& params) {
    std::free(params.ZipName);
    params.ZipName = nullptr;
    FreeSpecs(params.FileSpecs, params.FileSpecCount);
}

int ZipFiles(CInfoZip& archiver, const char* zipName, const char* const* names, int count) {
    // names may be null only when count is 0.
    if (!zipName || count < 0 || count > kMaxFileSpecs || (count > 0 && !names)) return 0;
    std::unique_ptr<ZipParams> params(new (std::nothrow) ZipParams);
    if (!params) return 0;
    FillZipParams(archiver, *params);
    params->ZipName = CopyName(zipName);
    // Set before the slots are filled; those not yet reached are null, so cleanup by this count is
    // right even after a failed copy.
    params->FileSpecCount = count;
    bool complete = params->ZipName != nullptr;
    for (int i = 0; i < count; ++i) {
        // A failed copy does not end the loop; it only clears complete, which keeps the library
        // from being called.
        params->FileSpecs[i] = names[i] ? NewFileSpec(names[i]) : nullptr;
        if (!params->FileSpecs[i]) complete = false;
    }
    // Never equal to count, which is not negative here. With three names, a library result of 2
    // also gives 0.
    int result = -1;
    if (complete && archiver.IsZipLoaded()) result = archiver.ZipExecEntry(params.get());
    FreeZipParams(*params);
    return complete && result == count ? 1 : 0;
}

int UnzipArchive(CInfoZip& archiver, const char* zipName, const char* destDir) {
    if (!zipName || !destDir) return 0;
    // Must come before the directory change. Declared first, it is destroyed last, after the
    // record has been freed.
    CurrentDirectoryGuard restore;  // puts the saved directory back on every return
    if (!restore.Saved()) return 0;  // a directory that could not be saved could not be restored
    // From here on a relative zipName would be looked up inside destDir.
    if (!SetCurrentDirectoryA(destDir)) return 0;
    std::unique_ptr<UnzipParams> params(new (std::nothrow) UnzipParams);
    if (!params) return 0;
    FillUnzipParams(archiver, *params);
    params->ZipName = CopyName(zipName);
    params->FileSpecCount = 1;
    params->FileSpecs[0] = NewFileSpec("*.*");
    bool called = false;
    if (params->ZipName && params->FileSpecs[0] && archiver.IsUnzipLoaded()) {
        archiver.UnzipExecEntry(params.get());  // its result is not examined: it means nothing fixed
        called = true;
    }
    FreeUnzipParams(*params);
    return called ? 1 : 0;
}
