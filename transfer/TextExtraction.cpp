#include "transfer/TextExtraction.h"

#include <cstdint>
#include <vector>

#include <windows.h>

#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/PathText.h"
#include "transfer/InfoZip.h"
#include "transfer/StreamText.h"
#include "transfer/ZipCalls.h"
#include "transfer/ZipEnvelope.h"

namespace {

const char kEnvelopeName[] = "MD Programm text";

bool IsRegularFile(const char* path) {
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

IStream* LiveStreamOf(MDPlugin& plugin, const PluginPanelItem& item) {
    if ((item.dwFileAttributes & kFolderAttribute) || item.UserData == 0) return nullptr;
    IStream* stream = reinterpret_cast<IStream*>(item.UserData);
    return plugin.Storage.PathOf(stream) ? stream : nullptr;
}

int ExtractText(CInfoZip& archiver, const PluginPanelItem& item, IStream* stream, const char* destPath) {
    std::vector<uint8_t> data;
    if (!ReadWholeStream(stream, data)) return 0;
    if (data.size() != item.PackSize) return 0;
    // The unzip library runs with destPath current: a relative envelope path would then name
    // a file in a folder below it.
    char folder[kHostPathChars];
    DWORD full = GetFullPathNameA(destPath, sizeof folder, folder, nullptr);
    if (full == 0 || full >= sizeof folder) return 0;
    destPath = folder;
    char envelope[kHostPathChars];
    char extracted[kHostPathChars];
    if (!JoinPath(envelope, destPath, kEnvelopeName)) return 0;
    if (!JoinPath(extracted, destPath, item.cFileName)) return 0;
    if (!WriteZipEnvelope(envelope, item.cFileName, data.data(), static_cast<uint32_t>(data.size()))) return 0;
    data.clear();
    if (!UnzipArchive(archiver, envelope, destPath) || !IsRegularFile(extracted)) {
        ShowWarning("Zindle", "Error during unzip file.");
        return 0;  // the envelope stays in destPath
    }
    DeleteFileA(envelope);
    return 1;
}
