// The plugin DLL as the host finds it: the thirteen entry points under their plain names.
#include <windows.h>

#include "common/Win32Handles.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::DistDir;

TEST(ExportTable, EveryEntryPointIsExportedUnderItsPlainName) {
    const ModuleHandle plugin(LoadLibraryA(host::JoinPath(DistDir(), "Zindle.dll").c_str()));
    const HMODULE m = plugin.Get();
    ASSERT_NE(m, nullptr);
    for (const char* name : {"SetStartupInfo", "GetPluginInfo", "OpenFilePlugin", "ClosePlugin", "GetFindData",
                             "FreeFindData", "ExitFAR", "SetDirectory", "GetOpenPluginInfo", "Configure", "GetFiles",
                             "PutFiles", "ProcessKey"}) {
        EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
    }
    // Decorated stdcall names would not be found by the host.
    EXPECT_EQ(GetProcAddress(m, "SetStartupInfo@4"), nullptr);
    EXPECT_EQ(GetProcAddress(m, "_SetStartupInfo@4"), nullptr);
}

}  // namespace
