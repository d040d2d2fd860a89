#include "core/Search.h"

#include <algorithm>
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

// A window of texts read ahead: at most so many, and so many bytes as stored.
constexpr size_t kWindowTexts = 64;
constexpr uint64_t kWindowPacked = 1u << 20;
constexpr size_t kKeptRoom = 256u << 10;

struct Slot {
    bool done = false;
    Result read = Result::Ok;
    std::string bytes;
};

// The text's bytes into the slot: held from an earlier showing, or read. False when the read
// ends the pass.
bool TakeOrRead(Reading& reading, const SearchedText& text, size_t at, std::unordered_map<size_t, std::string>& held,
                Slot& slot) {
    slot.done = true;
    const auto kept = held.find(at);
    if (kept != held.end()) {
        slot.bytes.swap(kept->second);
        held.erase(kept);
        slot.read = Result::Ok;
        return true;
    }
    slot.read = reading.Read(text.item, slot.bytes);
    return !Ends(slot.read);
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
    std::vector<Slot> window;
    std::vector<size_t> order;
    for (size_t w = 0; w < texts.size();) {
        // The next few texts read in the file's order, then searched in the panel's.
        size_t end = w;
        uint64_t packed = 0;
        while (end < texts.size() && end - w < kWindowTexts && packed < kWindowPacked) packed += texts[end++].item.packedSize;
        window.resize(end - w);
        order.clear();
        for (size_t i = w; i < end; ++i) {
            Slot& slot = window[i - w];
            slot.done = false;
            slot.bytes.clear();  // its room kept for the next window
            order.push_back(i);
        }
        std::vector<uint64_t> place(end - w);
        for (size_t i = w; i < end; ++i) place[i - w] = reading.PlaceInFile(texts[i].item);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a - w] < place[b - w]; });
        for (size_t i : order) {
            Slot& slot = window[i - w];
            if (!TakeOrRead(reading, texts[i], i, held, slot)) break;  // the file is no longer as opened
            if (slot.read == Result::Ok && again[i] != kNoMore) held[again[i]] = slot.bytes;
        }
        for (size_t i = w; i < end; ++i) {
            if (events.Stopped()) {
                summary.stopped = true;
                return Result::Ok;
            }
            Slot& slot = window[i - w];
            if (!slot.done) TakeOrRead(reading, texts[i], i, held, slot);
            if (Ends(slot.read)) return slot.read;
            if (slot.read != Result::Ok) {
                events.NotRead(texts[i], slot.read);
            } else {
                bytes.swap(slot.bytes);
                matches.clear();
                MatchLines(pattern, bytes, scope.firstMatchOnly, matches);
                ++summary.texts;
                if (!matches.empty()) ++summary.matchedTexts;
                summary.matches += matches.size();
                events.Searched(texts[i], bytes, matches);
            }
            // A large text's room goes with it; the small ones' is taken again.
            if (bytes.capacity() > kKeptRoom) std::string().swap(bytes);
            events.Progress(i + 1, texts.size());
        }
        w = end;
    }
    return Result::Ok;
}

}  // namespace core
