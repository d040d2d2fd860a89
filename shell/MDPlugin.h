// One opened MD file. Its address is the panel handle the host passes back to every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/FolderIdentity.h"
#include "hostapi/HostRecords.h"
#include "mdfile/listing/FolderLevels.h"
#include "mdfile/listing/Summary.h"
#include "mdfile/storage/MdOpening.h"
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
// file) and the panel's own state.
struct MDPlugin : MdOpening {
    char HostFile[kHostPathChars] = {};   // the file name exactly as the host offered it
    char CurDir[kHostPathChars] = {};     // folder names (OEM) joined by backslashes; empty at the top
    IStream* EditStream = nullptr;         // the stream last extracted for editing; held by Storage
    ElementPath EditPath;                  // where that text lives, to reach it again after a reopen
    std::string EditFileName;              // the name it was extracted under (OEM)
    FolderIdentity EditFolder;             // the folder it was extracted into
    FileState EditFile;                    // the MD file it was extracted from
    // The text's stored bytes as extracted (or as last saved): nothing holds the file while the
    // text is edited, and a save over a text changed since by another program would lose that change.
    std::vector<uint8_t> EditStored;
    std::vector<FolderStep> Entered;       // the folders entered from the root, the current one last
    uint32_t ObjectId = 0;                 // the current folder's, as Entered ends
    int Level = kRootLevel;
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
    std::map<std::string, FolderList> FolderItems;
    int FolderItemsForName = -1;
    uint64_t FolderItemsOf = 0;  // the metadata text they were listed from (MetadataOf)
    char PluginDir[kHostPathChars] = {};  // the plugin module's folder, with its trailing backslash
    std::unique_ptr<CInfoZip> Archiver;
    char OpenDir[kHostPathChars] = {};    // the current directory when the file was offered
    // The folder and name each text stream of the current opening was listed under. An item
    // names its text by the stream's address, and once the file is reopened that address may
    // be another text's: only a stream listed in this opening under the item's own folder and
    // name is the item's text.
    struct ListedText {
        int level;
        uint32_t objectId;
        std::string name;  // OEM, as listed
    };
    std::unordered_map<const IStream*, ListedText> ListedTexts;
    uint64_t ListedTextsOpening = 0;  // the opening they are of (StorageSession::Opening)
    // What GetOpenPluginInfo hands the host, refilled at each call: the title holds the holding
    // folder's name (up to 255 characters), the file's base name and the path.
    char PanelTitle[2 * kHostPathChars] = {};
    KeyBarTitles KeyBar{};
    // What the Info panel tells: worked out at a listing that read the file, once for each state
    // of it (its tree and metadata text) and name setting; the host asks for the lines often.
    FileSummary Summary;
    bool HasSummary = false;
    uint64_t SummaryTree = 0;
    uint64_t SummaryText = 0;
    int SummaryForName = -1;
    InfoPanelLine InfoLines[5] = {};

    // Entry points of one panel.
    int GetFindData(PluginPanelItem** items, int* count);
    int SetDirectory(const char* dir);
    // The items of any folder, as GetFindData hands them over (names made unique in it); 1 when
    // the folder was listed. The instance's own folder does not change.
    int ListFolder(int level, uint32_t objectId, PluginPanelItem** items, int* count);
    // The folder item named so (without regard to case) in the folder reached by the steps,
    // into found; Missing when the folder holds none, Unlisted when it does not list.
    FolderLookup FolderNamed(const std::vector<FolderStep>& at, const std::string& name, FolderStep& found);
    // Whether the stream was listed in the current opening as the text of that name in that folder.
    bool ListedAs(const IStream* stream, int level, uint32_t objectId, const char* name) const;
    // Keeps the folder items of a listing of the folder at the path text.
    void RememberFolders(const std::string& path, const PluginPanelItem* items, int count);
    void GetOpenPluginInfo(OpenPluginInfo* info);
    // Brings Summary up to the opening's state.
    void Summarize();
    // The Info panel's lines, into InfoLines; how many.
    int FillInfoLines();
    // 1 when the plugin took the key (the host then does nothing with it).
    int ProcessKey(int key, unsigned int controlState);
};

// OpenFilePlugin: the acceptance test and the instance's birth; null when refused.
MDPlugin* OfferFile(const char* name);
// ClosePlugin.
void CloseInstance(MDPlugin* plugin);
