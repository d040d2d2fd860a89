// A stand-in for the zip and unzip libraries, copied by the tests under the names ZIPDLL.LIB and
// UNZDLL.LIB. It does no work: it only answers the version queries with known values and tells
// which folder was current when it was loaded. Built in variants that lack an entry point.
#include <windows.h>

#include "tests/spine/fakezip/FakeZip.h"

namespace {
char g_loadDirectory[MAX_PATH + 1];
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DWORD n = GetCurrentDirectoryA(sizeof g_loadDirectory, g_loadDirectory);
        if (n == 0 || n >= sizeof g_loadDirectory) g_loadDirectory[0] = '\0';
    }
    return TRUE;
}

__declspec(dllexport) const char* WINAPI FakeZipLoadDirectory() { return g_loadDirectory; }

#ifndef FAKEZIP_NO_VERSION
__declspec(dllexport) uint32_t WINAPI GetZipDllVersion() { return kFakeZipVersion; }
__declspec(dllexport) uint32_t WINAPI GetUnzDllVersion() { return kFakeUnzipVersion; }
#endif

#ifndef FAKEZIP_NO_EXEC
// Nothing is zipped or extracted: a count of 0 files done.
__declspec(dllexport) int WINAPI ZipDllExec(void*) { return 0; }
__declspec(dllexport) int WINAPI UnzDllExec(void*) { return 0; }
#endif

}  // extern "C"
