#include "terminal/Editor.h"

#include <cstdlib>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "host/Text.h"
#include "terminal/Bridge.h"
#include "terminal/Failure.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

std::string Environment(const wchar_t* name) {
    wchar_t buf[4096];
    DWORD n = GetEnvironmentVariableW(name, buf, sizeof buf / sizeof buf[0]);
    if (n == 0 || n >= sizeof buf / sizeof buf[0]) return {};
    return Utf8FromWide(std::wstring(buf, n));
}

int RunThroughBridge(const std::string& oemFile) {
    // Under Wine the other side is a Unix shell: it gets the Unix path.
    std::string shown = RunningUnderWine() ? ShownPath(oemFile) : host::OemToUtf8(oemFile);
    return std::atoi(AskBridge("request", shown + "\n", "reply").c_str());
}

int RunHere(const std::string& command, const std::string& oemFile) {
    std::wstring line = WideFromUtf8(command + " \"" + host::OemToUtf8(oemFile) + "\"");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::string hint = RunningUnderWine() ? " (under Wine, run edit through ./zindle, which starts Unix editors)" : "";
        throw Failure("cannot start the editor " + command + hint);
    }
    return static_cast<int>(ProcessHandles(pi).WaitForExit());
}

}  // namespace

std::string EditorCommand() {
    std::string command = Environment(L"VISUAL");
    if (command.empty()) command = Environment(L"EDITOR");
    return command.empty() ? "vi" : command;
}

int RunEditor(const std::string& oemFile) {
    if (HaveBridge()) return RunThroughBridge(oemFile);
    return RunHere(EditorCommand(), oemFile);
}

}  // namespace zhost
