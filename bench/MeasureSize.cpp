#include "bench/MeasureSize.h"
#include "bench/OwnFind.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <objbase.h>

#include "bench/EditMemory.h"
#include "bench/Floors.h"
#include "bench/PanelDriver.h"
#include "bench/PlatformReads.h"
#include "bench/SyntheticFiles.h"
#include "bench/TerminalRows.h"
#include "bench/Timing.h"
#include "bench/Walks.h"
#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "host/Files.h"
#include "host/PluginHost.h"
#include "hostapi/HostConstants.h"

namespace bench {

namespace {


std::wstring Numbered(const std::wstring& kind, uint32_t id) { return kind + L"_Number" + std::to_wstring(id); }
const wchar_t kText[] = L"MD Programm text";

Path Workbook(const std::wstring& kind, uint32_t id) { return {kind, Numbered(kind, id), L"WorkBook", kText}; }

uint64_t StreamSize(IStorage* root, const Path& path) {
    std::vector<ComPtr<IStorage>> chain;
    ComPtr<IStream> s = bench::OpenStreamAt(root, path, chain);
    STATSTG stat{};
    if (!s || s->Stat(&stat, STATFLAG_NONAME) != S_OK) return 0;
    return stat.cbSize.QuadPart;
}

// Changes a few letters of the text in place: same size, different bytes each time.
void EditBytes(std::string& text, int round) {
    for (size_t at = 1000 + static_cast<size_t>(round) * 7; at < text.size(); at += text.size() / 8 + 1) {
        char& c = text[at];
        if (c >= 'a' && c <= 'y') c = static_cast<char>(c + 1);
        else if (c == 'z') c = 'a';
        else if (c != '\r' && c != '\n') c = static_cast<char>('a' + round % 26);
    }
}

bool CopyTo(const std::string& from, const std::string& to) { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }

}  // namespace

bool Measure(const Options& o, int objects, SizeResult& r) {
    bench::FileParams params;
    params.objects = objects;
    params.timedTextBytes = o.timedText;
    params.editTextBytes = o.editText;
    std::string error;
    std::fprintf(stderr, "bench: %d objects: the file...\n", objects);
    double t0 = Now();
    std::string cached = bench::EnsureFile(o.cacheDir, params, error);
    if (cached.empty()) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return false;
    }
    if (Now() - t0 > 1000) std::fprintf(stderr, "bench: built and checked in %.1f s\n", (Now() - t0) / 1000);
    r.objects = objects;
    r.plan = bench::MakePlan(params, false);
    const bench::FilePlan& plan = r.plan;

    const std::string scratch = host::MakeTempFolder("zindle-bench");
    const std::string pluginFile = host::JoinPath(scratch, "PLUGIN.MD");
    const std::string floorFile = host::JoinPath(scratch, "FLOOR.MD");
    if (!CopyTo(cached, pluginFile) || !CopyTo(cached, floorFile)) return false;
    const std::wstring floorName = bench::WidePath(floorFile);
    {
        std::string bytes;
        host::ReadWholeFile(cached, bytes);
        r.fileBytes = bytes.size();
    }
    if (o.terminalOnly) {
        std::fprintf(stderr, "bench: %d objects: the terminal program's commands\n", objects);
        const bool ran = MeasureTerminal(o, cached, scratch, r);
        host::RemoveTree(scratch);
        return ran;
    }

    host::PluginHost::Options ho;
    ho.pluginDir = o.pluginDir;
    host::PluginHost host(ho);
    if (!host.Loaded()) {
        std::fprintf(stderr, "bench: %s\n", host.Error().c_str());
        return false;
    }
    Bench b(host, pluginFile);
    const auto& api = host.Api();

    // What the listings must do: the sizes the plugin shows tell whether it inflates each text.
    const Path globalModule = {L"TypedText", L"ModuleText_Number1", kText};
    {
        ComPtr<IStorage> root;
        StgOpenStorage(floorName.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Receive());
        uint64_t raw = root ? StreamSize(root.Get(), globalModule) : 0;
        auto panel = b.Walk({});
        const host::Item* item = panel ? panel->Find(Oem1251("Глобальный модуль")) : nullptr;
        r.inflatedSizes = item && item->Size() != raw;
    }

    std::fprintf(stderr, "bench: %d objects: open and root listing\n", objects);
    const std::vector<Path> rootStreams = {
        {L"Metadata", L"Main MetaData Stream"}, globalModule, {L"TypedText", L"UserHelp_Number1", kText}};
    r.root = TimeInTurns(
        o.reps,
        [&] {
            HANDLE h = b.Open();
            if (!h) return false;
            int ok = b.ListOnce(h);
            api.ClosePlugin(h);
            return ok == 1;
        },
        [&] { return bench::OpenAndReadStreams(floorName, rootStreams, r.inflatedSizes, true); });

    // The first opening of a file, which nothing kept from an earlier opening serves: each turn
    // on a copy of its own (another file to the file system; all kept until the end, so that
    // none is made where a removed one was).
    {
        std::vector<std::string> copies;
        std::unique_ptr<Bench> cold;
        bool opTurn = false;
        r.rootCold = TimeInTurns(
            o.reps,
            [&] {
                HANDLE h = cold ? cold->Open() : nullptr;
                if (!h) return false;
                int ok = cold->ListOnce(h);
                api.ClosePlugin(h);
                return ok == 1;
            },
            [&] { return bench::OpenAndReadStreams(floorName, rootStreams, r.inflatedSizes, true); },
            [&] {
                opTurn = !opTurn;
                if (!opTurn) return;
                copies.push_back(host::JoinPath(scratch, "COLD" + std::to_string(copies.size()) + ".MD"));
                cold.reset(CopyTo(cached, copies.back()) ? new Bench(host, copies.back()) : nullptr);
            });
        cold.reset();
        for (const std::string& copy : copies) DeleteFileA(copy.c_str());
    }

    // The two parts of it: the open loads both libraries, which nothing else can do for it.
    const std::string zipLibrary = host::JoinPath(o.pluginDir, "ZIPDLL.LIB");
    const std::string unzipLibrary = host::JoinPath(o.pluginDir, "UNZDLL.LIB");
    r.rootOpen = TimeInTurns(
        o.reps,
        [&] {
            HANDLE h = b.Open();
            if (h) api.ClosePlugin(h);
            return h != nullptr;
        },
        [&] {
            const ModuleHandle zip(LoadLibraryA(zipLibrary.c_str()));
            const ModuleHandle unzip(LoadLibraryA(unzipLibrary.c_str()));
            return zip && unzip;
        });
    {
        HANDLE h = b.Open();
        if (!h) return false;
        r.rootList = TimeInTurns(
            o.reps, [&] { return b.ListOnce(h) == 1; },
            [&] { return bench::OpenAndReadStreams(floorName, rootStreams, r.inflatedSizes, true); });
        api.ClosePlugin(h);
    }

    std::fprintf(stderr, "bench: %d objects: category listing\n", objects);
    {
        std::string metadata;
        {
            ComPtr<IStorage> root;
            StgOpenStorage(floorName.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Receive());
            std::vector<ComPtr<IStorage>> chain;
            ComPtr<IStream> s = root ? bench::OpenStreamAt(root.Get(), rootStreams[0], chain) : ComPtr<IStream>();
            // The floor scans it: without it whole, the row would time a scan of nothing.
            if (!s || !bench::ReadWholeStream(s.Get(), metadata)) return false;
        }
        r.metadataBytes = metadata.size();
        static const char* const keywords[] = {"", "", "SbCnts", "Documents", "Journalisters", "ReportList",
                                               "CalcVars", "Plans", "CJ", "Algorithms"};
        const char* keyword = keywords[plan.largestCategoryCode];
        auto panel = b.Walk({Category(plan.largestCategoryCode)});
        if (!panel) return false;
        HANDLE h = panel->Handle();
        std::vector<bench::Record> records;
        r.category = TimeInTurns(
            o.reps, [&] { return b.ListOnce(h, &r.categoryItems) == 1; },
            [&] {
                records.clear();
                bench::ScanSection(metadata.data(), metadata.size(), keyword, records);
                return records.size() == plan.largestCategoryCount;
            });
    }

    std::fprintf(stderr, "bench: %d objects: object listing\n", objects);
    {
        const host::MdObject* catalog = &plan.config.catalogs.front();
        std::vector<Path> streams = {Workbook(L"Subconto", catalog->id), Workbook(L"SubFolder", catalog->id),
                                     {Numbered(L"UserHelp", catalog->id), kText}};
        for (const auto& f : catalog->forms) streams.push_back(Workbook(L"SubList", f.id));
        auto panel = b.Walk({Category(2), Object(plan.listedCatalog)});
        if (!panel) return false;
        HANDLE h = panel->Handle();
        r.object = TimeInTurns(
            o.reps, [&] { return b.ListOnce(h, &r.objectItems) == 1; },
            [&] { return bench::OpenAndReadStreams(floorName, streams, r.inflatedSizes); });
        if (r.objectItems != static_cast<int>(streams.size()))
            r.object.note = "listed " + std::to_string(r.objectItems) + " of " + std::to_string(streams.size());
    }

    std::fprintf(stderr, "bench: %d objects: GetFiles and PutFiles\n", objects);
    {
        auto panel = b.Walk({Category(3), Object(plan.timedDocument)});
        const host::Item* item = panel ? panel->Find(Oem1251("Модуль документа")) : nullptr;
        if (!item) return false;
        HANDLE h = panel->Handle();
        PluginPanelItem copy = item->raw;
        const Path module = {L"TypedText", Numbered(L"Transact", plan.timedDocument), kText};
        ComPtr<IStorage> floorRoot;
        if (StgOpenStorage(floorName.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                           floorRoot.Receive()) != S_OK)
            return false;
        std::vector<ComPtr<IStorage>> chain;
        ComPtr<IStream> floorStream = bench::OpenStreamAt(floorRoot.Get(), module, chain);
        if (!floorStream) return false;

        std::string pluginFolder, floorFolder;
        auto fresh = [&] {
            if (!pluginFolder.empty()) host::RemoveTree(pluginFolder);
            if (!floorFolder.empty()) host::RemoveTree(floorFolder);
            pluginFolder = host::MakeTempFolder("zindle-bench-edit");
            floorFolder = host::MakeTempFolder("zindle-bench-floor");
        };
        bool freshDone = false;
        r.getFiles = TimeInTurns(
            o.reps,
            [&] {
                std::vector<char> dest(pluginFolder.begin(), pluginFolder.end());
                dest.push_back('\0');
                return api.GetFiles(h, &copy, 1, 0, dest.data(), OPM_SILENT | OPM_EDIT) == 1;
            },
            [&] { return bench::ExtractText(floorStream.Get(), host::JoinPath(floorFolder, item->name)); },
            [&] {
                // A fresh folder before each plugin turn, as every F4 gets.
                freshDone = !freshDone;
                if (freshDone) fresh();
            });

        // The saves: the text extracted last is edited and stored back, again and again.
        const std::string pluginText = host::JoinPath(pluginFolder, item->name);
        const std::string floorText = host::JoinPath(floorFolder, item->name);
        std::string text;
        host::ReadWholeFile(pluginText, text);
        int round = 0;
        bool pluginTurn = false;
        const std::string before = host::CurrentDirectory();
        std::vector<char> bare(item->name.begin(), item->name.end());
        bare.push_back('\0');
        r.putFiles = TimeInTurns(
            o.reps,
            [&] {
                PluginPanelItem saved{};
                std::strncpy(saved.cFileName, bare.data(), sizeof saved.cFileName - 1);
                return api.PutFiles(h, &saved, 1, 0, OPM_EDIT) == 1;
            },
            [&] { return bench::StoreTextThroughCopy(floorText, floorName, module, floorRoot, chain, floorStream); },
            [&] {
                pluginTurn = !pluginTurn;
                EditBytes(text, ++round);
                host::WriteWholeFile(pluginTurn ? pluginText : floorText, text);
                SetCurrentDirectoryA(pluginTurn ? pluginFolder.c_str() : before.c_str());
            });
        // PutFiles beside the plain copy of the file it makes its new version of.
        const std::wstring plainSource = floorName + L".plain", plainOver = floorName + L".over";
        if (CopyFileW(floorName.c_str(), plainSource.c_str(), FALSE) &&
            CopyFileW(floorName.c_str(), plainOver.c_str(), FALSE)) {
            pluginTurn = false;
            r.putPlain = TimeInTurns(
                o.reps,
                [&] {
                    PluginPanelItem saved{};
                    std::strncpy(saved.cFileName, bare.data(), sizeof saved.cFileName - 1);
                    return api.PutFiles(h, &saved, 1, 0, OPM_EDIT) == 1;
                },
                [&] { return bench::PlainCopyOver(plainSource, plainOver); },
                [&] {
                    pluginTurn = !pluginTurn;
                    if (!pluginTurn) return;
                    EditBytes(text, ++round);
                    host::WriteWholeFile(pluginText, text);
                    SetCurrentDirectoryA(pluginFolder.c_str());
                });
        } else {
            r.putPlain.failed = true;
            r.putPlain.note = "no copy of the file to time";
        }
        DeleteFileW(plainSource.c_str());
        DeleteFileW(plainOver.c_str());
        SetCurrentDirectoryA(before.c_str());
        // What the copy of the file costs of a save, apart: on a copy of the file nobody holds.
        const std::wstring copySource = floorName + L".source";
        if (CopyFileW(floorName.c_str(), copySource.c_str(), FALSE)) {
            r.putCopy = TimeInTurns(
                o.reps, [&] { return bench::CopyBeside(copySource, false); },
                [&] { return bench::CopyBeside(copySource, true); });
            DeleteFileW(copySource.c_str());
        } else {
            r.putCopy.failed = true;
            r.putCopy.note = "no copy of the file to time";
        }
        host::RemoveTree(pluginFolder);
        host::RemoveTree(floorFolder);
        if (r.getFiles.failed && text.empty()) r.getFiles.note = "nothing extracted";
    }
    std::fprintf(stderr, "bench: %d objects: whole walks of a category\n", objects);
    if (!MeasureWalks(o, b, floorName, r)) r.findWalk.failed = r.quickScan.failed = r.copyOut.failed = true;
    std::fprintf(stderr, "bench: %d objects: the plugin's own find\n", objects);
    MeasureOwnFind(o, host, b, pluginFile, floorName, r);
    host.Exit();

    std::fprintf(stderr, "bench: %d objects: memory of an edit\n", objects);
    r.memory = MeasureMemory(o, pluginFile, plan.editDocument);

    std::fprintf(stderr, "bench: %d objects: the terminal program's commands\n", objects);
    if (!MeasureTerminal(o, cached, scratch, r))
        r.zTree.failed = r.zGrep.failed = r.zExport.failed = r.zTextconv.failed = r.zDiff.failed = r.zImport.failed = true;
    host::RemoveTree(scratch);
    return true;
}

}  // namespace bench
