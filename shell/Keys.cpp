// The keys the plugin takes before the host acts on them. Enter on a text would have the host
// extract it for editing and then try to run the extracted file: the plugin takes that key and
// says which keys show and edit the text, and of a read-only text that it is one. F6 and
// Shift+F6 would have the host ask where to move the items and then copy them, to another panel
// of the plugin too, whose PutFiles is told no move: the plugin takes them and says that texts
// are not moved out.
#include <cstring>

#include "shell/HostServices.h"
#include "shell/MDPlugin.h"

int MDPlugin::ProcessKey(int key, unsigned int controlState) {
    if (key == kKeyF6 && (controlState == 0 || controlState == PKF_SHIFT)) {
        ShowWarning(kMsgPluginName, kMsgCannotMove);
        return 1;
    }
    if (key != kKeyEnter || controlState != 0) return 0;
    PluginPanelItem item{};
    if (!ItemUnderCursor(this, item)) return 0;
    // Folders and the host's ".." are the host's to enter; a text item carries its number.
    const bool text = !(item.dwFileAttributes & kFolderAttribute) && item.UserData != 0 &&
                      std::strcmp(item.cFileName, "..") != 0;
    if (!text) return 0;
    // A layout or the metadata text is listed read-only: F4 edits nothing of it.
    if (item.dwFileAttributes & kReadOnlyAttribute) {
        ShowNote(kMsgPluginName, kMsgEnterOnReadOnlyText);
    } else {
        ShowNote(kMsgPluginName, kMsgEnterOnText);
    }
    return 1;
}
