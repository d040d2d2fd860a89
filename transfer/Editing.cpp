// F4 on a text and its saves: GetFiles extracts the stream's text into the host's folder for its
// editor, PutFiles stores the saved file back into the stream it came from. GetFiles also hands
// texts to the viewer, quick view and find, and copies them out (F5).
//
// For F4 the text travels as a zip: the stream's raw deflate data goes out wrapped in an envelope
// that the unzip library extracts, and comes back as the deflate data cut out of the zip that the
// zip library makes of the saved file. The viewer, quick view, find and copying out, where no save
// follows, get the text inflated and written straight (WriteText).
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <windows.h>

#include "common/FolderIdentity.h"
#include "core/Storing.h"
#include "common/Win32Handles.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/StreamText.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/MdFile.h"
#include "shell/PathText.h"
#include "shell/ResultMessages.h"
#include "transfer/CopyOut.h"
#include "transfer/Editing.h"
#include "transfer/PrefixedExtraction.h"
#include "transfer/TextExtraction.h"
#include "transfer/ZipCalls.h"
#include "transfer/ZipEnvelope.h"

namespace {

const char kZipName[] = "MD Programm text.zip";

void WarnZipFailed() { ShowWarning(kMsgPluginName, kMsgZipFailed); }
void WarnNotSaved() { ShowWarning(kMsgPluginName, kMsgNotSaved); }

// The zip library's zip of the saved file, read whole; false when it cannot be read.
bool ReadZip(const char* path, std::vector<uint8_t>& bytes) {
    FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file.Get(), &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) return false;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    DWORD got = 0;
    if (size > 0 && (!ReadFile(file.Get(), bytes.data(), size, &got, nullptr) || got != size)) return false;
    return true;
}

// The zip made during a save is ours to remove, whatever became of the save.
struct ZipRemover {
    const char* path;
    ~ZipRemover() { DeleteFileA(path); }
};

// Has the zip library compress the saved file and stores the deflate data of its zip as the
// text that was extracted, reached again by its place in the MD file, through the core's save
// (the one zindle's put and import make): a copy of the file's bytes with the stream changed,
// renamed over the file. The save goes over another program's change to other texts of the
// file, but not over one to this text (the bytes kept at its extraction), nor into another file.
int StoreEditedText(MDPlugin& plugin, const PluginPanelItem& item) {
    // The attribute says so even where the platform would let the write through.
    if (MdFileMarkedReadOnly(&plugin)) {
        WarnOf(core::Result::ReadOnlyFile, ResultOf::Save);  // the host keeps the user's file
        return 0;
    }
    char currentDir[kHostPathChars];
    DWORD n = GetCurrentDirectoryA(sizeof currentDir, currentDir);
    char zipPath[kHostPathChars];
    if (n == 0 || n >= sizeof currentDir || !JoinPath(zipPath, currentDir, kZipName)) {
        WarnNotSaved();
        return 0;
    }
    char fileName[kHostPathChars];
    if (!CopyText(fileName, item.cFileName)) {
        WarnNotSaved();
        return 0;
    }
    ZipRemover removeZip{zipPath};
    const char* names[1] = {fileName};
    if (!ZipFiles(*plugin.Archiver(), zipPath, names, 1)) {
        WarnZipFailed();
        return 0;
    }
    std::vector<uint8_t> zip;
    if (!ReadZip(zipPath, zip)) {
        WarnNotSaved();
        return 0;
    }
    EnvelopeData deflate;
    if (FindEnvelopeData(zip.data(), zip.size(), deflate) != EnvelopeCheck::Ok) {
        WarnZipFailed();
        return 0;
    }
    std::wstring file;
    if (!MdFilePath(&plugin, file)) {
        WarnNotSaved();
        return 0;
    }
    core::NewText text;
    text.element = plugin.Edited().Path();
    text.bytes.assign(reinterpret_cast<const char*>(zip.data() + deflate.offset), deflate.length);
    text.packed = true;
    text.asRead = &plugin.Edited().Stored();
    // The save holds the file exclusively: the panel's own opening lets it go first, and hands
    // it the tree it read, of use while the file is still in the opening's state.
    const KnownTree known{plugin.Opening().Storage.File(), plugin.Opening().Storage.SharedElements()};
    plugin.CloseOpening();
    core::Stored stored;
    const core::Result r = core::StoreTexts(file, plugin.Edited().File(), {text}, &stored, &known);
    if (r != core::Result::Ok) {
        WarnOf(r, ResultOf::Save);  // the host keeps the user's file
        return 0;
    }
    // Opened for reading, by the full path: the new version. The opening takes the file's new
    // identity, size and write time as its own, so the reads that follow do not take the
    // panel's own save for another's change; the next save checks against the new file.
    plugin.Reopen();
    plugin.EditSaved(stored.state, std::move(stored.streams.front()));
    return 1;
}

}  // namespace

int GetPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, const char* destPath, int opMode) {
    if (!items || count <= 0 || !destPath) return 0;
    if (!(opMode & OPM_EDIT)) {
        // For the viewer, quick view and find: the text as F4 has it, but no save goes into it.
        if (opMode & (OPM_VIEW | OPM_QUICKVIEW | OPM_FIND)) {
            const PanelText* text = plugin.Texts().Of(items[0], plugin.Level(), plugin.ObjectId());
            return text ? WriteText(plugin, items[0], *text, destPath) : 0;
        }
        return CopyOut(plugin, items, count, move, destPath, opMode);
    }
    return ExtractForEditing(plugin, items[0], plugin.Level(), plugin.ObjectId(), destPath);
}

int ExtractForEditing(MDPlugin& plugin, const PluginPanelItem& item, int level, uint32_t objectId, const char* destPath) {
    IStream* stream = ItemStream(plugin, item, level, objectId);
    if (!stream) return 0;
    ElementPath where = *plugin.Opening().Storage.PathOf(stream);
    // Saves are told apart by the folder they come from: another edit's file may bear the same name.
    FolderIdentity folder = IdentifyFolder(destPath);
    if (!folder.known) {
        WarnCannotWriteDestination();
        return 0;
    }
    // What the file holds now: a save refuses to go over a text changed since.
    std::vector<uint8_t> stored;
    if (!ReadWholeStream(stream, stored)) {
        plugin.NoteFailedRead();
        plugin.OpeningOutcome(1);  // told: in use, or cannot be read
        return 0;
    }
    if (!ExtractText(plugin, item, stream, destPath)) return 0;
    // The host's editor warns before a change to a read-only file: these texts take no save.
    if (IsReadOnlyText(where) && !MarkExtractedReadOnly(destPath, item.cFileName)) {
        WarnCannotWriteDestination();
        return 0;
    }
    plugin.Edit(EditedText(std::move(where), item.cFileName, folder, plugin.Opening().Storage.File(), std::move(stored)));
    return 1;
}

int PutPanelFiles(MDPlugin& plugin, PluginPanelItem* items, int count, int move, int opMode) {
    if (!items || count <= 0) return 0;
    if (!(opMode & OPM_EDIT)) {
        // A copy or move onto the panel: the files would overwrite the text being edited.
        if (!(opMode & OPM_SILENT)) ShowWarning(kMsgPluginName, move ? kMsgCannotMoveIn : kMsgCannotCopyIn);
        return 0;
    }
    const char* name = BaseName(items[0].cFileName);
    const EditedText& edited = plugin.Edited();
    if (edited.Path().empty() || edited.FileName().empty() || std::strcmp(name, edited.FileName().c_str()) != 0) {
        // A file the panel did not extract for editing. One of a text's name came from elsewhere;
        // any other is a new text (Shift+F4 makes one), and a text of the MD file lives only where
        // the configuration's metadata gives it a place.
        ShowWarning(kMsgPluginName, plugin.Texts().Lists(plugin.Level(), plugin.ObjectId(), name) ? kMsgNotSaved : kMsgNewText);
        return 0;  // the host keeps the user's file
    }
    if (!edited.Folder().SameAs(IdentifyFolderOf(items[0].cFileName))) {
        // A file of that name from an earlier edit: its text is not the one extracted last.
        WarnNotSaved();
        return 0;
    }
    if (IsReadOnlyText(edited.Path())) {
        WarnReadOnlyText();  // the host keeps the user's file
        return 0;
    }
    return StoreEditedText(plugin, items[0]);
}
