#include "bench/Walks.h"

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/Floors.h"
#include "bench/Timing.h"
#include "host/Files.h"
#include "host/PluginHost.h"
#include "hostapi/HostConstants.h"

namespace bench {

namespace {

constexpr int kWalkedCategory = 5;  // reports: a module, its layout and a description each, 12 % of the objects
const wchar_t kText[] = L"MD Programm text";

std::wstring Numbered(const std::wstring& kind, uint32_t id) { return kind + L"_Number" + std::to_wstring(id); }

// The text streams the category's folders show: the modules and their layouts, then the
// descriptions, so that the floor opens each storage once (it holds what it opened until the
// end, as the platform needs).
std::vector<Path> CategoryTexts(const FilePlan& plan) {
    std::vector<Path> texts;
    // Every workbook holds a layout.
    for (const host::MdObject& o : plan.config.reports) {
        if (!o.workbook) continue;
        texts.push_back({L"Report", Numbered(L"Report", o.id), L"WorkBook", kText});
        texts.push_back({L"Report", Numbered(L"Report", o.id), L"WorkBook", kLayoutStream});
    }
    for (const host::MdObject& o : plan.config.reports)
        if (o.description) texts.push_back({Numbered(L"UserHelp", o.id), kText});
    return texts;
}

// The host's own part of find for one text: the file written into a fresh folder, read, removed.
struct FindFloor {
    std::string base;
    unsigned n = 0;
    bool operator()(const std::string& text) {
        const std::string folder = host::JoinPath(base, "f" + std::to_string(n++));
        if (!CreateDirectoryA(folder.c_str(), nullptr)) return false;
        const std::string file = host::JoinPath(folder, "text");
        std::string back;
        const bool ok = host::WriteWholeFile(file, text) && host::ReadWholeFile(file, back) && back.size() == text.size();
        DeleteFileA(file.c_str());
        RemoveDirectoryA(folder.c_str());
        return ok;
    }
};

}  // namespace

bool MeasureWalks(const Options& o, Bench& b, const std::wstring& floorFile, SizeResult& r) {
    const std::vector<Path> texts = CategoryTexts(r.plan);
    r.walkTexts = static_cast<int>(texts.size());
    const std::string scratch = host::MakeTempFolder("zindle-bench-walk");
    if (scratch.empty()) return false;

    // Find from the category's folder, as the host walks it.
    {
        auto panel = b.Walk({Category(kWalkedCategory)});
        if (!panel) return false;
        size_t fetched = 0;
        FindFloor floor{scratch};
        r.findWalk = TimeInTurns(
            o.reps,
            [&] {
                const host::WalkReport report = panel->FindWalk(true);
                fetched = report.texts.size();
                return report.problems.empty() && fetched == texts.size();
            },
            [&] { return OpenAndReadStreams(floorFile, texts, true, false, std::ref(floor)); });
        if (fetched != texts.size())
            r.findWalk.note = "fetched " + std::to_string(fetched) + " of " + std::to_string(texts.size());

        // Its parts. The listings alone: the same walk without fetching a text, beside the
        // storage opened once and every stream of the walk opened and stat'ed.
        r.findListings = TimeInTurns(
            o.reps, [&] { return panel->FindWalk(false).problems.empty(); },
            [&] { return OpenAndReadStreams(floorFile, texts, false); });
        // The host's own steps for each text, as the test host takes them around GetFiles (a
        // fresh temporary folder, the file found in it, read, the folder removed), with the file
        // written by the host itself; beside the floor's own part of the same.
        std::vector<std::string> bytes;
        if (!OpenAndReadStreams(floorFile, texts, true, false, [&](const std::string& text) {
                bytes.push_back(text);
                return true;
            }))
            return false;
        FindFloor hostFloor{scratch};
        r.findHostPart = TimeInTurns(
            o.reps,
            [&] {
                for (const std::string& text : bytes) {
                    const std::string folder = host::MakeTempFolder("zindle-get");
                    if (folder.empty() || !host::WriteWholeFile(host::JoinPath(folder, "text"), text)) return false;
                    const std::vector<std::string> files = host::FilesIn(folder);
                    std::string back;
                    const bool ok = files.size() == 1 && host::ReadWholeFile(host::JoinPath(folder, files[0]), back) &&
                                    back.size() == text.size();
                    host::RemoveTree(folder);
                    if (!ok) return false;
                }
                return true;
            },
            [&] {
                for (const std::string& text : bytes)
                    if (!hostFloor(text)) return false;
                return true;
            });
    }

    // Quick view on the category's folder item from the top: every folder listed, sizes added up.
    {
        auto panel = b.Walk({});
        if (!panel) return false;
        const auto& items = panel->Items();
        auto it = std::find_if(items.begin(), items.end(), Category(kWalkedCategory));
        if (it == items.end()) return false;
        const std::string name = it->name;
        unsigned files = 0;
        uint64_t counted = 0;
        r.quickScan = TimeInTurns(
            o.reps,
            [&] {
                const host::WalkReport report = panel->QuickViewScan(name);
                files = report.files;
                return report.problems.empty() && files == texts.size();
            },
            [&] {
                counted = 0;
                return OpenAndReadStreams(floorFile, texts, true, false, [&](const std::string& text) {
                    counted += text.size();
                    return true;
                });
            });
        if (files != texts.size()) r.quickScan.note = "measured " + std::to_string(files) + " texts";
    }

    // F5 of the category's folder from the top into a fresh folder, without a dialog.
    {
        auto panel = b.Walk({});
        if (!panel) return false;
        const auto& items = panel->Items();
        auto it = std::find_if(items.begin(), items.end(), Category(kWalkedCategory));
        if (it == items.end()) return false;
        const host::Item item = *it;
        unsigned turn = 0;
        std::string target;
        r.copyOut = TimeInTurns(
            o.reps, [&] { return panel->Copy({item}, target, 0, OPM_SILENT) == 1; },
            [&] {
                unsigned n = 0;
                return OpenAndReadStreams(floorFile, texts, true, false, [&](const std::string& text) {
                    return host::WriteWholeFile(host::JoinPath(target, "t" + std::to_string(n++)), text);
                });
            },
            [&] {
                if (!target.empty()) host::RemoveTree(target);
                target = host::JoinPath(scratch, "copy" + std::to_string(turn++));
                CreateDirectoryA(target.c_str(), nullptr);
            });
        if (!target.empty()) host::RemoveTree(target);
    }
    host::RemoveTree(scratch);
    return true;
}

}  // namespace bench
