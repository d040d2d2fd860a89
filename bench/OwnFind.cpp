#include "bench/OwnFind.h"

#include <atomic>
#include <thread>
#include <vector>

#include <windows.h>
#include <psapi.h>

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

SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof c);
    return c.PrivateUsage;
}

host::DialogAnswer Nowhere() {
    host::DialogAnswer a;
    a.setText = {{kPatternEdit, kNowhere}};
    a.setSelected = {{kLayoutsBox, 1}, {kMetadataBox, 1}, {kWholeFile, 1}};
    a.closeItem = kFindButton;
    return a;
}

}  // namespace

void MeasureOwnFind(const Options& o, host::PluginHost& host, Bench& b, const std::wstring& floorFile, SizeResult& r) {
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
    // The panel at rest, then the find, the process sampled meanwhile.
    auto find = [&] {
        host.Menus.clear();
        host.Messages.clear();
        host.DialogAnswers.push_back(Nowhere());
        const bool taken = panel->PressKey(kKeyF7, PKF_SHIFT, 0) == 1;
        // Found nowhere: no results menu, one note after the progress boxes.
        return taken && host.Menus.empty() && !host.Messages.empty() && host.Messages.back().buttons == 1;
    };
    const SIZE_T rest = PrivateBytes();
    std::atomic<bool> running{true};
    std::atomic<SIZE_T> peak{rest};
    std::thread sampler([&] {
        while (running) {
            const SIZE_T now = PrivateBytes();
            if (now > peak) peak = now;
            Sleep(2);
        }
    });
    const bool once = find();
    running = false;
    sampler.join();
    r.ownFindGrowthMb = Mb(peak > rest ? peak - rest : 0);
    if (!once) {
        r.ownFind.failed = true;
        r.ownFind.note = "the find did not end in its note";
        return;
    }
    r.ownFind = TimeInTurns(o.reps, find, [&] { return OpenAndReadStreams(floorFile, texts, true); });
    // The host's own find of the same panel, once: a fresh folder and GetFiles per text.
    const double t0 = Now();
    const host::WalkReport walk = panel->FindWalk(true);
    r.ownFindHostWalkMs = Now() - t0;
    r.ownFindHostWalkTexts = static_cast<int>(walk.texts.size());
}

}  // namespace bench
