// The old interface's exports beside the current ones, for the build that carries both sets:
// each only says that it was called, so that a host's log shows which set it took.
#include <windows.h>

#include "hostapi/HostRecords.h"
#include "tests/hostapi/wplugin/WPluginLog.h"

extern "C" {

__declspec(dllexport) void WINAPI SetStartupInfo(const PluginStartupInfo*) { WPluginLog(L"ANSI SetStartupInfo"); }
__declspec(dllexport) void WINAPI GetPluginInfo(PluginInfo* info) {
    WPluginLog(L"ANSI GetPluginInfo");
    static const char* menu[] = {"WPlugin ANSI"};
    info->StructSize = sizeof *info;
    info->PluginMenuStrings = menu;
    info->PluginMenuStringsNumber = 1;
}
__declspec(dllexport) HANDLE WINAPI OpenFilePlugin(char*, const unsigned char*, int) {
    WPluginLog(L"ANSI OpenFilePlugin");
    return INVALID_HANDLE_VALUE;
}
__declspec(dllexport) HANDLE WINAPI OpenPlugin(int, intptr_t) {
    WPluginLog(L"ANSI OpenPlugin");
    return INVALID_HANDLE_VALUE;
}
__declspec(dllexport) int WINAPI GetFindData(HANDLE, PluginPanelItem**, int*, int) { return 0; }
__declspec(dllexport) void WINAPI FreeFindData(HANDLE, PluginPanelItem*, int) {}
__declspec(dllexport) void WINAPI ClosePlugin(HANDLE) {}
__declspec(dllexport) void WINAPI ExitFAR() { WPluginLog(L"ANSI ExitFAR"); }

}  // extern "C"
