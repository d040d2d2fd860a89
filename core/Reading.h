// One reading of an MD file or external report, for a front end that asks for its folders and
// texts as data: the file taken as the plugin takes it (its settings, its name and content
// tests), opened once by its own structure (mdfile/storage's reader, the structure check and the
// trees kept for the process), every folder listed as the panel lists it (FolderItems.h), each
// text's bytes read into memory as F5 writes them. Every failure is a Result; nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/Settings.h"
#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/MdOpening.h"

namespace core {

// A folder of the panel: its level (mdfile/listing/FolderLevels.h) and the object id it carries.
// The default is the top.
struct Place {
    int level = 0;
    uint32_t objectId = 0;
};

enum class Kind { Folder, Text };

struct Item {
    std::string name;  // as the panel lists it: OEM, safe as a file name, unique in its folder
    Kind kind = Kind::Folder;
    uint64_t size = 0;        // a text's length as F4 writes it; 0 when listed without lengths or quickly
    uint32_t packedSize = 0;  // the bytes its stream takes in the file
    uint64_t time = 0;        // a file time: the text's recorded one, or the file's write time
    bool readOnly = false;    // a layout or the metadata text: no save goes into it
    Place leadsTo;            // a folder's
    ElementPath element;      // a text's stream
    bool IsFolder() const { return kind == Kind::Folder; }
};

class Reading {
public:
    // Takes the file (a full path in the file functions' code page) as the plugin does: Ok,
    // SwitchedOff, NameNotTaken, the content test's results (Content.h), then the opening's:
    // Damaged, InUse, Unreadable, CannotOpen.
    Result Open(const std::string& fileName, const PluginSettings& settings);
    // A file the front end has taken already (its name and content tests passed when it was
    // offered), by its full name, opened afresh for Read alone (no metadata text is read, and
    // List answers CannotOpen): Ok, or the opening's Damaged, InUse, Unreadable, CannotOpen.
    Result OpenTaken(const std::wstring& fileName);
    bool IsOpen() const { return file_.Storage.IsOpen(); }
    // The folder's items in panel order: Ok, NotListed, Unreadable, or Changed when the file is
    // no longer the one it was at the open.
    Result List(const Place& folder, std::vector<Item>& items);
    // The listings after this leave each text's length untold (FolderItems.h): for a front end
    // that reads every text it lists and shows no size.
    void ListWithoutLengths() { lengths_ = false; }
    // The same items for a walk over many folders that needs neither a text's length (its size
    // is 0) nor the file's state after each folder (asked of the file by name, it costs more
    // than the listing): the walk asks ListingsHeld once at its end. Ok or NotListed.
    Result ListQuickly(const Place& folder, std::vector<Item>& items);
    // Whether every listing since the open read what it needed from the file in the state it was
    // opened in: Ok, Changed, or Unreadable (the opening renewed: what ListQuickly gave is no
    // answer, and List tells which folder fails).
    Result ListingsHeld();
    // A text's bytes as F5 writes them: inflated, a layout's and the metadata text's the bytes
    // after their length prefix. Ok, Damaged (the data does not inflate), Unreadable, Changed.
    Result Read(const Item& text, std::string& bytes);
    // Where the text's stream begins in the file (0 when it has no bytes there): texts read in
    // this order take the file's blocks in turn rather than one each.
    uint64_t PlaceInFile(const Item& text) const;
    // The end of a command's reads: Ok when the file is still in the state it was opened in,
    // Changed when it is not (what was read is of no one state of the file then).
    Result Confirm();
    // Lets go of the file until the next read (a save opens it exclusively meanwhile).
    void Release() { file_.Storage.ReleaseFile(); }
    // The file as opened (a full path), and its state at the first open.
    const std::wstring& FileName() const { return name_; }
    const FileState& State() const { return state_; }

private:
    // After a read fault: the file opened afresh, in the state of the first open or Changed.
    Result Renew();
    Result OpenStorage(bool withMetadata);
    Result ListItems(const Place& folder, std::vector<Item>& items, bool quickly);

    MdOpening file_;
    PluginSettings settings_;
    std::wstring name_;
    FileState state_;      // the file when it was first opened
    uint64_t written_ = 0;   // its write time, for the items without one of their own
    bool lengths_ = true;
    bool readsOnly_ = false;  // opened by OpenTaken
    std::vector<uint8_t> stored_;  // a text's bytes as stored: its room kept from read to read
};

}  // namespace core
