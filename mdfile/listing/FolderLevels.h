// The panel's kinds of folder, as their items carry them in UserData.
#pragma once

// Kinds of folder: 0 the root, 2..9 a category's list (its category code), 10..17 the contents
// of one object (its category code plus 8), then the folders of the accounting part and of
// the texts no other folder shows.
constexpr int kRootLevel = 0;
constexpr int kObjectLevelOffset = 8;
constexpr int kAccountingLevel = 18;      // object id: the accounting record's id
constexpr int kAccountingListLevel = 19;  // object id: which accounting list (FolderContents.h)
constexpr int kOtherTextsLevel = 20;
