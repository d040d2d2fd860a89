// The ids of every text the plugin shows. An id is its text's place among the quoted lines of
// the language files (lang/ZindleEng.lng, lang/ZindleRus.lng), from 0: both files hold the texts
// in this order, each under a comment that names its id.
#pragma once

enum MessageId : int {
    kMsgOk = 0,
    kMsgCancel,
    kMsgOpenMdFiles,      // the settings' check box that switches the plugin on
    kMsgContinue,         // the button of every warning and note
    kMsgPluginName,       // the settings' title and menu entry, the title of the plugin's boxes
    kMsgEditKey,          // F4's label
    kMsgMdFileTitle,      // the title of the boxes about the MD file itself
    kMsgNameHeading,      // the settings' choice of an object's name
    kMsgNameFirst,        // the first string of an object's record (its identifier)
    kMsgNameThird,        // the third (its synonym)
    kMsgNameSecond,       // the second (its comment)
    kMsgCopyTitle,        // F5's dialog and its questions
    kMsgCopyOne,          // "%s": the item's name
    kMsgCopyMany,         // "%s": the number of items
    kMsgCopyButton,
    kMsgFileExists,
    kMsgOverwrite,
    kMsgSkip,
    kMsgOverwriteAll,
    kMsgCannotMove,       // F6 on items of the panel
    kMsgCannotWrite,      // a copied text could not be written; the path follows
    kMsgNoZipLibrary,
    kMsgNoUnzipLibrary,
    kMsgCannotOpenMdFile,
    kMsgMdFileDamaged,
    kMsgMdFileUnreadable,
    kMsgInUseByPanel,
    kMsgCloseOtherPanel,  // the second line of kMsgInUseByPanel
    kMsgInUseByProgram,
    kMsgEnterOnText,
    kMsgReadOnlyText,     // a save of a layout or of the metadata text
    kMsgZipFailed,
    kMsgUnzipFailed,
    kMsgNotSaved,
    kMsgCannotCopyIn,     // F5 onto the panel
    kMsgCannotMoveIn,     // F6 onto the panel
    kMsgNewText,          // a save of a file that is no text of the panel (Shift+F4)
    kMsgNoRoom,
    kMsgMdFileReadOnly,
    kMsgChangedMeanwhile,
    kMsgReplaced,
    kMsgCannotWriteDestination,
    kMsgEnterOnReadOnlyText,  // Enter on a layout or the metadata text
    kMsgNoSuchFolder,         // cd to a name no folder of the MD file has; the name follows
    kMsgInfoMdFile,           // the Info panel's labels: the file, for an MD file
    kMsgInfoReport,           // the file, for an external report or processing
    kMsgInfoConfiguration,
    kMsgInfoObjects,
    kMsgInfoTexts,
    kMsgFindTitle,  // the find's dialog, progress and results
    kMsgFindPattern,
    kMsgFindRegex,
    kMsgFindCase,
    kMsgFindWords,
    kMsgFindLayouts,
    kMsgFindMetadata,
    kMsgFindWholeFile,
    kMsgFindHere,
    kMsgFindButton,
    kMsgFindProgress,  // the progress box: texts done, then all
    kMsgFindResults,  // the results' title: matches, then texts
    kMsgFindStopped,  // after the results' title when Esc stopped the search
    kMsgFindNothing,
    kMsgFindBadPattern,
    kMsgFindNoPanel,  // F11 while the active panel is no MD file of this plugin
    kMsgFindKept,  // the edited text that was not stored: where it is kept
    kMsgFindMenu,  // the plugin menu's entry (F11)
    kMsgFindKey,  // Shift+F7's label on the key bar
    kMessageCount
};
