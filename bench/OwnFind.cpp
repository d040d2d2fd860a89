#include "bench/OwnFind.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
#include <psapi.h>

#include "bench/EditMemory.h"
#include "bench/Floors.h"
#include "bench/Timing.h"
#include "hostapi/HostConstants.h"

namespace bench {

namespace {

constexpr int kKeyF7 = 0x76;
// The find dialog's items the bench answers (shell/FindDialog.h): the pattern, the layouts and
// the metadata text on, the whole file, the Find button.
constexpr int kPatternEdit = 2, kLayoutsBox = 7, kMetadataBox = 8, kWholeFile = 10, kFindButton = 13;
const char kNowhere[] = "ZzNowhereQq";

// Every text the panel shows but the metadata text: each module's and description's stream and
// each layout, found by walking the file's storages once.
void CollectTexts(IStorage* storage, Path& at, std::vector<Path>& out) {
    ComPtr<IEnumSTATSTG> items;
    if (FAILED(storage->EnumElements(0, nullptr, 0, items.Receive()))) return;
    STATSTG s{};
    while (items->Next(1, &s, nullptr) == S_OK) {
        const std::wstring name = s.pwcsName ? s.pwcsName : L"";
        CoTaskMemFree(s.pwcsName);
        if (s.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            if (SUCCEEDED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.Receive()))) {
                at.push_back(name);
                CollectTexts(sub.Get(), at, out);
                at.pop_back();
            }
        } else if (s.type == STGTY_STREAM && (name == L"MD Programm text" || name == kLayoutStream)) {
            at.push_back(name);
            out.push_back(at);
            at.pop_back();
        }
    }
}

host::DialogAnswer Nowhere() {
    host::DialogAnswer a;
    a.setText = {{kPatternEdit, kNowhere}};
    // The dialog's defaults: the layouts, not the metadata text (which the floor does not read).
    a.setSelected = {{kLayoutsBox, 1}, {kMetadataBox, 0}, {kWholeFile, 1}};
    a.closeItem = kFindButton;
    return a;
}

// Shift+F7 answered for a word found nowhere: true when it ended in its one note, with shown
// the texts its last progress box counted.
bool FindNowhere(host::PluginHost& host, host::Panel& panel, int& shown) {
    host.Menus.clear();
    host.Messages.clear();
    host.DialogAnswers.push_back(Nowhere());
    const bool taken = panel.PressKey(kKeyF7, PKF_SHIFT, 0) == 1;
    // Found nowhere: no results menu, one note after the progress boxes ("... %u of %u").
    shown = 0;
    for (const host::MessageCall& m : host.Messages) {
        if (m.buttons != 0 || m.items.size() < 2) continue;
        const std::string& line = m.items[1];
        const size_t last = line.find_last_not_of("0123456789");
        if (last != std::string::npos && last + 1 < line.size()) shown = std::atoi(line.c_str() + last + 1);
    }
    return taken && host.Menus.empty() && !host.Messages.empty() && host.Messages.back().buttons == 1;
}

}  // namespace

int FindMemoryChild(const Options& o, const std::string& file) {
    host::PluginHost::Options ho;
    ho.pluginDir = o.pluginDir;
    host::PluginHost host(ho);
    if (!host.Loaded()) return 2;
    Bench b(host, file);
    auto panel = b.Walk({});
    if (!panel) return 3;
    PROCESS_MEMORY_COUNTERS before{}, after{};
    before.cb = after.cb = sizeof before;
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    int shown = 0;
    if (!FindNowhere(host, *panel, shown)) return 4;
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    std::printf("memory %lu %lu %lu\n", static_cast<unsigned long>(before.WorkingSetSize),
                static_cast<unsigned long>(before.PeakWorkingSetSize), static_cast<unsigned long>(after.PeakWorkingSetSize));
    return 0;
}

void MeasureOwnFind(const Options& o, host::PluginHost& host, Bench& b, const std::string& file,
                    const std::wstring& floorFile, SizeResult& r) {
    std::vector<Path> texts;
    {
        ComPtr<IStorage> root;
        if (SUCCEEDED(StgOpenStorage(floorFile.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()))) {
            Path at;
            CollectTexts(root.Get(), at, texts);
        }
    }
    r.ownFindTexts = static_cast<int>(texts.size());
    auto panel = b.Walk({});
    if (!panel || texts.empty()) {
        r.ownFind.failed = true;
        r.ownFind.note = "no panel or no texts";
        return;
    }
    if (!FindNowhere(host, *panel, r.ownFindShown)) {
        r.ownFind.failed = true;
        r.ownFind.note = "the find did not end in its note";
        return;
    }
    int shown = 0;
    r.ownFind = TimeInTurns(o.reps, [&] { return FindNowhere(host, *panel, shown); },
                            [&] { return OpenAndReadStreams(floorFile, texts, true); });
    // The host's own find of the same panel, once: a fresh folder and GetFiles per text.
    const double t0 = Now();
    const host::WalkReport walk = panel->FindWalk(true);
    r.ownFindHostWalkMs = Now() - t0;
    r.ownFindHostWalkTexts = static_cast<int>(walk.texts.size());
    // Its memory above the panel at rest, in a process of its own (this one grew with the rows before).
    r.ownFindMemory = RunMemoryChild(o, "--find-memory-child \"" + file + "\"", "find");
}

}  // namespace bench
