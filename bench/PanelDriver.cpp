/*
 * Opens a file through the plugin's exports and walks its panel from the root down. The
 * constructor keeps the head bytes that each Open passes on. Walk opens a handle, hands it to a
 * host panel and lists every level before the next test searches it, while ListOnce fetches and
 * frees one listing on a handle the caller holds.
 */
#include "bench/PanelDriver.h"

#include <algorithm>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "host/Text.h"

namespace bench {

std::string Oem1251(const std::string& utf8) { return host::Oem(utf8); }

Bench::Bench(host::PluginHost& host, const std::string& file) : host_(host), file_(file) {
    // The first 128 bytes, as the host hands them over.
    FileHandle f(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    head_.resize(128);
    DWORD got = 0;
    // A failed open or read leaves the head empty, and a file of 40 bytes gives a head of 40.
    if (!f.Valid() || !ReadFile(f.Get(), head_.data(), 128, &got, nullptr)) got = 0;
    head_.resize(got);
}

HANDLE Bench::Open() {
    SetCurrentDirectoryA(host::FolderOf(file_).c_str());  // as the host does before it offers a file
    std::vector<char> name(file_.begin(), file_.end());
    name.push_back('\0');
    HANDLE h = host_.Api().OpenFilePlugin(name.data(), head_.data(), static_cast<int>(head_.size()));
    // Both failure values come out as null, so Walk needs a single test.
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

int Bench::ListOnce(HANDLE h, int* countOut) {
    PluginPanelItem* items = nullptr;
    int count = 0;
    int r = host_.Api().GetFindData(h, &items, &count, 0);
    host_.Api().FreeFindData(h, items, count);
    if (countOut) *countOut = count;
    return r;
}

std::unique_ptr<host::Panel> Bench::Walk(const std::vector<std::function<bool(const host::Item&)>>& steps) {
    HANDLE h = Open();
    if (!h) return nullptr;
    auto panel = std::make_unique<host::Panel>(host_, h);
    panel->List();
    for (const auto& step : steps) {
        const auto& items = panel->Items();
        auto it = std::find_if(items.begin(), items.end(), step);
        if (it == items.end()) return nullptr;
        // The position is passed counted from one: the third item goes as 3.
        if (panel->SetDirectory(it->name, static_cast<int>(it - items.begin()) + 1) != 1) return nullptr;
        panel->List();
    }
    return panel;
}

std::function<bool(const host::Item&)> Category(int code) {
    return [code](const host::Item& i) { return i.IsFolder() && i.raw.UserData == static_cast<uintptr_t>(code); };
}
std::function<bool(const host::Item&)> Object(uint32_t id) {
    return [id](const host::Item& i) { return i.IsFolder() && i.raw.PackSizeHigh == id; };
}

}  // namespace bench
