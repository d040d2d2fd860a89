#include "transfer/ViewOnEnter.h"

#include <cstring>
#include <string>

#include <windows.h>

#include "shell/HostServices.h"
#include "shell/HostWindows.h"
#include "shell/MDPlugin.h"
#include "shell/ModuleState.h"
#include "transfer/Editing.h"

namespace {

std::string FreshFolder() {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return {};
    for (unsigned i = 0; i < 1000; ++i) {
        const std::string candidate = std::string(temp) + "ZindleView" + std::to_string(GetTickCount() + i);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) return candidate;
    }
    return {};
}

}  // namespace

int ViewTextOnEnter(MDPlugin& plugin) {
    if (!g_Module.Startup.Viewer) return plugin.ProcessKey(kKeyEnter, 0);
    PluginPanelItem item{};
    if (!ItemUnderCursor(&plugin, item)) return 0;
    const bool text = !(item.dwFileAttributes & kFolderAttribute) && item.UserData != 0 &&
                      std::strcmp(item.cFileName, "..") != 0;
    if (!text) return 0;
    const std::string folder = FreshFolder();
    if (folder.empty()) return 1;
    // F3's own extraction: what the viewer shows is what F3 shows.
    if (GetPanelFiles(plugin, &item, 1, 0, folder.c_str(), OPM_SILENT | OPM_VIEW) == 1) {
        const std::string file = folder + "\\" + item.cFileName;
        HostViewer(file.c_str(), item.cFileName);
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(folder.c_str());
    return 1;
}
