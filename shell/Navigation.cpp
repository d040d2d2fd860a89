// Moving an instance through its folder tree and describing the panel to the host. The folder
// to enter is not looked up by name: the item under the host's cursor carries its level code
// and object id; the name only extends the path text.
#include <climits>
#include <cstring>
#include <string>

#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "shell/PathText.h"

namespace {

constexpr int kMsgEditKey = 5;  // the F4 title
constexpr int kEditKeyIndex = 3;

// Every key of the bar shows this unless it has a title of its own; the host only reads it.
char g_NoTitle[] = "";

// The item under the host's cursor; null when the host reports none there.
const PluginPanelItem* ItemUnderCursor(HANDLE plugin) {
    PanelInfo& info = g_Module.Panel;
    std::memset(&info, 0, sizeof info);
    if (!HostPanelInfo(plugin, &info)) return nullptr;
    if (!info.PanelItems || info.CurrentItem < 0 || info.CurrentItem >= info.ItemsNumber) return nullptr;
    return &info.PanelItems[info.CurrentItem];
}

// " MD:<base of the file>[\<path>] ", cut to the buffer but always ending in a blank.
void FormPanelTitle(const char* hostFile, const char* curDir) {
    char* title = g_Module.PanelTitle;
    const size_t room = sizeof g_Module.PanelTitle - 2;  // the closing blank and the zero
    size_t n = 0;
    auto put = [&](const char* text) {
        while (*text && n < room) title[n++] = *text++;
    };
    put(" MD:");
    put(BaseName(hostFile));
    if (*curDir) {
        put("\\");
        put(curDir);
    }
    title[n++] = ' ';
    title[n] = '\0';
}

// Runs of backslashes become one and a trailing one goes (a lone backslash stays): the path text
// never holds an empty name, so each name in it stands for one level that ".." climbs.
std::string TidyName(const char* dir) {
    std::string name;
    for (const char* p = dir; *p; ++p) {
        if (*p == '\\' && !name.empty() && name.back() == '\\') continue;
        name += *p;
    }
    if (name.size() > 1 && name.back() == '\\') name.pop_back();
    return name;
}

void FillKeyBar() {
    KeyBarTitles& bar = g_Module.KeyBar;
    for (char** row : {bar.Titles, bar.CtrlTitles, bar.AltTitles, bar.ShiftTitles}) {
        for (int key = 0; key < 12; ++key) row[key] = g_NoTitle;
    }
    // Asked anew each time: the host may have switched its language.
    bar.Titles[kEditKeyIndex] = const_cast<char*>(HostText(kMsgEditKey));
}

}  // namespace

int MDPlugin::SetDirectory(const char* dir) {
    if (!dir) return 0;
    const PluginPanelItem* cursor = ItemUnderCursor(this);
    if (!cursor) return 0;
    const uint32_t cursorObject = cursor->PackSizeHigh;
    // A file item's UserData holds a stream's address: only a number that is a level whole is
    // taken for one (a 64-bit address cut to an int could pass for the root).
    const int cursorLevel = cursor->UserData <= static_cast<uintptr_t>(INT_MAX) ? static_cast<int>(cursor->UserData)
                                                                                : kNoLevel;

    const std::string tidy = TidyName(dir);
    const bool fromTop = tidy[0] == '\\';
    const char* name = fromTop ? tidy.c_str() + 1 : tidy.c_str();
    if (fromTop && !*name) {
        ObjectId = cursorObject;
        CurDir[0] = '\0';
        Level = kRootLevel;
        return 1;
    }
    if (std::strcmp(name, "..") == 0) {
        ObjectId = cursorObject;
        Level = ParentLevel;
        if (!CurDir[0]) return 0;
        char* slash = std::strrchr(CurDir, '\\');
        if (slash) {
            *slash = '\0';
        } else {
            CurDir[0] = '\0';
        }
        return 1;
    }

    // A name holding a backslash is a whole path from the top; a path that would not fit
    // refuses the move, leaving the instance where it was.
    char next[sizeof CurDir];
    if (CurDir[0] && *name && !std::strchr(name, '\\')) {
        CopyText(next, CurDir);
        if (!AppendBackslash(next) || !AppendText(next, name)) return 0;
    } else if (!CopyText(next, name)) {
        return 0;
    }
    ObjectId = cursorObject;
    Level = cursorLevel;
    CopyText(CurDir, next);
    return 1;
}

void MDPlugin::GetOpenPluginInfo(OpenPluginInfo* info) {
    if (!info) return;
    FormPanelTitle(HostFile, CurDir);
    FillKeyBar();
    // Panel modes, sort settings and shortcut data stay as the host put them.
    info->StructSize = sizeof(OpenPluginInfo);
    info->Flags = OPIF_ADDDOTS;
    info->HostFile = HostFile;
    info->CurDir = CurDir;
    info->Format = "MD";
    info->PanelTitle = g_Module.PanelTitle;
    info->InfoLines = nullptr;
    info->InfoLinesNumber = 0;
    info->DescrFiles = nullptr;
    info->DescrFilesNumber = 0;
    info->KeyBar = &g_Module.KeyBar;
}
