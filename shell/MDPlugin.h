// One opened MD file. Its address is the panel handle the host passes back to every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Reading.h"
#include "hostapi/HostRecords.h"
#include "mdfile/listing/FolderLevels.h"
#include "mdfile/listing/Summary.h"
#include "mdfile/storage/MdOpening.h"
#include "shell/EditedText.h"
#include "shell/TextTable.h"
#include "ziplibs/InfoZip.h"

// A folder as its item in the folder above shows it: the level code (UserData), the object id
// (PackSizeHigh) and the name, unique in that folder.
struct FolderStep {
    int level = kRootLevel;
    uint32_t objectId = 0;
    std::string name;  // OEM, as listed
};

enum class FolderLookup { Found, Missing, Unlisted };

// The panel instance: its opening of the MD file (reopened for each listing that reads the
// file), the text F4 handed the editor last, and the panel's own state, which only its methods
// write: the exports call one method each.
class MDPlugin {
public:
    // OpenFilePlugin: the acceptance test and the instance's birth; null when refused.
    static MDPlugin* Offer(const char* name);
    // ClosePlugin: the instance's end.
    static void Close(MDPlugin* plugin);
    // Entry points of one panel.
    int GetFindData(PluginPanelItem** items, int* count);
    int SetDirectory(const char* dir);
    void GetOpenPluginInfo(OpenPluginInfo* info);
    int GetFiles(PluginPanelItem* items, int count, int move, const char* destPath, int opMode);
    int PutFiles(PluginPanelItem* items, int count, int move, int opMode);
    // 1 when the plugin took the key (the host then does nothing with it).
    int ProcessKey(int key, unsigned int controlState);
    // After every call from the host: the file is held against nobody until the next one.
    void EndCall();

    // The file as the host offered it and the folder that was current then (the folder its
    // name names); false when either does not fit. With the zip libraries' loader, what an
    // instance needs to reach its file and extract from it (Offer sets all three).
    bool Place(const char* hostFile, const char* openDir);
    void UseArchiver(std::unique_ptr<CInfoZip> archiver) { archiver_ = std::move(archiver); }
    const char* HostFile() const { return hostFile_; }
    const char* OpenDir() const { return openDir_; }
    const char* PluginDir() const { return pluginDir_; }
    CInfoZip* Archiver() const { return archiver_.get(); }
    // The current folder: its path text, its level and object id.
    const char* CurDir() const { return curDir_; }
    int Level() const { return level_; }
    // The folders entered from the root, the current one last.
    const std::vector<FolderStep>& Entered() const { return entered_; }
    uint32_t ObjectId() const { return objectId_; }
    // The texts listed: a text item's UserData is its number there.
    const TextTable& Texts() const { return texts_; }

    // The opening the listings and F4 read (its session and the metadata text read from it).
    const MdOpening& Opening() const { return opening_; }
    // Ends the opening and opens the file afresh for reading, by its full path (MdFilePath); the
    // current directory plays no part. On failure the warning is shown (MdFile.cpp) and nothing
    // is open. S_OK on success.
    HRESULT Reopen();
    // What a listing or an extraction that read the opening counts for: its result when the
    // opening's outcome says it was read whole and in one state; otherwise 0, with the warning
    // (in use by another program, or cannot be read) and the opening ended, so that none of its
    // streams is handed out again (MdFile.cpp).
    int OpeningOutcome(int result);
    // The stream at the path in the opening, opened on first use; null when there is none.
    IStream* OpenStream(const ElementPath& path) { return opening_.Storage.OpenStream(path); }
    // A read of a stream of the opening failed or came short: its outcome fails.
    void NoteFailedRead() { opening_.Storage.NoteFailedRead(); }
    // Lets go of the file and every stream opened in it (a save holds the file alone).
    void CloseOpening() { opening_.Storage.Close(); }

    // F4: the text handed to the editor last (none before the first), and its saves.
    const EditedText& Edited() const { return edited_; }
    void Edit(EditedText text) { edited_ = std::move(text); }
    void EditSaved(const FileState& file, std::vector<uint8_t> stored) { edited_.Saved(file, std::move(stored)); }

    // The items of any folder, as GetFindData hands them over (names made unique in it); 1 when
    // the folder was listed. The instance's own folder does not change.
    int ListFolder(int level, uint32_t objectId, PluginPanelItem** items, int* count);
    // The text's bytes as F5 writes them, through the panel's reading of the file (core::Reading,
    // opened when it is not): one opened before the file moved on (another panel's save) is
    // opened afresh once, so that a text listed before is read as the file holds it now. Ok, or
    // why it was not read; a read cut by another program's write says Changed.
    core::Result ReadText(const PanelText& text, uint64_t length, std::string& bytes);

private:
    // The folder item named so (without regard to case) in the folder reached by the steps,
    // into found; Missing when the folder holds none, Unlisted when it does not list.
    FolderLookup FolderNamed(const std::vector<FolderStep>& at, const std::string& name, FolderStep& found);
    // Keeps the folder items of a listing of the folder at the path text.
    void RememberFolders(const std::string& path, const PluginPanelItem* items, int count);
    // Brings summary_ up to the opening's state.
    void Summarize();
    // The Info panel's lines, into infoLines_; how many.
    int FillInfoLines();

    MdOpening opening_;
    EditedText edited_;
    char hostFile_[kHostPathChars] = {};  // the file name exactly as the host offered it
    char curDir_[kHostPathChars] = {};    // folder names (OEM) joined by backslashes; empty at the top
    std::vector<FolderStep> entered_;     // the folders entered from the root, the current one last
    uint32_t objectId_ = 0;               // the current folder's, as entered_ ends
    int level_ = kRootLevel;
    // The folder items of one listing, their names in one block: a category of thousands of
    // objects is remembered at every listing, without an allocation per name.
    struct FolderList {
        struct Entry {
            int level;
            uint32_t objectId;
            size_t nameAt, nameLength;
        };
        std::vector<Entry> entries;
        std::string names;
    };
    // The folder items of the folders listed since the metadata text was last loaded, by the
    // folder's path text, and the name setting they were listed under: names are looked up here.
    std::map<std::string, FolderList> folderItems_;
    int folderItemsForName_ = -1;
    uint64_t folderItemsOf_ = 0;  // the metadata text they were listed from (MetadataOf)
    char pluginDir_[kHostPathChars] = {};  // the plugin module's folder, with its trailing backslash
    std::unique_ptr<CInfoZip> archiver_;
    char openDir_[kHostPathChars] = {};    // the current directory when the file was offered
    TextTable texts_;
    // The texts' reads for the viewer, quick view, find and F5: an opening of its own, kept
    // between the host's calls (the file let go meanwhile); none until the first read.
    std::unique_ptr<core::Reading> reads_;
    // What GetOpenPluginInfo hands the host, refilled at each call: the title holds the holding
    // folder's name (up to 255 characters), the file's base name and the path.
    char panelTitle_[2 * kHostPathChars] = {};
    KeyBarTitles keyBar_{};
    // What the Info panel tells: worked out at a listing that read the file, once for each state
    // of it (its tree and metadata text) and name setting; the host asks for the lines often.
    FileSummary summary_;
    bool hasSummary_ = false;
    uint64_t summaryTree_ = 0;
    uint64_t summaryText_ = 0;
    int summaryForName_ = -1;
    InfoPanelLine infoLines_[5] = {};
};
