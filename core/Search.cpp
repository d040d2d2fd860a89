#include "core/Search.h"

#include <cwchar>
#include <unordered_map>

#include "mdfile/storage/PrefixedStream.h"
#include "mdfile/storage/StorageSession.h"

namespace core {

namespace {

bool Ends(Result r) { return r == Result::Changed || r == Result::InUse; }

bool Wanted(const Item& text, const SearchScope& scope) {
    if (!text.readOnly) return true;
    return IsMetadataText(text) ? scope.metadata : scope.layouts;
}

struct FolderNotListed {
    std::vector<std::string> path;
    Result why;
};

// The folder's texts and those below it, in panel order, each folder before its subfolders';
// the folders whose listing failed kept for the caller to tell. quickly: by ListQuickly, whose
// listings the caller confirms at the end.
Result Collect(Reading& reading, const Place& folder, std::vector<std::string>& path, const SearchScope& scope,
               bool quickly, std::vector<FolderNotListed>& notListed, std::vector<SearchedText>& out) {
    std::vector<Item> items;
    const Result listed = quickly ? reading.ListQuickly(folder, items) : reading.List(folder, items);
    if (Ends(listed)) return listed;
    if (listed != Result::Ok) {
        notListed.push_back({path, listed});
        return Result::Ok;
    }
    for (Item& item : items) {
        path.push_back(item.name);
        if (item.IsFolder()) {
            const Result below = Collect(reading, item.leadsTo, path, scope, quickly, notListed, out);
            if (below != Result::Ok) return below;
        } else if (Wanted(item, scope)) {
            out.push_back({path, std::move(item), folder});
        }
        path.pop_back();
    }
    return Result::Ok;
}

constexpr size_t kNoMore = static_cast<size_t>(-1);

// For each text, where the same stream is shown next, or kNoMore.
std::vector<size_t> NextShowings(const std::vector<SearchedText>& texts) {
    std::vector<size_t> next(texts.size(), kNoMore);
    std::unordered_map<std::wstring, size_t> later;
    for (size_t i = texts.size(); i-- > 0;) {
        const ElementPath& element = texts[i].item.element;
        auto [at, fresh] = later.try_emplace(ElementKey(element, element.size()), i);
        if (!fresh) {
            next[i] = at->second;
            at->second = i;
        }
    }
    return next;
}

}  // namespace

bool IsMetadataText(const Item& item) {
    return item.readOnly && !item.element.empty() && _wcsicmp(item.element.back().c_str(), kMetadataStreamName) == 0;
}

Result Search(Reading& reading, const SearchScope& scope, const Pattern& pattern, SearchEvents& events,
              SearchSummary& summary) {
    summary = SearchSummary{};
    std::vector<SearchedText> texts;
    std::vector<FolderNotListed> notListed;
    std::vector<std::string> path = scope.fromPath;
    // Listed without the texts' lengths and with one look at the file's state at the end: the
    // panel's listing asks both of every folder, and they cost more than the listing itself.
    Result collected = Collect(reading, scope.from, path, scope, true, notListed, texts);
    if (collected == Result::Ok) collected = reading.ListingsHeld();
    if (collected == Result::Unreadable) {
        // A read failed on the way: listed again as the panel lists, which tells the folders.
        texts.clear();
        notListed.clear();
        path = scope.fromPath;
        collected = Collect(reading, scope.from, path, scope, false, notListed, texts);
    }
    if (collected != Result::Ok) return collected;
    for (const FolderNotListed& folder : notListed) events.NotListed(folder.path, folder.why);
    // The panel shows some texts in two folders (a form under its object and its list, say): each
    // stream is read and inflated once, its text held until the last folder that shows it.
    const std::vector<size_t> again = NextShowings(texts);
    std::unordered_map<size_t, std::string> held;  // by the showing that takes it next
    events.Progress(0, texts.size());
    std::string bytes;
    std::vector<LineMatch> matches;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (events.Stopped()) {
            summary.stopped = true;
            break;
        }
        Result read = Result::Ok;
        const auto kept = held.find(i);
        if (kept != held.end()) {
            bytes.swap(kept->second);
            held.erase(kept);
        } else {
            read = reading.Read(texts[i].item, bytes);
        }
        if (Ends(read)) return read;
        if (read != Result::Ok) {
            events.NotRead(texts[i], read);
        } else {
            if (again[i] != kNoMore) held[again[i]] = bytes;
            matches.clear();
            MatchLines(pattern, bytes, scope.firstMatchOnly, matches);
            ++summary.texts;
            if (!matches.empty()) ++summary.matchedTexts;
            summary.matches += matches.size();
            events.Searched(texts[i], bytes, matches);
        }
        events.Progress(i + 1, texts.size());
    }
    return Result::Ok;
}

}  // namespace core
