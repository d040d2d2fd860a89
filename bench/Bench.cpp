// zindle-bench: times every panel operation of the plugin, through its exports and in one
// process, against the cheapest way to do the same work, on synthetic MD files of several
// sizes; prints medians, spreads, floors and ratios, and which goals are met.
//
//   zindle-bench [--sizes 500,2000,5000] [--reps N] [--timed-text BYTES] [--edit-text BYTES]
//                [--plugin DIR] [--cache DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include "bench/Floors.h"
#include "bench/SyntheticFiles.h"
#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "host/HostFiles.h"
#include "host/HostText.h"
#include "host/PluginHost.h"
#include "hostapi/HostConstants.h"

namespace {

using bench::Path;

struct Options {
    std::vector<int> sizes = {500, 2000, 5000};
    int reps = 15;
    uint32_t timedText = 1u << 20;
    uint32_t editText = 10u << 20;
    std::string pluginDir;
    std::string cacheDir;
    std::string exe;
};

// ---- timing

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Stats {
    double median = 0, q1 = 0, q3 = 0;
    size_t n = 0;
};

Stats Summarize(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double f) {
        double pos = f * static_cast<double>(v.size() - 1);
        size_t lo = static_cast<size_t>(pos);
        size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    s.median = at(0.5);
    s.q1 = at(0.25);
    s.q3 = at(0.75);
    return s;
}

// The operation and its floor, taken in turns so that both see the same state of the machine.
struct Pair {
    Stats op, floor;
    bool failed = false;
    std::string note;
};

Pair TimeInTurns(int reps, const std::function<bool()>& op, const std::function<bool()>& floor,
                 const std::function<void()>& between = {}) {
    Pair p;
    std::vector<double> a, b;
    for (int i = 0; i < reps + 1; ++i) {  // the first turn warms the caches and is not counted
        if (between) between();
        double t0 = Now();
        bool okA = op();
        double t1 = Now();
        if (between) between();
        double t2 = Now();
        bool okB = floor();
        double t3 = Now();
        if (!okA || !okB) {
            p.failed = true;
            p.note = !okA ? "the plugin's operation failed" : "the floor failed";
            return p;
        }
        if (i == 0) continue;
        a.push_back(t1 - t0);
        b.push_back(t3 - t2);
    }
    p.op = Summarize(a);
    p.floor = Summarize(b);
    return p;
}

// ---- the plugin through its exports

std::string Oem1251(const std::string& utf8) { return host::Oem(utf8); }

// One panel on the plugin, navigated as the host does it; the exports are called directly.
class Bench {
public:
    Bench(host::PluginHost& host, const std::string& file) : host_(host), file_(file) {
        // The first 128 bytes, as the host hands them over.
        FileHandle f(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        head_.resize(128);
        DWORD got = 0;
        if (!f.Valid() || !ReadFile(f.Get(), head_.data(), 128, &got, nullptr)) got = 0;
        head_.resize(got);
    }

    HANDLE Open() {
        SetCurrentDirectoryA(host::FolderOf(file_).c_str());  // as the host does before it offers a file
        std::vector<char> name(file_.begin(), file_.end());
        name.push_back('\0');
        HANDLE h = host_.Api().OpenFilePlugin(name.data(), head_.data(), static_cast<int>(head_.size()));
        return h == INVALID_HANDLE_VALUE ? nullptr : h;
    }
    int ListOnce(HANDLE h, int* countOut = nullptr) {
        PluginPanelItem* items = nullptr;
        int count = 0;
        int r = host_.Api().GetFindData(h, &items, &count, 0);
        host_.Api().FreeFindData(h, items, count);
        if (countOut) *countOut = count;
        return r;
    }

    // Opens a panel and walks to the folder whose item satisfies each test in turn.
    std::unique_ptr<host::Panel> Walk(const std::vector<std::function<bool(const host::Item&)>>& steps) {
        HANDLE h = Open();
        if (!h) return nullptr;
        auto panel = std::make_unique<host::Panel>(host_, h);
        panel->List();
        for (const auto& step : steps) {
            const auto& items = panel->Items();
            auto it = std::find_if(items.begin(), items.end(), step);
            if (it == items.end()) return nullptr;
            if (panel->SetDirectory(it->name, static_cast<int>(it - items.begin()) + 1) != 1) return nullptr;
            panel->List();
        }
        return panel;
    }

private:
    host::PluginHost& host_;
    std::string file_;
    std::vector<unsigned char> head_;
};

std::function<bool(const host::Item&)> Category(int code) {
    return [code](const host::Item& i) { return i.IsFolder() && i.raw.UserData == static_cast<uintptr_t>(code); };
}
std::function<bool(const host::Item&)> Object(uint32_t id) {
    return [id](const host::Item& i) { return i.IsFolder() && i.raw.PackSizeHigh == id; };
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }  // ASCII paths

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

struct Memory {
    bool ok = false;
    double baselineMb = 0, peakMb = 0, growthMb = 0;
    bool masked = false;  // the peak was reached before the edit began
    std::string note;
};

struct SizeResult {
    int objects = 0;
    bench::FilePlan plan;
    uint64_t fileBytes = 0;
    size_t metadataBytes = 0;
    int categoryItems = 0, objectItems = 0;
    bool inflatedSizes = false;
    Pair root, rootCold, rootOpen, rootList, category, object, getFiles, putFiles;
    Memory memory;
};

double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

bool CopyTo(const std::string& from, const std::string& to) { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }

// ---- the memory of an edit, in a process of its own so that its peak is the edit's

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
    Memory m;
    std::string command = "\"" + o.exe + "\" --plugin \"" + o.pluginDir + "\" --memory-child \"" + file + "\" " +
                          std::to_string(document);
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
        if (code != 0) m.note = "the edit failed (" + std::to_string(code) + ")";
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
        m.note = "no figures from the edit";
    }
    return m;
}

// ---- one size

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
    const std::wstring floorName = Wide(floorFile);
    {
        std::string bytes;
        host::ReadWholeFile(cached, bytes);
        r.fileBytes = bytes.size();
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
            STATSTG stat{};
            if (s && s->Stat(&stat, STATFLAG_NONAME) == S_OK) {
                metadata.resize(stat.cbSize.LowPart);
                ULONG got = 0;
                s->Read(&metadata[0], static_cast<ULONG>(metadata.size()), &got);
            }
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
            [&] { return bench::StoreText(floorText, floorStream.Get(), floorRoot.Get()); },
            [&] {
                pluginTurn = !pluginTurn;
                EditBytes(text, ++round);
                host::WriteWholeFile(pluginTurn ? pluginText : floorText, text);
                SetCurrentDirectoryA(pluginTurn ? pluginFolder.c_str() : before.c_str());
            });
        SetCurrentDirectoryA(before.c_str());
        host::RemoveTree(pluginFolder);
        host::RemoveTree(floorFolder);
        if (r.getFiles.failed && text.empty()) r.getFiles.note = "nothing extracted";
    }
    host.Exit();

    std::fprintf(stderr, "bench: %d objects: memory of an edit\n", objects);
    r.memory = MeasureMemory(o, pluginFile, plan.editDocument);
    host::RemoveTree(scratch);
    return true;
}

// ---- the table

std::string Ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
    return b;
}

std::string Spread(const Stats& s) { return Ms(s.q1) + "-" + Ms(s.q3); }

struct Goal {
    std::string what;
    bool met;
    std::string figures;
};

void PrintRow(const char* name, const Pair& p, double limit, std::vector<Goal>& goals, int objects) {
    if (p.failed) {
        std::printf("  %-34s  FAILED: %s\n", name, p.note.c_str());
        goals.push_back({std::string(name) + " at " + std::to_string(objects), false, p.note});
        return;
    }
    double ratio = p.floor.median > 0 ? p.op.median / p.floor.median : 0;
    bool met = ratio <= limit;
    if (limit <= 0) {  // a part of an operation: its figures without a goal
        std::printf("  %-34s %9s ms %15s %9s ms %15s %6.2f\n", name, Ms(p.op.median).c_str(), Spread(p.op).c_str(),
                    Ms(p.floor.median).c_str(), Spread(p.floor).c_str(), ratio);
        return;
    }
    std::printf("  %-34s %9s ms %15s %9s ms %15s %6.2f  %s %.1fx%s%s\n", name, Ms(p.op.median).c_str(),
                Spread(p.op).c_str(), Ms(p.floor.median).c_str(), Spread(p.floor).c_str(), ratio,
                met ? "met   <=" : "MISSED <=", limit, p.note.empty() ? "" : "  ", p.note.c_str());
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2f (limit %.1f)", ratio, limit);
    goals.push_back({std::string(name) + " at " + std::to_string(objects), met, figures});
}

void PrintResults(const Options& o, const std::vector<SizeResult>& results) {
    std::vector<Goal> goals;
    std::printf("\nZindle benchmark: medians of %d runs each, spread as the middle half (q1-q3), floors beside\n",
                o.reps);
    for (const SizeResult& r : results) {
        const auto& c = r.plan.config;
        std::printf("\n%d objects: %zu catalogs, %zu documents, %zu journals, %zu reports, %zu processings, "
                    "%zu charts, %zu calc journals, %zu calc kinds\n",
                    r.objects, c.catalogs.size(), c.documents.size(), c.journals.size(), c.reports.size(),
                    c.processings.size(), c.accountCharts.size(), c.calcJournals.size(), c.calcKinds.size());
        std::printf("  file %.1f MB, metadata text %.2f MB, %zu texts of %.1f MB; listed sizes %s\n",
                    Mb(r.fileBytes), Mb(r.metadataBytes), r.plan.texts, Mb(r.plan.textBytes),
                    r.inflatedSizes ? "inflated (floors inflate too)" : "as stored");
        std::printf("  %-34s %12s %15s %12s %15s %6s  %s\n", "operation", "median", "q1-q3", "floor", "q1-q3",
                    "ratio", "goal");
        std::string category = "category listing (" + std::to_string(r.categoryItems) + " items)";
        std::string object = "object listing (" + std::to_string(r.objectItems) + " items, forms)";
        std::string text = std::to_string(o.timedText / 1024) + " KB text";
        PrintRow("OpenFilePlugin+root, first open", r.rootCold, 1.5, goals, r.objects);
        PrintRow("OpenFilePlugin+root, reopened", r.root, 1.5, goals, r.objects);
        std::vector<Goal> parts;  // shown, not judged
        PrintRow("  of which OpenFilePlugin+Close *", r.rootOpen, 0, parts, r.objects);
        PrintRow("  of which GetFindData", r.rootList, 0, parts, r.objects);
        std::printf("  %-34s\n", "  * floor: loading both libraries (kept loaded once an opening has loaded them)");
        PrintRow(category.c_str(), r.category, 1.5, goals, r.objects);
        PrintRow(object.c_str(), r.object, 1.5, goals, r.objects);
        PrintRow(("GetFiles, " + text).c_str(), r.getFiles, 2.0, goals, r.objects);
        PrintRow(("PutFiles, " + text).c_str(), r.putFiles, 2.0, goals, r.objects);
        const double limit = 4.0 * o.editText / (1024.0 * 1024.0) + 16.0;
        std::string editName = "peak memory, edit of " + std::to_string(o.editText / 1024) + " KB";
        if (r.memory.ok) {
            bool met = r.memory.growthMb <= limit;
            std::printf("  %-34s %9.1f MB over the %.1f MB before it (peak %.1f MB)%s  %s <= %.0f MB\n",
                        editName.c_str(), r.memory.growthMb, r.memory.baselineMb, r.memory.peakMb,
                        r.memory.masked ? ", peak reached before the edit" : "", met ? "met" : "MISSED", limit);
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.1f MB (limit %.0f MB)", r.memory.growthMb, limit);
            goals.push_back({editName + " at " + std::to_string(r.objects), met, figures});
        } else {
            std::printf("  %-34s  FAILED: %s\n", editName.c_str(), r.memory.note.c_str());
            goals.push_back({editName + " at " + std::to_string(r.objects), false, r.memory.note});
        }
    }

    if (results.size() >= 2) {
        const SizeResult& small = results.front();
        const SizeResult& large = results.back();
        std::printf("\ngrowth from %d to %d objects\n", small.objects, large.objects);
        if (!small.category.failed && !large.category.failed && small.categoryItems > 0 && large.categoryItems > 0) {
            double perSmall = small.category.op.median / small.categoryItems;
            double perLarge = large.category.op.median / large.categoryItems;
            double growth = perLarge / perSmall;
            bool met = growth <= 1.5;
            std::printf("  category listing per item: %.2f us at %d, %.2f us at %d: %.2fx  %s <= 1.5x\n",
                        perSmall * 1000, small.categoryItems, perLarge * 1000, large.categoryItems, growth,
                        met ? "met" : "MISSED");
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2fx (limit 1.5x)", growth);
            goals.push_back({"category listing time per item", met, figures});
        }
        if (!small.object.failed && !large.object.failed) {
            double plugin = large.object.op.median / small.object.op.median;
            double floor = large.object.floor.median / small.object.floor.median;
            bool met = plugin <= 1.5 * floor;
            std::printf("  object listing: %.2fx, its floor (the platform's lookups) %.2fx  %s: within 1.5x of "
                        "the floor's growth\n",
                        plugin, floor, met ? "met" : "MISSED");
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2fx against %.2fx", plugin, floor);
            goals.push_back({"object listing growth", met, figures});
        }
    }

    size_t met = 0;
    for (const auto& g : goals) met += g.met ? 1 : 0;
    std::printf("\ngoals: %zu of %zu met\n", met, goals.size());
    for (const auto& g : goals) {
        if (!g.met) std::printf("  missed: %s: %s\n", g.what.c_str(), g.figures.c_str());
    }
}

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
    std::string memoryFile;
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
        } else if (a == "--cache") {
            o.cacheDir = value();
        } else if (a == "--memory-child") {
            memoryFile = value();
            memoryDocument = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else {
            std::fprintf(stderr,
                         "usage: zindle-bench [--sizes 500,2000,5000] [--reps N] [--timed-text BYTES] "
                         "[--edit-text BYTES] [--plugin DIR] [--cache DIR]\n");
            return 2;
        }
    }
    if (!memoryFile.empty()) return MemoryChild(o, memoryFile, memoryDocument);
    for (int n : o.sizes) {
        if (n < 20) {
            std::fprintf(stderr, "bench: a file needs at least 20 objects\n");
            return 2;
        }
    }

    std::vector<SizeResult> results;
    for (int n : o.sizes) {
        SizeResult r;
        if (!Measure(o, n, r)) {
            std::fprintf(stderr, "bench: the run at %d objects failed\n", n);
            return 1;
        }
        results.push_back(std::move(r));
    }
    PrintResults(o, results);
    return 0;
}
