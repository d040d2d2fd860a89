#include "terminal/UserPath.h"

#include "host/Files.h"
#include "terminal/Console.h"
#include "terminal/Failure.h"

namespace zhost {

namespace {

// ./zindle hands on its arguments as typed and names its current folder in ZINDLE_UNIX_CWD: a
// path typed there is a Unix one, and Wine's drive Z: is the Unix root. A Windows path (a drive
// letter, or \\server) stays as it is.
std::string WindowsForm(const std::string& typed) {
    const std::string cwd = EnvironmentVariable(L"ZINDLE_UNIX_CWD");
    if (cwd.empty() || typed.empty()) return typed;
    const bool drive = typed.size() >= 2 && typed[1] == ':' && ((typed[0] | 0x20) >= 'a' && (typed[0] | 0x20) <= 'z');
    if (drive || typed.compare(0, 2, "\\\\") == 0) return typed;
    std::string path = typed[0] == '/' ? typed : cwd + "/" + typed;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

}  // namespace

std::string UserPath(const std::string& typed) {
    std::string oem, why;
    if (!FileName(WindowsForm(typed), oem, &why)) throw Failure(why);
    std::string full = host::FullPath(oem);
    RememberTypedPath(full, typed);
    return full;
}

}  // namespace zhost
