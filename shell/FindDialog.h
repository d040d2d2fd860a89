// The find's dialog: the pattern, how it matches, and where the search goes. What the user last
// asked is what the next dialog starts from.
#pragma once

#include <string>

struct FindOptions {
    std::string pattern;  // OEM, as typed
    bool regex = false;
    bool matchCase = false;
    bool wholeWords = false;
    bool layouts = true;
    bool metadata = false;
    bool fromHere = false;  // the panel's folder and below, not the whole file
};

// The dialog's items, by index, for a host that answers it.
enum FindDialogItem {
    kFindBox,
    kFindPatternLabel,
    kFindPatternEdit,
    kFindRule1,
    kFindRegexBox,
    kFindCaseBox,
    kFindWordsBox,
    kFindLayoutsBox,
    kFindMetadataBox,
    kFindRule2,
    kFindWholeFileButton,
    kFindHereButton,
    kFindRule3,
    kFindConfirmItem,
    kFindCancelItem,
    kFindDialogItems
};

// Shows the dialog filled from options; true, with options as the user left them, when the
// user asked for the search (an empty pattern asks for none).
bool AskFindOptions(FindOptions& options);
