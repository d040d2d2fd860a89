#include "terminal/ZindleHostSession.h"

#include <map>

#include <windows.h>

#include "host/HostFiles.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

std::string FromOem(const std::string& oem) {
    std::string utf8;
    return Recode(oem, CP_OEMCP, kUtf8CodePage, utf8) ? utf8 : oem;
}

// Names as the panel shows them, the second and later of one name marked "~2", "~3", ...
std::vector<std::string> UniqueNames(const std::vector<host::Item>& items) {
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const auto& item : items) {
        std::string name = FromOem(item.name);
        int k = ++seen[name];
        names.push_back(k == 1 ? name : name + "~" + std::to_string(k));
    }
    return names;
}

std::string Where(const PanelPath& folder) { return folder.empty() ? "the top folder" : JoinPanelPath(folder); }

}  // namespace

PanelPath SplitPanelPath(const std::string& joined) {
    PanelPath path;
    std::string part;
    for (char c : joined) {
        if (c == '/') {
            if (!part.empty()) path.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) path.push_back(part);
    return path;
}

std::string JoinPanelPath(const PanelPath& path) {
    std::string joined;
    for (const auto& part : path) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

std::unique_ptr<host::PluginHost> LoadPlugin(const HostOptions& options) {
    host::PluginHost::Options o;
    o.pluginDir = options.pluginDir;
    o.rootKey = options.rootKey;
    auto plugin = std::make_unique<host::PluginHost>(o);
    if (!plugin->Loaded()) throw Failure(FromOem(plugin->Error()));
    plugin->OnMessage = [](const host::MessageCall& call) {
        // A box: title, lines, then its buttons.
        size_t end = call.items.size() - std::min<size_t>(call.items.size(), static_cast<size_t>(call.buttons));
        std::string title = call.items.empty() ? "" : FromOem(call.items[0]);
        if (end <= 1) WriteErr(title + "\n");
        for (size_t i = 1; i < end; ++i) WriteErr(title + ": " + FromOem(call.items[i]) + "\n");
    };
    return plugin;
}

Session::Session(const HostOptions& options, const std::string& mdFile) {
    std::string oem, why;
    if (!FileName(mdFile, oem, &why)) throw Failure(why);
    mdFile_ = host::FullPath(oem);
    if (!host::FileExists(mdFile_)) throw Failure("no such file: " + ShownPath(mdFile_));
    host_ = LoadPlugin(options);
    panel_ = host_->OpenFile(mdFile_);
    if (!panel_)
        throw Failure("the plugin does not open " + ShownPath(mdFile_) +
                      " (not an MD file, or the plugin is switched off: see zindle config)");
    Show();
    if (!panel_->List()) throw Failure("the plugin could not list " + ShownPath(mdFile_));
}

std::string Session::Show() {
    // The host asks for the panel's description before it draws the panel.
    return panel_->CurDir();
}

Session::~Session() {
    panel_.reset();
    if (host_) host_->Exit();
}

int Session::IndexOf(const std::string& name) const {
    auto names = UniqueNames(panel_->Items());
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

void Session::GoTop() {
    panel_->SetDirectory("\\", 0);
    Show();
    trusted_ = panel_->List() != 0;
    at_.clear();
    if (!trusted_) throw Failure("the plugin could not list the top of " + ShownPath(mdFile_));
}

void Session::Enter(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) throw Failure("there is no " + name + " in " + Where(at_));
    const host::Item& item = panel_->Items()[static_cast<size_t>(index)];
    PanelPath target = at_;
    target.push_back(name);
    if (!item.IsFolder()) throw Failure(JoinPanelPath(target) + " is a text, not a folder");
    // Enter with the cursor on the item: the host's ".." stands first.
    if (panel_->SetDirectory(item.name, index + 1) != 1) throw Failure("the plugin did not enter " + JoinPanelPath(target));
    at_ = target;
    Show();
    if (!panel_->List()) {
        trusted_ = false;
        throw Failure("the plugin could not list " + JoinPanelPath(target));
    }
}

void Session::GoTo(const PanelPath& folder) {
    if (!trusted_) GoTop();
    if (at_ == folder) return;
    size_t common = 0;
    while (common < at_.size() && common < folder.size() && at_[common] == folder[common]) ++common;
    while (at_.size() > common) {
        // ".." as the user presses it; the panel is listed anew.
        panel_->SetDirectory("..", 0);
        at_.pop_back();
        Show();
        if (!panel_->List()) {
            GoTop();
            break;
        }
    }
    for (size_t i = at_.size(); i < folder.size(); ++i) Enter(folder[i]);
}

std::vector<PanelEntry> Session::List(const PanelPath& folder) {
    GoTo(folder);
    std::vector<PanelEntry> entries;
    auto names = UniqueNames(panel_->Items());
    for (size_t i = 0; i < names.size(); ++i) {
        const host::Item& item = panel_->Items()[i];
        entries.push_back({names[i], item.name, item.IsFolder(), item.Size()});
    }
    return entries;
}

void Session::Walk(PanelPath& folder, std::vector<TextEntry>& out) {
    std::vector<PanelEntry> entries;
    try {
        entries = List(folder);
    } catch (const Failure& f) {
        WriteErr(std::string("zindle: ") + f.what() + "\n");
        ++notListed_;
        return;
    }
    for (const auto& e : entries) {
        folder.push_back(e.name);
        if (e.folder)
            Walk(folder, out);
        else
            out.push_back({folder, e.size});
        folder.pop_back();
    }
}

std::vector<Session::TextEntry> Session::AllTexts() {
    std::vector<TextEntry> out;
    PanelPath top;
    Walk(top, out);
    return out;
}

host::Item Session::FileItem(const PanelPath& path) {
    if (path.empty()) throw Failure("no text named");
    PanelPath folder(path.begin(), path.end() - 1);
    GoTo(folder);
    int index = IndexOf(path.back());
    if (index < 0) throw Failure("there is no " + path.back() + " in " + Where(folder));
    const host::Item& item = panel_->Items()[static_cast<size_t>(index)];
    if (item.IsFolder()) throw Failure(JoinPanelPath(path) + " is a folder, not a text");
    return item;
}

host::Panel::EditResult Session::BeginEdit(const PanelPath& path) {
    host::Item item = FileItem(path);
    host::Panel::EditResult edit = panel_->BeginEdit(item);
    if (edit.folder.empty()) throw Failure("cannot make a temporary folder");
    if (edit.getResult != 1 || edit.file.empty()) {
        host::RemoveTree(edit.folder);
        throw Failure("the plugin did not extract " + JoinPanelPath(path));
    }
    return edit;
}

void Session::Discard(host::Panel::EditResult& edit) {
    host::RemoveTree(edit.folder);
    edit.file.clear();
}

std::string Session::ReadText(const PanelPath& path) {
    host::Panel::EditResult edit = BeginEdit(path);
    std::string bytes;
    bool read = host::ReadWholeFile(edit.file, bytes);
    Discard(edit);
    if (!read) throw Failure("cannot read the text extracted for " + JoinPanelPath(path));
    return bytes;
}

bool Session::FinishEdit(const PanelPath& path, host::Panel::EditResult& edit, const std::string& before) {
    std::string after;
    if (!host::ReadWholeFile(edit.file, after))
        throw Failure("cannot read the edited text " + ShownPath(edit.file));
    if (after == before) {
        Discard(edit);
        return false;
    }
    std::string kept = edit.file;
    int stored = panel_->EndEdit(edit);
    if (stored != 1)
        throw Failure("the plugin did not store " + JoinPanelPath(path) + "; the text is kept in " + ShownPath(kept));
    return true;
}

bool Session::StoreText(const PanelPath& path, const std::string& bytes) {
    host::Panel::EditResult edit = BeginEdit(path);
    std::string before;
    if (!host::ReadWholeFile(edit.file, before)) {
        Discard(edit);
        throw Failure("cannot read the text extracted for " + JoinPanelPath(path));
    }
    if (before == bytes) {
        Discard(edit);
        return false;
    }
    if (!host::WriteWholeFile(edit.file, bytes)) {
        Discard(edit);
        throw Failure("cannot write the new text into " + ShownPath(edit.file));
    }
    FinishEdit(path, edit, before);
    // What the next F4 shows is what counts.
    if (ReadText(path) != bytes) throw Failure("the text stored for " + JoinPanelPath(path) + " reads back otherwise");
    return true;
}

}  // namespace zhost
