#include "transfer/TextExtraction.h"

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "mdfile/listing/Listings.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/listing/UniqueNames.h"
#include "mdfile/storage/PrefixedStream.h"
#include "mdfile/storage/StreamText.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/MdFile.h"
#include "shell/PathText.h"
#include "shell/ResultMessages.h"
#include "transfer/TextFile.h"
#include "transfer/PrefixedExtraction.h"
#include "transfer/ZipCalls.h"
#include "transfer/ZipEnvelope.h"
#include "ziplibs/InfoZip.h"

namespace {

const char kEnvelopeName[] = "MD Programm text";
const char kOtherEnvelopeName[] = "MD Programm text.envelope";

// A file on the disk: a device name (such as "con", which the file functions answer for in any
// folder) does not count.
bool IsRegularFile(const char* path) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    FileHandle file(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid() && GetFileType(file.Get()) == FILE_TYPE_DISK;
}

}  // namespace

void WarnCannotWriteDestination() {
    ShowWarning(kMsgPluginName, kMsgCannotWriteDestination);
}

IStream* ItemStream(MDPlugin& plugin, const PluginPanelItem& item, int level, uint32_t objectId) {
    const PanelText* text = plugin.Texts().Of(item, level, objectId);
    if (!text) return nullptr;
    if ((!plugin.Storage.IsOpen() || plugin.Storage.Outcome() != S_OK) && ReopenMdFile(&plugin) != S_OK) return nullptr;
    return plugin.Storage.OpenStream(text->path);
}

namespace {

// Layouts and the metadata text are not deflated: no envelope for them, and nothing to inflate.
// Written only once the opening says the text was read whole.
int ExtractPrefixed(MDPlugin& plugin, const PluginPanelItem& item, IStream* stream, const char* destPath) {
    std::vector<uint8_t> text;
    if (!ReadPrefixedItem(stream, text)) {
        OpeningOutcome(&plugin, 1);  // a read cut by a change of the file is told as such
        return 0;
    }
    if (!OpeningOutcome(&plugin, 1)) return 0;
    return WritePrefixedText(item, text, destPath);
}

}  // namespace

int ExtractText(MDPlugin& plugin, const PluginPanelItem& item, IStream* stream, const char* destPath) {
    if (IsPrefixedTextStream(stream)) return ExtractPrefixed(plugin, item, stream, destPath);
    std::vector<uint8_t> data;
    const bool read = ReadWholeStream(stream, data);
    if (!read) plugin.Storage.NoteFailedRead();
    if (!OpeningOutcome(&plugin, 1)) return 0;
    // The unzip library runs with destPath current: a relative envelope path would then name
    // a file in a folder below it.
    char folder[kHostPathChars];
    DWORD full = GetFullPathNameA(destPath, sizeof folder, folder, nullptr);
    if (full == 0 || full >= sizeof folder) return 0;
    destPath = folder;
    char envelope[kHostPathChars];
    char extracted[kHostPathChars];
    // A text shown under the envelope's own name (a module at a file's root, in the folder of
    // other texts) must not be written over by it, nor the envelope taken for the text.
    const bool sameName = FoldedName(item.cFileName) == FoldedName(kEnvelopeName);
    if (!JoinPath(envelope, destPath, sameName ? kOtherEnvelopeName : kEnvelopeName)) return 0;
    if (!JoinPath(extracted, destPath, item.cFileName)) return 0;
    if (!WriteZipEnvelope(envelope, item.cFileName, data.data(), static_cast<uint32_t>(data.size()))) {
        WarnCannotWriteDestination();
        return 0;
    }
    data.clear();
    const bool unzipped = UnzipArchive(*plugin.Archiver(), envelope, destPath) && IsRegularFile(extracted);
    DeleteFileA(envelope);  // ours, whatever became of the extraction
    if (!unzipped) {
        ShowWarning(kMsgPluginName, kMsgUnzipFailed);
        return 0;
    }
    return 1;
}

int WriteText(MDPlugin& plugin, const PluginPanelItem& item, const PanelText& text, const char* destPath) {
    std::string bytes;
    const uint64_t length = (static_cast<uint64_t>(item.nFileSizeHigh) << 32) | item.nFileSizeLow;
    const core::Result read = plugin.ReadText(text, length, bytes);
    if (read != core::Result::Ok) {
        WarnOf(read, ResultOf::Text);
        return 0;
    }
    char folder[kHostPathChars];
    const DWORD full = GetFullPathNameA(destPath, sizeof folder, folder, nullptr);
    char target[kHostPathChars];
    if (full == 0 || full >= sizeof folder || !JoinPath(target, folder, item.cFileName)) return 0;
    if (WriteTextFile(target, bytes, IsReadOnlyText(text.path))) return 1;
    WarnCannotWriteDestination();
    return 0;
}
