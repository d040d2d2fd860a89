#include "core/Search.h"

#include <cwchar>

#include "mdfile/storage/PrefixedStream.h"

namespace core {

namespace {

bool Ends(Result r) { return r == Result::Changed || r == Result::InUse; }

bool Wanted(const Item& text, const SearchScope& scope) {
    if (!text.readOnly) return true;
    return IsMetadataText(text) ? scope.metadata : scope.layouts;
}

// The folder's texts and those below it, in panel order, each folder before its subfolders'.
Result Collect(Reading& reading, const Place& folder, std::vector<std::string>& path, const SearchScope& scope,
               SearchEvents& events, std::vector<SearchedText>& out) {
    std::vector<Item> items;
    const Result listed = reading.List(folder, items);
    if (Ends(listed)) return listed;
    if (listed != Result::Ok) {
        events.NotListed(path, listed);
        return Result::Ok;
    }
    for (Item& item : items) {
        path.push_back(item.name);
        if (item.IsFolder()) {
            const Result below = Collect(reading, item.leadsTo, path, scope, events, out);
            if (below != Result::Ok) return below;
        } else if (Wanted(item, scope)) {
            out.push_back({path, std::move(item), folder});
        }
        path.pop_back();
    }
    return Result::Ok;
}

}  // namespace

bool IsMetadataText(const Item& item) {
    return item.readOnly && !item.element.empty() && _wcsicmp(item.element.back().c_str(), kMetadataStreamName) == 0;
}

Result Search(Reading& reading, const SearchScope& scope, const Pattern& pattern, SearchEvents& events,
              SearchSummary& summary) {
    summary = SearchSummary{};
    std::vector<SearchedText> texts;
    std::vector<std::string> path = scope.fromPath;
    const Result collected = Collect(reading, scope.from, path, scope, events, texts);
    if (collected != Result::Ok) return collected;
    events.Progress(0, texts.size());
    std::string bytes;
    std::vector<LineMatch> matches;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (events.Stopped()) {
            summary.stopped = true;
            break;
        }
        const Result read = reading.Read(texts[i].item, bytes);
        if (Ends(read)) return read;
        if (read != Result::Ok) {
            events.NotRead(texts[i], read);
        } else {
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
