#include "transfer/Find.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <windows.h>

#include "core/Search.h"
#include "mdfile/listing/Listings.h"
#include "shell/FindDialog.h"
#include "shell/HostServices.h"
#include "shell/HostWindows.h"
#include "shell/MDPlugin.h"
#include "shell/ResultMessages.h"
#include "shell/MdFile.h"
#include "shell/ModuleState.h"
#include "transfer/Editing.h"

namespace {

constexpr int kKeyF7 = 0x76;           // VK_F7
constexpr unsigned kMdCodePage = 1251;  // the MD file's texts
constexpr size_t kProgressEvery = 256;  // texts between two progress boxes
constexpr size_t kEscEvery = 32;        // texts between two looks for Esc

// What the last search asked: the next dialog starts from it.
FindOptions g_Last;

std::wstring Wide(const std::string& text, unsigned codePage) {
    std::wstring out(text.size(), L'\0');
    const int n = text.empty() ? 0
                               : MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                                     static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Oem(const std::wstring& text) {
    std::string out(text.size() * 2 + 1, '\0');
    const int n = text.empty() ? 0
                               : WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                                     static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& name : path) out += (out.empty() ? "" : "\\") + name;
    return out;
}

// One text of the results: where it is and its matching lines.
struct FoundText {
    core::SearchedText text;
    std::vector<core::LineMatch> matches;
    bool changed = false;  // stored from the results since the search
};

class Collector : public core::SearchEvents {
public:
    explicit Collector(std::vector<FoundText>& found) : found_(found) {}
    bool Stopped() override {
        if (done_ % kEscEvery != 0) return false;
        return EscPressed();
    }
    void Progress(size_t done, size_t all) override {
        done_ = done;
        if (done % kProgressEvery != 0 && done != all) return;
        char line[200];
        std::snprintf(line, sizeof line, HostText(kMsgFindProgress), static_cast<unsigned>(done), static_cast<unsigned>(all));
        box_.Show(HostText(kMsgFindTitle), line);
    }
    void Searched(const core::SearchedText& text, const std::string&, std::vector<core::LineMatch>& matches) override {
        if (matches.empty()) return;
        found_.push_back({text, std::move(matches), false});
    }

private:
    std::vector<FoundText>& found_;
    size_t done_ = 0;
    ProgressBox box_;
};

core::Result OpenReading(MDPlugin& plugin, core::Reading& reading) {
    std::wstring file;
    if (!MdFilePath(&plugin, file)) return core::Result::CannotOpen;
    core::PluginSettings settings;
    settings.enabled = g_Module.Enabled;
    settings.forName = g_Module.ForName;
    return reading.Open(Oem(file), settings);
}

// A menu line: the text's path, the line's number and the line, OEM, tabs as spaces.
FarMenuItem MenuLine(const FoundText& t, const core::LineMatch& m) {
    FarMenuItem item{};
    std::string line = Oem(Wide(m.text, kMdCodePage));
    for (char& c : line) {
        if (c == '\t') c = ' ';
    }
    const std::string text = (t.changed ? "*" : "") + Joined(t.text.path) + ":" + std::to_string(m.line) + ": " + line;
    std::strncpy(item.Text, text.c_str(), sizeof item.Text - 1);
    return item;
}

std::string FreshFolder() {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return {};
    for (unsigned i = 0; i < 1000; ++i) {
        const std::string candidate = std::string(temp) + "ZindleFind" + std::to_string(GetTickCount() + i);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) return candidate;
    }
    return {};
}

void RemoveEdited(const std::string& folder, const std::string& file) {
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only text goes out marked so
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

// The text as the results show it once it was stored: read afresh and matched again.
void Rematch(MDPlugin& plugin, const core::Pattern& pattern, FoundText& t) {
    core::Reading reading;
    std::string bytes;
    if (OpenReading(plugin, reading) != core::Result::Ok || reading.Read(t.text.item, bytes) != core::Result::Ok) return;
    t.matches.clear();
    core::MatchLines(pattern, bytes, false, t.matches);
    t.changed = true;
}

// Enter on a result: F4's extraction of the text, the host's editor at the match, and, when the
// editor says the text changed, F4's save of it.
void EditAt(MDPlugin& plugin, const core::Pattern& pattern, FoundText& t, const core::LineMatch& m) {
    PluginPanelItem* items = nullptr;
    int count = 0;
    if (plugin.ListFolder(t.text.folder.level, t.text.folder.objectId, &items, &count) != 1) return;
    PluginPanelItem item{};
    bool listed = false;
    for (int i = 0; i < count && !listed; ++i) {
        if (t.text.path.back() == items[i].cFileName) {
            item = items[i];
            listed = true;
        }
    }
    FreeItemArray(items);
    if (!listed) return;
    const std::string folder = FreshFolder();
    if (folder.empty()) return;
    const std::string file = folder + "\\" + item.cFileName;
    if (ExtractForEditing(plugin, item, t.text.folder.level, t.text.folder.objectId, folder.c_str()) != 1) {
        RemoveDirectoryA(folder.c_str());
        return;
    }
    const int edited = HostEditor(file.c_str(), item.cFileName, static_cast<int>(m.line), static_cast<int>(m.column) + 1);
    if (edited != EEC_MODIFIED) {
        RemoveEdited(folder, file);
        return;
    }
    // As the host hands an edited file back: its folder current, its bare name.
    char before[MAX_PATH];
    const DWORD had = GetCurrentDirectoryA(sizeof before, before);
    PluginPanelItem put{};
    std::memcpy(put.cFileName, item.cFileName, sizeof put.cFileName);
    put.cFileName[sizeof put.cFileName - 1] = '\0';
    int stored = 0;
    if (SetCurrentDirectoryA(folder.c_str())) stored = PutPanelFiles(plugin, &put, 1, 0, OPM_EDIT);
    if (had > 0 && had < sizeof before) SetCurrentDirectoryA(before);
    if (stored != 1) {
        ShowWarning(kMsgFindTitle, kMsgFindKept, file.c_str());  // the user's edit is not lost
        return;
    }
    RemoveEdited(folder, file);
    Rematch(plugin, pattern, t);
}

void ShowResults(MDPlugin& plugin, const core::Pattern& pattern, std::vector<FoundText>& found, bool stopped) {
    int selected = 0;
    for (;;) {
        std::vector<FarMenuItem> lines;
        std::vector<std::pair<size_t, size_t>> where;  // text, match of each line
        size_t matches = 0, texts = 0;
        for (size_t t = 0; t < found.size(); ++t) {
            if (found[t].matches.empty()) continue;
            if (!lines.empty()) {
                lines.push_back(FarMenuItem{});
                lines.back().Separator = 1;
                where.push_back({found.size(), 0});
            }
            ++texts;
            for (size_t m = 0; m < found[t].matches.size(); ++m) {
                lines.push_back(MenuLine(found[t], found[t].matches[m]));
                where.push_back({t, m});
                ++matches;
            }
        }
        if (lines.empty()) {
            ShowNote(kMsgFindTitle, kMsgFindNothing);
            return;
        }
        if (selected >= static_cast<int>(lines.size())) selected = static_cast<int>(lines.size()) - 1;
        lines[static_cast<size_t>(selected)].Selected = 1;
        char title[200];
        std::snprintf(title, sizeof title, HostText(kMsgFindResults), static_cast<unsigned>(matches), static_cast<unsigned>(texts));
        std::string heading = title;
        if (stopped) heading += std::string(" ") + HostText(kMsgFindStopped);
        const int chosen = HostMenu(heading.c_str(), nullptr, lines);
        if (chosen < 0 || chosen >= static_cast<int>(lines.size())) return;
        selected = chosen;
        const auto [t, m] = where[static_cast<size_t>(chosen)];
        if (t >= found.size()) continue;
        const core::LineMatch match = found[t].matches[m];
        EditAt(plugin, pattern, found[t], match);
    }
}

}  // namespace

bool IsFindKey(int key, unsigned int controlState) { return key == kKeyF7 && controlState == PKF_SHIFT; }

int RunFind(MDPlugin& plugin) {
    FindOptions options = g_Last;
    if (!AskFindOptions(options)) return 1;
    g_Last = options;
    core::PatternOptions how;
    how.regex = options.regex;
    how.ignoreCase = !options.matchCase;
    how.wholeWords = options.wholeWords;
    std::unique_ptr<core::Pattern> pattern;
    try {
        pattern = std::make_unique<core::Pattern>(Wide(options.pattern, CP_OEMCP), how);
    } catch (const std::exception&) {
        ShowWarning(kMsgFindTitle, kMsgFindBadPattern, options.pattern.c_str());
        return 1;
    }
    core::Reading reading;
    if (const core::Result opened = OpenReading(plugin, reading); opened != core::Result::Ok) {
        WarnOf(opened);
        return 1;
    }
    core::SearchScope scope;
    scope.layouts = options.layouts;
    scope.metadata = options.metadata;
    if (options.fromHere) {
        scope.from = core::Place{plugin.Level(), plugin.ObjectId()};
        for (const FolderStep& step : plugin.Entered()) scope.fromPath.push_back(step.name);
    }
    std::vector<FoundText> found;
    core::SearchSummary summary;
    core::Result result;
    {
        Collector collector(found);
        result = core::Search(reading, scope, *pattern, collector, summary);
    }
    reading.Release();
    if (result != core::Result::Ok) {
        WarnOf(result);
        return 1;
    }
    ShowResults(plugin, *pattern, found, summary.stopped);
    return 1;
}
