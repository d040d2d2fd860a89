#include "transfer/CopyOut.h"

#include <string>

#include <windows.h>

#include "common/Win32Handles.h"
#include "mdfile/listing/Listings.h"
#include "shell/CopyDialog.h"
#include "shell/HostServices.h"
#include "shell/MDPlugin.h"
#include "transfer/CopyTarget.h"
#include "transfer/TextExtraction.h"

namespace {


std::string Join(const std::string& folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + name;
}

bool Exists(const std::string& path, bool* isFolder = nullptr) {
    const DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    if (isFolder) *isFolder = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

// A folder of our own under the temporary folder: the text is written there, and only once it
// is whole does it go to the destination. Removed with what is left in it.
class StagingFolder {
public:
    ~StagingFolder() {
        if (path_.empty()) return;
        {
            WIN32_FIND_DATAA found;
            const FindHandle search(FindFirstFileA(Join(path_, "*").c_str(), &found));
            if (search.Valid()) {
                do {
                    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                        DeleteFileA(Join(path_, found.cFileName).c_str());
                } while (FindNextFileA(search.Get(), &found));
            }
        }  // the search closed before the folder goes
        RemoveDirectoryA(path_.c_str());
    }
    // Made on first use; "" when no such folder can be made.
    const std::string& Path() {
        if (!path_.empty()) return path_;
        char temp[MAX_PATH + 1];
        const DWORD n = GetTempPathA(sizeof temp, temp);
        if (n == 0 || n >= sizeof temp) return path_;
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = Join(temp, ("zindle-copy-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                      std::to_string(GetTickCount() + attempt))
                                                         .c_str());
            if (CreateDirectoryA(candidate.c_str(), nullptr)) {
                path_ = candidate;
                break;
            }
        }
        return path_;
    }

private:
    std::string path_;
};

// The file gets the time its item shows, as an archive's files get theirs on extraction. A time
// that cannot be set leaves the text whole: the copy stands.
void StampWriteTime(const std::string& path, const PluginPanelItem& item) {
    FILETIME written;
    written.dwLowDateTime = item.ftLastWriteTime[0];
    written.dwHighDateTime = item.ftLastWriteTime[1];
    if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0) return;
    const FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid()) SetFileTime(file.Get(), nullptr, nullptr, &written);
}

class Copier {
public:
    Copier(MDPlugin& plugin, bool ask) : plugin_(plugin), ask_(ask) {}

    // Items listed in the folder of that level and object id, in the host's order.
    void Items(const PluginPanelItem* items, int count, int level, uint32_t objectId, const std::string& folder) {
        for (int i = 0; i < count && !cancelled_; ++i) {
            const std::string target = Join(folder, items[i].cFileName);
            if (items[i].dwFileAttributes & kFolderAttribute) {
                Folder(items[i], target);
            } else {
                Text(items[i], level, objectId, target);
            }
        }
    }

    // The only item, copied as the path given (a new name, in a folder that is there).
    void ItemAs(const PluginPanelItem& item, int level, uint32_t objectId, const std::string& target) {
        if (item.dwFileAttributes & kFolderAttribute) {
            Folder(item, target);
        } else {
            Text(item, level, objectId, target);
        }
    }

    int Result() const { return cancelled_ ? -1 : failed_ ? 0 : 1; }

private:
    void Fail(const std::string& path) {
        failed_ = true;
        ShowWarning(kMsgPluginName, kMsgCannotWrite, path.c_str());
    }

    // Whether the file in the way may go: the user's word, or "no" without the user.
    bool MayOverwrite(const std::string& target) {
        if (overwriteAll_) return true;
        if (!ask_) return false;
        const char* items[] = {HostText(kMsgCopyTitle), HostText(kMsgFileExists), target.c_str(),
                               HostText(kMsgOverwrite), HostText(kMsgSkip),      HostText(kMsgOverwriteAll),
                               HostText(kMsgCancel)};
        switch (AskHost(items, 7, 4)) {
            case 0:
                return true;
            case 1:
                return false;
            case 2:
                overwriteAll_ = true;
                return true;
            default:
                cancelled_ = true;
                return false;
        }
    }

    void Text(const PluginPanelItem& item, int level, uint32_t objectId, const std::string& target) {
        bool isFolder = false;
        if (Exists(target, &isFolder)) {
            if (isFolder) return Fail(target);
            if (!MayOverwrite(target)) return;
        }
        const PanelText* text = plugin_.Texts().Of(item, level, objectId);
        const std::string& staging = staging_.Path();
        if (!text || staging.empty()) return Fail(target);
        if (!WriteText(plugin_, item, *text, staging.c_str())) {
            failed_ = true;  // told by the extraction
            return;
        }
        const std::string staged = Join(staging, item.cFileName);
        if (!MoveFileExA(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
            DeleteFileA(staged.c_str());
            return Fail(target);
        }
        StampWriteTime(target, item);
    }

    void Folder(const PluginPanelItem& item, const std::string& target) {
        bool isFolder = false;
        if (Exists(target, &isFolder) ? !isFolder : !CreateDirectoryA(target.c_str(), nullptr)) return Fail(target);
        PluginPanelItem* inner = nullptr;
        int count = 0;
        const int level = static_cast<int>(item.UserData);
        const uint32_t objectId = item.PackSizeHigh;
        const int listed = plugin_.ListFolder(level, objectId, &inner, &count);
        if (listed == 1) {
            Items(inner, count, level, objectId, target);
        } else {
            failed_ = true;
        }
        FreeItemArray(inner);
    }

    MDPlugin& plugin_;
    const bool ask_;
    bool overwriteAll_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
    StagingFolder staging_;
};

}  // namespace

int CopyOut(MDPlugin& plugin, const PluginPanelItem* items, int count, int move, const char* destPath, int opMode) {
    const bool silent = (opMode & OPM_SILENT) != 0;
    if (move) {
        if (!silent) ShowWarning(kMsgPluginName, kMsgCannotMove);
        return 0;
    }
    std::string destination = destPath;
    if (!silent && !AskCopyTarget(items, count, destination)) return -1;
    // The destination is held as a full path: the extraction runs with other folders current.
    CopyTarget target;
    if (!ResolveCopyTarget(destination, items, count, silent, target)) {
        ShowWarning(kMsgPluginName, kMsgCannotWrite, destination.c_str());
        return 0;
    }
    Copier copier(plugin, !silent);
    if (target.path.empty()) {
        copier.Items(items, count, plugin.Level(), plugin.ObjectId(), target.folder);
    } else {
        copier.ItemAs(items[0], plugin.Level(), plugin.ObjectId(), target.path);
    }
    return copier.Result();
}
