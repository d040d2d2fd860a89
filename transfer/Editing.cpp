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
#include "common/Win32Handles.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/SaveCopy.h"
#include "mdfile/storage/StreamText.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/MdFile.h"
#include "shell/PathText.h"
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
void WarnNoRoom() { ShowWarning(kMsgPluginName, kMsgNoRoom); }
void WarnReadOnly() { ShowWarning(kMsgPluginName, kMsgMdFileReadOnly); }
void WarnChangedMeanwhile() { ShowWarning(kMsgPluginName, kMsgChangedMeanwhile); }
void WarnReplaced() { ShowWarning(kMsgPluginName, kMsgReplaced); }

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

// Stores the text's deflate data into a copy of the MD file and puts the copy in place of the
// file in one step, so that a save cut at any point leaves the old version or the new one. The
// session holds the file open exclusively while the copy is made: nobody else writes it
// meanwhile. It lets the file go for the replace and opens the new version afterwards.
int StoreThroughCopy(MDPlugin& plugin, const std::wstring& file, const uint8_t* data, size_t size) {
    SaveCopy copy;
    // The text shows the time of its save: set on the entry its date is read from.
    const ElementTree& tree = plugin.Storage.Elements();
    const uint32_t dated = tree.DatedEntry(tree.FindStream(plugin.EditPath));
    SaveCopyResult made = MakeSaveCopy(file, plugin.EditPath, data, size,
                                       dated == ElementTree::kNone ? kNoDatedEntry : dated, copy);
    if (made == SaveCopyResult::NoRoom) {
        WarnNoRoom();
        return 0;
    }
    if (made != SaveCopyResult::Ok) {
        WarnNotSaved();
        return 0;
    }
    const FileId before = plugin.Storage.File();
    plugin.EditStream = nullptr;
    plugin.Storage.Close();
    const SaveCopyResult put = PutSaveCopyInPlace(file, copy);
    // Opened for reading, by the full path: the new version, or the file as it was (a failure is
    // told by its warning). The opening takes the file's new identity, size and write time as
    // its own, so the reads that follow do not take the panel's own save for another's change.
    ReopenMdFile(&plugin);
    if (put == SaveCopyResult::Changed) {
        WarnReplaced();
        return 0;
    }
    if (put == SaveCopyResult::Busy) {
        WarnMdFileInUse();  // the host keeps the user's file; a later save may go through
        return 0;
    }
    if (put != SaveCopyResult::Ok) {
        WarnNotSaved();
        return 0;
    }
    // The file at the name is now the copy: the next save checks against it, and what was kept
    // of the old file's tree is of no more use.
    plugin.EditFile = copy.id;
    plugin.EditStored.assign(data, data + size);
    kept_trees::Forget(before);
    if (plugin.Storage.IsOpen()) plugin.EditStream = plugin.Storage.OpenStream(plugin.EditPath);
    return 1;
}

// Has the zip library compress the saved file and stores the deflate data of its zip as the
// text that was extracted, reached again by its place in the MD file.
int StoreEditedText(MDPlugin& plugin, const PluginPanelItem& item) {
    // The attribute says so even where the platform would let the write through.
    if (MdFileMarkedReadOnly(&plugin)) {
        WarnReadOnly();  // the host keeps the user's file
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

    // Another program may have replaced or deleted the file since: the text is not the new
    // file's to take, and a deleted file's would be lost with it.
    if (!plugin.EditFile.SameAs(IdentifyMdFile(&plugin))) {
        WarnReplaced();
        return 0;
    }
    // The file opened for saving, exclusively, its state checked first: listings read it by its
    // own structure, which holds no storage to write through. A file opened for reading only is
    // tried again: it may have been made writable since.
    if (!plugin.Storage.Saving() || plugin.Storage.ReadOnly()) ReopenMdFileForSaving(&plugin);
    if (plugin.RootStorage() && plugin.Storage.ReadOnly()) {
        WarnReadOnly();  // the host keeps the user's file
        return 0;
    }
    IStream* stream = plugin.RootStorage() ? plugin.Storage.OpenStream(plugin.EditPath) : nullptr;
    // Another program may have changed the text in the file since it was extracted: saving over
    // it would lose that change.
    std::vector<uint8_t> now;
    if (stream && ReadWholeStream(stream, now) && now != plugin.EditStored) {
        WarnChangedMeanwhile();  // the host keeps the user's file
        return 0;
    }
    std::wstring file;
    if (!stream || !MdFilePath(&plugin, file)) {
        WarnNotSaved();
        return 0;
    }
    return StoreThroughCopy(plugin, file, zip.data() + deflate.offset, deflate.length);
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
    const PluginPanelItem& item = items[0];
    IStream* stream = ItemStream(plugin, item, plugin.Level(), plugin.ObjectId());
    if (!stream) return 0;
    ElementPath where = *plugin.Storage.PathOf(stream);
    // Saves are told apart by the folder they come from: another edit's file may bear the same name.
    FolderIdentity folder = IdentifyFolder(destPath);
    if (!folder.known) {
        WarnCannotWriteDestination();
        return 0;
    }
    // What the file holds now: a save refuses to go over a text changed since.
    std::vector<uint8_t> stored;
    if (!ReadWholeStream(stream, stored)) {
        plugin.Storage.NoteFailedRead();
        OpeningOutcome(&plugin, 1);  // told: in use, or cannot be read
        return 0;
    }
    if (!ExtractText(plugin, item, stream, destPath)) return 0;
    // The host's editor warns before a change to a read-only file: these texts take no save.
    if (IsReadOnlyText(where) && !MarkExtractedReadOnly(destPath, item.cFileName)) {
        WarnCannotWriteDestination();
        return 0;
    }
    plugin.EditStored = std::move(stored);
    plugin.EditStream = stream;
    plugin.EditPath = std::move(where);
    plugin.EditFileName = item.cFileName;
    plugin.EditFolder = folder;
    plugin.EditFile = plugin.Storage.File();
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
    if (plugin.EditPath.empty() || plugin.EditFileName.empty() || std::strcmp(name, plugin.EditFileName.c_str()) != 0) {
        // A file the panel did not extract for editing. One of a text's name came from elsewhere;
        // any other is a new text (Shift+F4 makes one), and a text of the MD file lives only where
        // the configuration's metadata gives it a place.
        ShowWarning(kMsgPluginName, plugin.Texts().Lists(plugin.Level(), plugin.ObjectId(), name) ? kMsgNotSaved : kMsgNewText);
        return 0;  // the host keeps the user's file
    }
    if (!plugin.EditFolder.SameAs(IdentifyFolderOf(items[0].cFileName))) {
        // A file of that name from an earlier edit: its text is not the one extracted last.
        WarnNotSaved();
        return 0;
    }
    if (IsReadOnlyText(plugin.EditPath)) {
        WarnReadOnlyText();  // the host keeps the user's file
        return 0;
    }
    return StoreEditedText(plugin, items[0]);
}
