// One save through the plugin, for the crash test to kill at a point of its choosing:
//   crash_worker CASEFILE BEGIN DONE
// The case file holds, one a line: the MD file, the file with the new text, then the panel's
// names (OEM) from the root down to the text. The worker opens the MD file in a panel (and
// prints "L <copies of ours before> <after> <file unchanged 0|1>": the opening removes a cut
// save's copy and leaves the file as it was), extracts the text as F4 does, writes the new text
// into the extracted file, then sets the event BEGIN, calls PutFiles as the editor's save does
// and sets DONE; then prints "P <result> <microseconds> <warnings>".
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "host/PluginHost.h"
#include "tests/reliability/CrashCase.h"
#include "tests/support/TestSupport.h"

namespace {

int Fail(const char* what) {
    std::printf("F %s\n", what);
    std::fflush(stdout);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_worker CASEFILE BEGIN DONE\n");
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::string caseBytes;
    if (!host::ReadWholeFile(argv[1], caseBytes)) return Fail("cannot read the case");
    const std::vector<std::string> lines = reliability::CaseLines(caseBytes);
    if (lines.size() < 3) return Fail("a short case");
    const std::string& file = lines[0];
    std::string text;
    if (!host::ReadWholeFile(lines[1], text)) return Fail("cannot read the text");
    const FileHandle begin(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
    const FileHandle done(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]));
    if (!begin.Valid() || !done.Valid()) return Fail("no events");
    const std::string tmp = host::JoinPath(host::FolderOf(argv[1]), "tmp");
    CreateDirectoryA(tmp.c_str(), nullptr);
    SetEnvironmentVariableA("TMP", tmp.c_str());
    SetEnvironmentVariableA("TEMP", tmp.c_str());

    host::PluginHost::Options options;
    options.pluginDir = testing_support::DistDir();
    options.rootKey = "Software\\ZindleCrash";
    host::PluginHost host(options);
    if (!host.Loaded()) return Fail("the plugin does not load");

    std::string before, after;
    const size_t copiesBefore = reliability::OthersBeside(file).size();
    if (!reliability::ReadShared(file, before)) return Fail("cannot read the MD file");
    auto panel = host.OpenFile(file);
    if (!panel || panel->List() != 1) return Fail("the MD file does not open");
    const size_t copiesAfter = reliability::OthersBeside(file).size();
    const bool same = reliability::ReadShared(file, after) && after == before;
    std::printf("L %zu %zu %d\n", copiesBefore, copiesAfter, same ? 1 : 0);
    std::fflush(stdout);

    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        if (panel->Enter(lines[i]) != 1) return Fail("a folder does not open");
    }
    const host::Item* item = panel->Find(lines.back());
    if (!item) return Fail("no such text");
    host::Panel::EditResult edit = panel->BeginEdit(*item);
    if (edit.getResult != 1 || edit.file.empty()) return Fail("the text does not extract");
    if (!host::WriteWholeFile(edit.file, text)) return Fail("cannot write the edited text");
    const std::string bare = edit.file.substr(edit.folder.size() + 1);

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    SetEvent(begin.Get());
    QueryPerformanceCounter(&t0);
    const int stored = panel->PutFiles(bare, edit.folder, OPM_EDIT);
    QueryPerformanceCounter(&t1);
    SetEvent(done.Get());
    const long long micros = (t1.QuadPart - t0.QuadPart) * 1000000 / freq.QuadPart;
    std::printf("P %d %lld %zu\n", stored, micros, host.Messages.size());
    std::fflush(stdout);
    panel->Close();
    host::RemoveTree(edit.folder);
    host.Exit();
    return 0;
}
