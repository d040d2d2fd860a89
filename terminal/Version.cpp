// --version: the program's version and that of the plugin it would load. Both come from the
// project's version in the build: the program gets it as a definition, the plugin as its
// version resource.
#include <windows.h>

#include <string>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

// The file version of a module's version resource, "major.minor.patch"; "" when it has none.
std::string FileVersion(const std::string& oemPath) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(oemPath.c_str(), &ignored);
    if (size == 0) return {};
    std::string block(size, '\0');
    if (!GetFileVersionInfoA(oemPath.c_str(), 0, size, &block[0])) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(&block[0], "\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof *info || info->dwSignature != 0xFEEF04BD)
        return {};
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS));
}

}  // namespace

int PrintVersion(const HostOptions& options) {
    WriteOut(std::string("zindle ") + ZINDLE_VERSION + "\n");
    std::string dll = host::JoinPath(options.pluginDir, "Zindle.dll");
    if (!host::FileExists(dll)) throw Failure("no plugin at " + ShownPath(dll));
    std::string version = FileVersion(dll);
    if (version.empty()) throw Failure("the plugin " + ShownPath(dll) + " carries no version");
    WriteOut("plugin " + version + " " + ShownPath(dll) + "\n");
    return 0;
}

}  // namespace zhost
