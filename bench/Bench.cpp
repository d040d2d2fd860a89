// zindle-bench: times every panel operation of the plugin, through its exports and in one
// process, against the cheapest way to do the same work, on synthetic MD files of several
// sizes; prints medians, spreads, floors and ratios, and which goals are met.
//
//   zindle-bench [--sizes 500,2000,5000] [--reps N] [--timed-text BYTES] [--edit-text BYTES]
//                [--plugin DIR] [--cache DIR] [--zindle EXE] [--command-reps N] [--commands-only]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/EditMemory.h"
#include "bench/MeasureSize.h"
#include "bench/OwnFind.h"
#include "bench/Measurement.h"
#include "bench/ResultsTable.h"
#include "host/Files.h"

namespace {

using bench::Options;
using bench::SizeResult;

std::string ExeFolder(std::string& exe) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    exe.assign(path, n);
    return host::FolderOf(exe);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::string folder = ExeFolder(o.exe);
    // The build's layout: bench/zindle-bench.exe beside dist/Zindle.
    o.pluginDir = host::JoinPath(host::FolderOf(folder), "dist\\Zindle");
    o.cacheDir = host::JoinPath(folder, "cache");
    o.terminalExe = host::JoinPath(host::FolderOf(folder), "dist\\zindle-host.exe");
    std::string memoryFile, findMemoryFile;
    uint32_t memoryDocument = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--sizes") {
            o.sizes.clear();
            std::string list = value();
            for (size_t at = 0; at < list.size();) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                o.sizes.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        } else if (a == "--reps") {
            o.reps = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--timed-text") {
            o.timedText = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--edit-text") {
            o.editText = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--plugin") {
            o.pluginDir = value();
        } else if (a == "--zindle") {
            o.terminalExe = value();
        } else if (a == "--commands-only") {
            o.terminalOnly = true;
        } else if (a == "--command-reps") {
            o.terminalReps = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--cache") {
            o.cacheDir = value();
        } else if (a == "--find-memory-child") {
            findMemoryFile = value();
        } else if (a == "--memory-child") {
            memoryFile = value();
            memoryDocument = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else {
            std::fprintf(stderr,
                         "usage: zindle-bench [--sizes 500,2000,5000] [--reps N] [--timed-text BYTES] "
                         "[--edit-text BYTES] [--plugin DIR] [--cache DIR] [--zindle EXE] [--command-reps N] [--commands-only]\n");
            return 2;
        }
    }
    if (!memoryFile.empty()) return bench::MemoryChild(o, memoryFile, memoryDocument);
    if (!findMemoryFile.empty()) return bench::FindMemoryChild(o, findMemoryFile);
    for (int n : o.sizes) {
        if (n < 20) {
            std::fprintf(stderr, "bench: a file needs at least 20 objects\n");
            return 2;
        }
    }

    std::vector<SizeResult> results;
    for (int n : o.sizes) {
        SizeResult r;
        if (!bench::Measure(o, n, r)) {
            std::fprintf(stderr, "bench: the run at %d objects failed\n", n);
            return 1;
        }
        results.push_back(std::move(r));
    }
    bench::PrintResults(o, results);
    return 0;
}
