// Runs damaged variants of one MD file through the plugin, one after another in one host:
//   corrupt_worker SOURCE SEED CHANGED FIRST COUNT SANDBOX
// Each variant is written to SANDBOX\CASE.MD (CASE.ERT for an external report), opened,
// walked and every text extracted; its
// temporary folders live in SANDBOX too. Before a case it prints "B <index>", after it
// "E <index> <changed 0|1> <texts extracted> <problems or ->". A case that never ends is the test's to judge: a
// crash ends the process, a hang is stopped by the test's watchdog.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "host/Files.h"
#include "host/PluginHost.h"
#include "tests/reliability/DamagedVariants.h"
#include "tests/reliability/FullWalk.h"
#include "tests/support/TestSupport.h"

namespace {

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* e) {
    std::printf("X %08lx\n", e && e->ExceptionRecord ? e->ExceptionRecord->ExceptionCode : 0ul);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: corrupt_worker SOURCE SEED CHANGED FIRST COUNT SANDBOX\n");
        return 2;
    }
    // No debugger and no box: a crash is a line and an exit code.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    std::string source;
    if (!host::ReadWholeFile(argv[1], source)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const reliability::DamagedVariants variants(source, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                                std::strtoul(argv[3], nullptr, 10));
    const size_t first = std::strtoul(argv[4], nullptr, 10);
    const size_t count = std::strtoul(argv[5], nullptr, 10);
    const std::string sandbox = argv[6];
    const std::string tmp = host::JoinPath(sandbox, "tmp");
    CreateDirectoryA(sandbox.c_str(), nullptr);
    CreateDirectoryA(tmp.c_str(), nullptr);
    SetEnvironmentVariableA("TMP", tmp.c_str());
    SetEnvironmentVariableA("TEMP", tmp.c_str());
    // An external report's copies keep its extension: the name decides how the plugin takes it.
    const std::string sourceName = argv[1];
    const bool report = sourceName.size() > 4 && (sourceName.compare(sourceName.size() - 4, 4, ".ert") == 0 ||
                                                  sourceName.compare(sourceName.size() - 4, 4, ".ERT") == 0);
    const std::string caseName = report ? "CASE.ERT" : "CASE.MD";
    const std::string file = host::JoinPath(sandbox, caseName);

    host::PluginHost::Options options;
    options.pluginDir = testing_support::DistDir();
    options.rootKey = "Software\\ZindleReliability";
    host::PluginHost host(options);
    if (!host.Loaded()) {
        std::fprintf(stderr, "%s\n", host.Error().c_str());
        return 2;
    }
    for (size_t i = first; i < first + count && i < variants.Count(); ++i) {
        std::printf("B %zu\n", i);
        std::fflush(stdout);
        const std::string bytes = variants.Make(i);
        std::string problems;
        int texts = 0;
        if (!host::WriteWholeFile(file, bytes)) problems += " cannot-write-case";
        {
            auto panel = host.OpenFile(file);
            if (panel) {
                texts = reliability::WalkAndExtract(*panel).texts;
                panel->Close();
            }
        }
        std::string after;
        const bool changed = !host::ReadWholeFile(file, after) || after != bytes;
        for (const auto& m : reliability::UnexpectedMessages(host.Messages)) problems += " message:" + m;
        host.Messages.clear();
        // Nothing may stay behind: not beside the file, not in the temporary folder.
        SetCurrentDirectoryA(sandbox.c_str());
        for (const auto& left : host::FilesBelow(sandbox)) {
            if (left != caseName) problems += " left:" + left;
        }
        for (char& c : problems)
            if (c == '\n' || c == '\r') c = ' ';
        std::printf("E %zu %d %d %s\n", i, changed ? 1 : 0, texts, problems.empty() ? "-" : problems.c_str() + 1);
        std::fflush(stdout);
    }
    host.Exit();
    return 0;
}
