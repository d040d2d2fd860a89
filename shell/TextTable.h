// The panel's table of the texts it listed. A text item the panel hands the host carries its
// entry's number in UserData (from 1). The host hands back copies of items, of any earlier
// listing and maybe after the file changed, so an entry names its text by what holds across
// reopenings of the file: its folder, its name there and its element path, never a stream's
// address. Entries stay for the instance's life: the host's walks fetch items of a folder
// listed before the folders they went into since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostapi/HostRecords.h"
#include "mdfile/storage/StorageSession.h"

struct PanelText {
    int level = 0;            // the folder it was listed in
    uint32_t objectId = 0;
    std::string name;         // OEM, as listed
    ElementPath path;         // its stream
    uint32_t packedSize = 0;  // as last listed
};

class TextTable {
public:
    // The number of the entry of that folder and name, made when there is none; a listing of a
    // later state of the file moves the entry to the stream it lists under that name now.
    uintptr_t Note(int level, uint32_t objectId, const char* name, const ElementPath& path, uint32_t packedSize);
    // The entry an item of the folder of that level and object id names: the one its number
    // gives when that entry is of this folder and the item's name (whatever the file holds now
    // under that name); else the entry of this folder and name when its packed size is the
    // item's, as an item that did not come from this panel carries another number. Null when
    // neither holds.
    const PanelText* Of(const PluginPanelItem& item, int level, uint32_t objectId) const;
    // Whether a text of that name was listed in that folder.
    bool Lists(int level, uint32_t objectId, const char* name) const;
    // The entry of a number; null for any other.
    const PanelText* At(uintptr_t number) const {
        return number >= 1 && number <= entries_.size() ? &entries_[number - 1] : nullptr;
    }
    size_t Size() const { return entries_.size(); }

private:
    static std::string Key(int level, uint32_t objectId, const char* name);

    std::vector<PanelText> entries_;
    std::unordered_map<std::string, size_t> numberOf_;  // by Key
};
