#include "terminal/Reader.h"

#include <memory>

#include "core/Storing.h"
#include "core/Writable.h"
#include "mdfile/storage/MdFileName.h"
#include "mdfile/storage/StorageSession.h"

#include "host/Files.h"
#include "host/Text.h"
#include "terminal/Console.h"
#include "terminal/Declined.h"
#include "terminal/UserPath.h"

namespace zhost {

namespace {

std::string Where(const PanelPath& folder) { return folder.empty() ? "the top folder" : JoinPanelPath(folder); }

Failure InUse(const std::string& shown) {
    return Failure(shown + " is in use by another program (or another zindle); nothing done, try again when it is closed",
                   kStatusInUse);
}

// The plugin's boxes for these results, as the plugin's own run of the command printed them.
void SayBox(core::Result result) {
    if (result == core::Result::Damaged) WriteErr("MD File: The MD file is damaged.\n");
    if (result == core::Result::Unreadable) WriteErr("MD File: The MD file cannot be read.\n");
    if (result == core::Result::CannotOpen) WriteErr("MD File: Can't open MD file.\n");
}

}  // namespace

Reader::Reader(const HostOptions& options, const std::string& mdFile, Sizes sizes) : options_(options), typed_(mdFile) {
    if (sizes == Sizes::Untold) reading_.ListWithoutLengths();
    file_ = UserPath(mdFile);
    shown_ = ShownPath(file_);
    if (host::DirectoryExists(file_)) throw Failure(shown_ + " is a folder, not an MD file");
    if (!host::FileExists(file_)) throw Failure("no such file: " + shown_);
    std::wstring wide;
    const FileState began = WidenFileName(file_.c_str(), wide) ? FileStateOf(wide.c_str()) : FileState{};
    const core::Result opened =
        reading_.Open(file_, core::ReadPluginSettings(core::SettingsKeyName(options.rootKey.c_str())));
    switch (opened) {
        case core::Result::Ok: break;
        case core::Result::InUse:
        case core::Result::Changed: throw InUse(shown_);
        case core::Result::Damaged:
            SayBox(opened);
            throw Failure(shown_ + " is damaged: the plugin could not list " + shown_);
        case core::Result::Unreadable:
        case core::Result::CannotOpen: SayBox(opened); throw Failure("the plugin could not list " + shown_);
        default: {
            Failure declined = WhyDeclined(opened, file_, shown_);
            // Declined while another program wrote it: nothing is known of the file at rest.
            if (declined.status != kStatusInUse && !SameFileState(FileStateOf(wide.c_str()), began)) throw InUse(shown_);
            throw declined;
        }
    }
    std::vector<core::Item> items;
    const core::Result top = reading_.List(core::Place{}, items);
    if (top != core::Result::Ok) throw ListingFailure(top, shown_);
    listed_.emplace(PanelPath{}, Made(std::move(items)));
}

std::vector<Reader::Listed> Reader::Made(std::vector<core::Item> items) {
    std::vector<Listed> listing;
    listing.reserve(items.size());
    for (core::Item& item : items) {
        PanelEntry entry{host::OemToUtf8(item.name), std::move(item.name), item.IsFolder(),
                         static_cast<unsigned>(item.size), item.packedSize};
        item.name.clear();  // the entry's oemName holds it
        listing.push_back({std::move(entry), std::move(item)});
    }
    return listing;
}

Failure Reader::ListingFailure(core::Result result, const std::string& what) const {
    if (result == core::Result::Changed || result == core::Result::InUse) return InUse(shown_);
    SayBox(result);
    return Failure("the plugin could not list " + what);
}

int Reader::IndexOf(const std::vector<Listed>& listing, const PanelPath& folder, const std::string& name) const {
    int found = -1, count = 0;
    for (size_t i = 0; i < listing.size(); ++i) {
        if (listing[i].entry.name != name) continue;
        if (found < 0) found = static_cast<int>(i);
        ++count;
    }
    if (count > 1)
        throw Failure(Where(folder) + " holds " + std::to_string(count) + " items named " + name +
                      "; this plugin does not tell them apart");
    return found;
}

const std::vector<Reader::Listed>& Reader::Folder(const PanelPath& folder) {
    auto known = listed_.find(folder);
    if (known != listed_.end()) return known->second;
    // Reached from the folder above, as the panel reaches it.
    const PanelPath up(folder.begin(), folder.end() - 1);
    const std::vector<Listed>& above = Folder(up);
    const int index = IndexOf(above, up, folder.back());
    if (index < 0) throw Failure("there is no " + folder.back() + " in " + Where(up));
    const Listed& parent = above[static_cast<size_t>(index)];
    if (!parent.item.IsFolder()) throw Failure(JoinPanelPath(folder) + " is a text, not a folder");
    std::vector<core::Item> items;
    const core::Result result = reading_.List(parent.item.leadsTo, items);
    if (result != core::Result::Ok) throw ListingFailure(result, JoinPanelPath(folder));
    return listed_.emplace(folder, Made(std::move(items))).first->second;
}

std::vector<PanelEntry> Reader::List(const PanelPath& folder) {
    std::vector<PanelEntry> entries;
    for (const Listed& l : Folder(folder)) entries.push_back(l.entry);
    return entries;
}

void Reader::Walk(PanelPath& folder, const std::function<void(const PanelEntry&, const PanelPath&)>& visit) {
    const std::vector<Listed>* listing = nullptr;
    try {
        listing = &Folder(folder);
    } catch (const Failure& f) {
        if (f.status == kStatusInUse) throw;
        WriteErr(std::string("zindle: ") + f.what() + "\n");
        ++notListed_;
        return;
    }
    // The map's entries stay where they are while others are added.
    for (const Listed& l : *listing) {
        visit(l.entry, folder);
        if (!l.entry.folder) continue;
        folder.push_back(l.entry.name);
        Walk(folder, visit);
        folder.pop_back();
    }
}

void Reader::WalkTexts(PanelPath& folder, std::vector<TextEntry>& out) {
    Walk(folder, [&out](const PanelEntry& e, const PanelPath& in) {
        if (e.folder) return;
        PanelPath path = in;
        path.push_back(e.name);
        out.push_back({path, e.size});
    });
}

std::vector<Reader::TextEntry> Reader::AllTexts() {
    std::vector<TextEntry> out;
    PanelPath top;
    WalkTexts(top, out);
    return out;
}

std::vector<Reader::TextEntry> Reader::TextsUnder(const PanelPath& path) {
    if (path.empty()) return AllTexts();
    PanelPath folder(path.begin(), path.end() - 1);
    for (const auto& e : List(folder)) {
        if (e.name != path.back()) continue;
        if (!e.folder) return {{path, e.size}};
        std::vector<TextEntry> out;
        PanelPath start = path;
        WalkTexts(start, out);
        return out;
    }
    throw Failure("there is no " + path.back() + " in " + Where(folder));
}

const Reader::Listed& Reader::Text(const PanelPath& path) {
    if (path.empty()) throw Failure("no text named");
    const PanelPath folder(path.begin(), path.end() - 1);
    const std::vector<Listed>& listing = Folder(folder);
    const int index = IndexOf(listing, folder, path.back());
    if (index < 0) throw Failure("there is no " + path.back() + " in " + Where(folder));
    const Listed& text = listing[static_cast<size_t>(index)];
    if (text.item.IsFolder()) throw Failure(JoinPanelPath(path) + " is a folder, not a text");
    return text;
}

bool Reader::IsReadOnlyText(const PanelPath& path) { return TextItem(path).readOnly; }

const std::string& Reader::FileNameOf(const PanelPath& path) { return Text(path).entry.oemName; }

bool Reader::ReadOnlyFile() const { return core::Writable(reading_.FileName()) == core::Result::ReadOnlyFile; }

void Reader::Store(const std::vector<std::pair<PanelPath, std::string>>& texts) {
    Save(texts);
    CheckStored(texts);
}

void Reader::Save(const std::vector<std::pair<PanelPath, std::string>>& texts) {
    std::vector<core::NewText> news;
    news.reserve(texts.size());
    for (const auto& [path, bytes] : texts) {
        const core::Item& item = TextItem(path);
        if (item.readOnly) throw ReadOnlyText(JoinPanelPath(path));
        news.push_back({item.element, bytes});
    }
    if (news.empty()) return;
    const core::Result result = core::StoreTexts(reading_, news);
    switch (result) {
        case core::Result::Ok: break;
        case core::Result::ReadOnlyFile: throw Failure(shown_ + " is read-only: nothing stored");
        case core::Result::InUse: throw InUse(shown_);
        case core::Result::Changed:
            if (host::FileExists(file_)) throw WriterMet(shown_);
            throw Failure("no such file: " + shown_ + " (deleted meanwhile): nothing stored");
        case core::Result::Damaged:
            SayBox(result);
            throw Failure(shown_ + " is damaged: nothing stored");
        case core::Result::NoRoom: throw Failure("not enough room on the disk for the new version of " + shown_ + ": nothing stored");
        default: throw Failure("the plugin did not store into " + shown_ + ": nothing stored");
    }
}

void Reader::CheckStored(const std::vector<std::pair<PanelPath, std::string>>& texts) {
    // What the next F4 shows is what counts: a fresh opening of the new version. A read-back that
    // cannot be made (another program took the file meanwhile) says so, not that the store failed.
    std::unique_ptr<Reader> again;
    for (const auto& [path, bytes] : texts) {
        std::string back;
        try {
            if (!again) again = std::make_unique<Reader>(options_, typed_);
            back = again->ReadText(path);
        } catch (const Failure& f) {
            const std::string why = f.status == kStatusInUse ? shown_ + " is in use by another program (or another zindle)"
                                                             : std::string(f.what());
            throw Failure("the text for " + JoinPanelPath(path) + " was stored but cannot be read back to check it: " + why,
                          f.status);
        }
        if (back != bytes) throw Failure("the text stored for " + JoinPanelPath(path) + " reads back otherwise");
    }
}

bool Reader::StoreText(const PanelPath& path, const std::string& bytes) {
    if (ReadText(path) == bytes) return false;
    if (IsReadOnlyText(path)) throw ReadOnlyText(JoinPanelPath(path));
    Store({{path, bytes}});
    return true;
}

std::string Reader::ReadText(const PanelPath& path) {
    const core::Item& item = TextItem(path);
    std::string bytes;
    const core::Result result = reading_.Read(item, bytes);
    if (result == core::Result::Ok) return bytes;
    throw NotRead(result, path);
}

Failure Reader::NotRead(core::Result result, const PanelPath& path) {
    if (result == core::Result::Changed || result == core::Result::InUse) return InUse(shown_);
    if (result == core::Result::Damaged) WriteErr("Zindle: Error during unzip file.\n");
    SayBox(result == core::Result::Damaged ? core::Result::Ok : result);
    return Failure("the plugin did not extract " + JoinPanelPath(path));
}

core::SearchScope Reader::ScopeOf(const PanelPath& folder) {
    core::SearchScope scope;
    if (folder.empty()) return scope;
    const PanelPath up(folder.begin(), folder.end() - 1);
    const std::vector<Listed>& above = Folder(up);
    const int index = IndexOf(above, up, folder.back());
    if (index < 0) throw Failure("there is no " + folder.back() + " in " + Where(up));
    const core::Item& item = above[static_cast<size_t>(index)].item;
    if (!item.IsFolder()) throw Failure(JoinPanelPath(folder) + " is a text, not a folder");
    scope.from = item.leadsTo;
    // The names as the plugin gave them, each from the listing of the folder above it.
    for (size_t depth = 0; depth < folder.size(); ++depth) {
        const PanelPath in(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(depth));
        const std::vector<Listed>& listing = Folder(in);
        scope.fromPath.push_back(listing[static_cast<size_t>(IndexOf(listing, in, folder[depth]))].entry.oemName);
    }
    return scope;
}

void Reader::NotListed(core::Result result, const PanelPath& folder) {
    if (result == core::Result::Changed || result == core::Result::InUse) throw InUse(shown_);
    const Failure f = ListingFailure(result, folder.empty() ? shown_ : JoinPanelPath(folder));
    WriteErr(std::string("zindle: ") + f.what() + "\n");
    ++notListed_;
}

void Reader::ConfirmOneState() {
    // The core compares the file's state with the one it was opened in.
    if (reading_.Confirm() != core::Result::Ok) throw InUse(shown_);
}

}  // namespace zhost
