#include "terminal/Bridge.h"

#include <windows.h>

#include "host/Files.h"
#include "terminal/Console.h"
#include "terminal/Failure.h"

namespace zhost {

bool HaveBridge() { return !EnvironmentVariable(L"ZINDLE_EDIT_BRIDGE").empty(); }

std::string BridgeFile(const std::string& name) {
    std::string folder, why;
    if (!FileName(EnvironmentVariable(L"ZINDLE_EDIT_BRIDGE"), folder, &why)) throw Failure(why);
    return host::JoinPath(folder, name);
}

std::string AskBridge(const std::string& request, const std::string& body, const std::string& reply) {
    const std::string asked = BridgeFile(request), answer = BridgeFile(reply);
    DeleteFileA(answer.c_str());
    const std::string pending = asked + ".tmp";
    if (!host::WriteWholeFile(pending, body) || !MoveFileExA(pending.c_str(), asked.c_str(), MOVEFILE_REPLACE_EXISTING))
        throw Failure("cannot ask ./zindle through " + ShownPath(host::FolderOf(asked)));
    // The reply is renamed into place whole; its line end says so once more.
    for (;;) {
        std::string bytes;
        if (host::FileExists(answer) && host::ReadWholeFile(answer, bytes) && !bytes.empty() && bytes.back() == '\n') {
            DeleteFileA(answer.c_str());
            return bytes;
        }
        Sleep(50);
    }
}

}  // namespace zhost
