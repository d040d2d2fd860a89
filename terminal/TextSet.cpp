#include "terminal/TextSet.h"

#include "terminal/Console.h"

namespace zhost {

namespace {

// Whether the path names an item of the file: each folder on the way is listed as the panel
// lists it. A folder that cannot be listed throws.
bool Holds(Reader& session, const PanelPath& path) {
    PanelPath folder;
    for (size_t i = 0; i < path.size(); ++i) {
        bool found = false;
        for (const auto& e : session.List(folder)) {
            if (e.name != path[i]) continue;
            found = e.folder || i + 1 == path.size();
            break;
        }
        if (!found) return false;
        folder.push_back(path[i]);
    }
    return true;
}

}  // namespace

bool ReadShownText(Reader& session, const PanelPath& path, bool raw, std::string& text, std::string& why) {
    text.clear();
    try {
        std::string stored = session.ReadText(path), reason;
        if (raw) {
            text.swap(stored);
        } else if (!Recode(stored, kMdCodePage, kUtf8CodePage, text, &reason)) {
            throw Failure("the text cannot be shown (" + reason + ")");
        }
        return true;
    } catch (const Failure& f) {
        if (f.status == kStatusInUse) throw;
        why = f.what();
        return false;
    }
}

void ForEachText(Reader& session, const PanelPath& under, bool raw, TextSet& set,
                 const std::function<void(NamedText&)>& each) {
    set = TextSet{};
    if (!Holds(session, under)) {
        set.absent = true;
        return;
    }
    size_t notListedBefore = session.FoldersNotListed();
    for (const auto& entry : session.TextsUnder(under)) {
        NamedText named{JoinPanelPath(entry.path), {}};
        std::string why;
        if (!ReadShownText(session, entry.path, raw, named.text, why)) {
            WriteErr("zindle: " + session.Shown() + ": " + named.path + ": " + why + "\n");
            set.unreadable.push_back(named.path);
            continue;
        }
        each(named);
    }
    set.notListed = session.FoldersNotListed() - notListedBefore;
}

bool HoldsPath(Reader& session, const PanelPath& path) { return Holds(session, path); }

TextSet ReadTextSet(Reader& session, const PanelPath& under, bool raw) {
    TextSet set;
    std::vector<NamedText> texts;
    ForEachText(session, under, raw, set, [&texts](NamedText& t) { texts.push_back(std::move(t)); });
    set.texts = std::move(texts);
    return set;
}

}  // namespace zhost
