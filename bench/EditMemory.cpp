#include "bench/EditMemory.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>
#include <psapi.h>

#include "bench/Measurement.h"
#include "bench/PanelDriver.h"
#include "common/Win32Handles.h"
#include "host/PluginHost.h"

namespace bench {

int MemoryChild(const Options& o, const std::string& file, uint32_t document) {
    host::PluginHost::Options ho;
    ho.pluginDir = o.pluginDir;
    host::PluginHost host(ho);
    if (!host.Loaded()) return 2;
    Bench b(host, file);
    auto panel = b.Walk({Category(3), Object(document)});
    if (!panel) return 3;
    const host::Item* item = panel->Find(Oem1251("Модуль документа"));
    if (!item) return 4;
    PROCESS_MEMORY_COUNTERS before{}, after{};
    before.cb = after.cb = sizeof before;
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    auto edit = panel->BeginEdit(*item);
    if (edit.getResult != 1 || edit.file.empty()) return 5;
    {
        // The editor's save: a few bytes change, in place.
        FileHandle f(CreateFileA(edit.file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        SetFilePointer(f.Get(), 4096, nullptr, FILE_BEGIN);
        DWORD wrote = 0;
        WriteFile(f.Get(), "edited", 6, &wrote, nullptr);
    }
    int put = panel->EndEdit(edit);
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    if (put != 1) return 6;
    std::printf("memory %lu %lu %lu\n", static_cast<unsigned long>(before.WorkingSetSize),
                static_cast<unsigned long>(before.PeakWorkingSetSize), static_cast<unsigned long>(after.PeakWorkingSetSize));
    return 0;
}

Memory MeasureMemory(const Options& o, const std::string& file, uint32_t document) {
    return RunMemoryChild(o, "--memory-child \"" + file + "\" " + std::to_string(document), "edit");
}

Memory RunMemoryChild(const Options& o, const std::string& arguments, const std::string& what) {
    Memory m;
    std::string command = "\"" + o.exe + "\" --plugin \"" + o.pluginDir + "\" " + arguments;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readRaw = nullptr, writeRaw = nullptr;
    if (!CreatePipe(&readRaw, &writeRaw, &sa, 0)) return m;
    FileHandle readEnd(readRaw), writeEnd(writeRaw);
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd.Get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    writeEnd.Close();  // the child holds its own copy: the pipe ends with the child
    std::string out;
    if (started) {
        const ProcessHandles child(pi);
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(readEnd.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
        const DWORD code = child.WaitForExit();
        if (code != 0) m.note = "the " + what + " failed (" + std::to_string(code) + ")";
    } else {
        m.note = "cannot start " + o.exe;
    }
    unsigned long ws = 0, peakBefore = 0, peakAfter = 0;
    const char* at = std::strstr(out.c_str(), "memory ");
    if (at && std::sscanf(at, "memory %lu %lu %lu", &ws, &peakBefore, &peakAfter) == 3) {
        m.ok = true;
        m.baselineMb = Mb(ws);
        m.peakMb = Mb(peakAfter);
        m.growthMb = Mb(peakAfter > ws ? peakAfter - ws : 0);
        m.masked = peakAfter == peakBefore;
    } else if (m.note.empty()) {
        m.note = "no figures from the " + what;
    }
    return m;
}

}  // namespace bench
