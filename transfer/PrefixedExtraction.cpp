#include "transfer/PrefixedExtraction.h"

#include <cstdint>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "mdfile/storage/PrefixedStream.h"
#include "shell/HostServices.h"
#include "shell/PathText.h"
#include "shell/ResultMessages.h"
#include "transfer/TextExtraction.h"

namespace {

bool FullPathOf(char (&path)[kHostPathChars], const char* destPath, const char* name) {
    char folder[kHostPathChars];
    const DWORD full = GetFullPathNameA(destPath, sizeof folder, folder, nullptr);
    return full != 0 && full < sizeof folder && JoinPath(path, folder, name);
}

bool WriteWhole(const char* path, const std::vector<uint8_t>& text) {
    // A read-only file of that name from an earlier extraction would refuse to be replaced.
    const DWORD old = GetFileAttributesA(path);
    if (old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY) && (old & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, old & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    DWORD written = 0;
    bool ok = text.empty() || (WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                               written == text.size());
    if (!file.Close()) ok = false;
    if (!ok) DeleteFileA(path);
    return ok;
}

}  // namespace

bool ReadPrefixedItem(IStream* stream, std::vector<uint8_t>& text) {
    text.clear();
    return stream && ReadPrefixedText(stream, text);
}

int WritePrefixedText(const PluginPanelItem& item, const std::vector<uint8_t>& text, const char* destPath) {
    char path[kHostPathChars];
    if (!FullPathOf(path, destPath, item.cFileName)) return 0;
    if (!WriteWhole(path, text)) {
        WarnCannotWriteDestination();
        return 0;
    }
    return 1;
}

bool IsReadOnlyText(const ElementPath& path) { return !path.empty() && IsPrefixedTextName(path.back().c_str()); }

bool MarkExtractedReadOnly(const char* destPath, const char* name) {
    char path[kHostPathChars];
    if (!FullPathOf(path, destPath, name)) return false;
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesA(path, (a & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | FILE_ATTRIBUTE_READONLY);
}

void WarnReadOnlyText() {
    WarnOf(core::Result::ReadOnlyText);
}
