#include "bench/TerminalRows.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>
#include <psapi.h>

#include "bench/Floors.h"
#include "bench/PlainRead.h"
#include "bench/PlatformReads.h"
#include "bench/Timing.h"
#include "common/Win32Handles.h"
#include "host/Files.h"

namespace bench {

namespace {

// A word of no text of the synthetic files.
constexpr char kNowhere[] = "qzxjvwnowhere";
constexpr int kImported = 5;

struct Run {
    bool started = false;
    DWORD status = 0;
    SIZE_T peak = 0;  // the process's peak working set, as last seen while it ran
};

// Runs the program with the arguments, its standard output into the file (the null device
// when none), its errors into the bench's own. The peak is asked for while it runs: once it has
// ended, there is no process left to ask under Wine.
Run RunProgram(const std::string& exe, const std::string& args, const std::string& outFile = "") {
    Run run;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    FileHandle out(CreateFileA(outFile.empty() ? "NUL" : outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle in(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
    if (!out.Valid() || !in.Valid()) return run;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.Get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = in.Get();
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + exe + "\" " + args;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return run;
    const ProcessHandles child(pi);
    run.started = true;
    while (WaitForSingleObject(child.Process(), 20) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS m{};
        m.cb = sizeof m;
        if (GetProcessMemoryInfo(child.Process(), &m, sizeof m) && m.PeakWorkingSetSize > run.peak)
            run.peak = m.PeakWorkingSetSize;
    }
    run.status = child.WaitForExit(0xFFFFFFFFu);
    return run;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The files of an export folder that import may store into: an object's texts (a folder below a
// category), no layout (named "... (dialog)") and no metadata text.
std::vector<std::string> WritableFiles(const std::string& dir) {
    std::vector<std::string> files = host::FilesBelow(dir), picked;
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files) {
        const size_t n = rel.size();
        if (n < 4 || rel.compare(n - 4, 4, ".txt") != 0 || rel.find('(') != std::string::npos) continue;
        if (std::count(rel.begin(), rel.end(), '\\') < 2) continue;
        picked.push_back(host::JoinPath(dir, rel));
        if (picked.size() == static_cast<size_t>(kImported)) break;
    }
    return picked;
}

}  // namespace

bool MeasureTerminal(const Options& o, const std::string& cached, const std::string& scratch, SizeResult& r) {
    const std::string exe = o.terminalExe;
    const std::string a = host::JoinPath(scratch, "TERMA.MD"), b = host::JoinPath(scratch, "TERMB.MD");
    const std::string imported = host::JoinPath(scratch, "TERMI.MD");
    if (!CopyFileA(cached.c_str(), a.c_str(), FALSE) || !CopyFileA(cached.c_str(), b.c_str(), FALSE) ||
        !CopyFileA(cached.c_str(), imported.c_str(), FALSE))
        return false;
    // The program run straight, not through ./zindle: Windows paths, no Unix folder to resolve.
    SetEnvironmentVariableA("ZINDLE_UNIX_CWD", nullptr);
    const std::string outFile = host::JoinPath(scratch, "out.txt");
    const int reps = o.terminalReps;

    Run rest = RunProgram(exe, "--version");
    if (!rest.started || rest.status != 0) {
        std::fprintf(stderr, "bench: cannot run %s --version\n", exe.c_str());
        return false;
    }
    r.terminalRestPeak = rest.peak;

    // The floor's two parts apart, and the floor itself for each command.
    PlainReadResult plain;
    // The process at rest: the highest peak of its start-up seen (a run that short may end
    // before it is asked).
    auto startUp = [&] {
        const Run run = RunProgram(exe, "--version");
        r.terminalRestPeak = std::max(r.terminalRestPeak, run.peak);
        return run.status == 0;
    };
    r.terminalFloorParts = TimeInTurns(reps, startUp, [&] { return PlainReadEveryText(a, plain); });
    r.plainTexts = plain.texts;
    r.plainTextBytes = plain.textBytes;
    auto floor = [&] {
        PlainReadResult p;
        return startUp() && PlainReadEveryText(a, p);
    };
    auto floorTwo = [&] {
        PlainReadResult p, q;
        return startUp() && PlainReadEveryText(a, p) && PlainReadEveryText(b, q);
    };
    // Runs a command, checks its status and keeps its peak.
    auto command = [&](const std::string& args, DWORD expected, SIZE_T& peak, const std::string& out = "") {
        const Run run = RunProgram(exe, args, out);
        peak = std::max(peak, run.peak);
        if (run.status != expected)
            std::fprintf(stderr, "bench: zindle-host %s: status %lu, not %lu\n", args.c_str(),
                         static_cast<unsigned long>(run.status), static_cast<unsigned long>(expected));
        return run.started && run.status == expected;
    };

    std::fprintf(stderr, "bench: %d objects: zindle tree\n", r.objects);
    r.zTree = TimeInTurns(reps, [&] { return command("tree " + Quoted(a), 0, r.zTreePeak, outFile); }, floor);
    std::fprintf(stderr, "bench: %d objects: zindle grep -l\n", r.objects);
    r.zGrep = TimeInTurns(reps, [&] { return command(std::string("grep -l ") + kNowhere + " " + Quoted(a), 1, r.zGrepPeak); },
                          floor);
    std::fprintf(stderr, "bench: %d objects: zindle textconv\n", r.objects);
    r.zTextconv = TimeInTurns(reps, [&] { return command("textconv " + Quoted(a), 0, r.zTextconvPeak, outFile); }, floor);
    std::fprintf(stderr, "bench: %d objects: zindle diff\n", r.objects);
    r.zDiff = TimeInTurns(reps, [&] { return command("diff " + Quoted(a) + " " + Quoted(b), 0, r.zDiffPeak, outFile); },
                          floorTwo);

    // Each export into a folder of its own, made afresh before the turn.
    std::fprintf(stderr, "bench: %d objects: zindle export\n", r.objects);
    unsigned turn = 0;
    std::string target;
    auto freshTarget = [&] {
        if (!target.empty()) host::RemoveTree(target);
        target = host::JoinPath(scratch, "export" + std::to_string(turn++));
    };
    r.zExport = TimeInTurns(reps, [&] { return command("export " + Quoted(a) + " " + Quoted(target), 0, r.zExportPeak, outFile); },
                            floor, freshTarget);
    if (!target.empty()) host::RemoveTree(target);
    target.clear();

    // import of a few changed files of an export, beside an export of the file and a plain copy
    // of it (the floor of one save).
    std::fprintf(stderr, "bench: %d objects: zindle import\n", r.objects);
    const std::string edits = host::JoinPath(scratch, "edits");
    SIZE_T unused = 0;
    std::vector<std::string> changed;
    if (command("export " + Quoted(imported) + " " + Quoted(edits), 0, unused, outFile)) changed = WritableFiles(edits);
    if (changed.size() != static_cast<size_t>(kImported)) {
        r.zImport.failed = true;
        r.zImport.note = "no " + std::to_string(kImported) + " texts to change in the export";
    } else {
        const std::wstring wide = WidePath(imported), plainSource = wide + L".plain", plainOver = wide + L".over";
        CopyFileW(wide.c_str(), plainSource.c_str(), FALSE);
        CopyFileW(wide.c_str(), plainOver.c_str(), FALSE);
        bool importTurn = false;
        int round = 0;
        r.zImport = TimeInTurns(
            reps,
            [&] { return command("import " + Quoted(imported) + " " + Quoted(edits), 0, r.zImportPeak, outFile); },
            [&] {
                SIZE_T peak = 0;
                return command("export " + Quoted(imported) + " " + Quoted(target), 0, peak, outFile) &&
                       PlainCopyOver(plainSource, plainOver);
            },
            [&] {
                importTurn = !importTurn;
                if (importTurn) {
                    // Every changed file gets a line of its own at its end, new each turn.
                    ++round;
                    for (const std::string& file : changed) {
                        std::string bytes;
                        host::ReadWholeFile(file, bytes);
                        host::WriteWholeFile(file, bytes + "// bench " + std::to_string(round) + "\r\n");
                    }
                } else {
                    freshTarget();
                }
            });
        DeleteFileW(plainSource.c_str());
        DeleteFileW(plainOver.c_str());
        if (!target.empty()) host::RemoveTree(target);
    }
    host::RemoveTree(edits);
    DeleteFileA(outFile.c_str());
    for (const std::string& f : {a, b, imported}) DeleteFileA(f.c_str());
    return true;
}

}  // namespace bench
