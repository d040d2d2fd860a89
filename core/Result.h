// What a call of the core came to: every failure a value of its own, for each front end to say in
// its own words (the plugin's warnings, the terminal program's reasons and exit statuses).
#pragma once

namespace core {

enum class Result {
    Ok,
    NoFile,        // no file at the name, or the name does not convert
    SwitchedOff,   // the plugin's setting opens no MD file
    NameNotTaken,  // a name the plugin does not open (MD after the first dot, or .ert)
    Empty,         // an empty file: no MD file
    NotCompound,   // no compound file: no MD file
    NoMetadata,    // a compound file without the metadata stream (or an .ert without its texts)
    InUse,         // another program holds the file
    Changed,       // the file changed since it was opened (another program wrote it meanwhile)
    Damaged,       // the structure check failed, or a text's data does not inflate
    Unreadable,    // an element the directory holds did not read whole
    NotListed,     // the folder's listing failed (what the file holds does not make it)
    CannotOpen,    // any other failure to open the file
    ReadOnlyFile,  // the file is marked read-only, or refuses to be written: nothing stored
    ReadOnlyText,  // a layout or the metadata text: no save goes into it
    NoRoom,        // the volume holds no room for the new version
    NotStored,     // any other failure of a save: the file is as it was
    TextChanged,   // another program stored into the text since it was read: nothing stored
};

}  // namespace core
