// A host that dies right after a save: extracts the global module of the MD file given, saves
// the file given as its new text, and ends the process at once, releasing nothing, so that only
// what the save itself put on disk is there. Exit code 0 when both calls returned 1.
//
//   editing_abrupt_end <md file> <edit folder> <file holding the new text>
#include <cstdio>
#include <memory>
#include <string>

#include <windows.h>

#include "shell/MDPlugin.h"
#include "shell/PathText.h"
#include "transfer/Editing.h"
#include "tests/support/ListedText.h"
#include "tests/support/TestSupport.h"

namespace {

int Run(const char* mdFile, const char* editFolder, const char* textFile) {
    std::string text;
    if (!host::ReadWholeFile(textFile, text)) return 10;
    // Never destroyed: its storages would be released, and released storages write out.
    MDPlugin& plugin = *new MDPlugin;
    std::string folder(mdFile, BaseName(mdFile) - mdFile);
    if (!plugin.Place(mdFile, folder.c_str())) return 11;
    plugin.UseArchiver(std::make_unique<CInfoZip>(testing_support::DistDir() + "\\"));
    if (!plugin.Archiver()->LoadZipLibrary() || !plugin.Archiver()->LoadUnzipLibrary()) return 13;
    PluginPanelItem item =
        testing_support::ListedText(plugin, {L"TypedText", L"ModuleText_Number1", L"MD Programm text"});
    if (item.UserData == 0) return 15;
    if (GetPanelFiles(plugin, &item, 1, 0, editFolder, OPM_SILENT | OPM_EDIT) != 1) return 16;
    if (!host::WriteWholeFile(host::JoinPath(editFolder, item.cFileName), text)) return 17;
    if (!SetCurrentDirectoryA(editFolder)) return 18;
    PluginPanelItem saved{};
    CopyText(saved.cFileName, item.cFileName);
    return PutPanelFiles(plugin, &saved, 1, 0, OPM_EDIT) == 1 ? 0 : 19;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    int code = Run(argv[1], argv[2], argv[3]);
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));  // no release, no flush on the way out
    return code;
}
