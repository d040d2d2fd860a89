#include "terminal/DiffFiles.h"

#include <map>
#include <vector>

#include "terminal/LineDiff.h"
#include "terminal/Outcome.h"
#include "terminal/Reader.h"
#include "terminal/Console.h"
#include "terminal/TextSet.h"

namespace zhost {

namespace {

constexpr int kDifferent = 1;

struct Change {
    char kind;  // 'M', 'A' or 'D'
    std::string path;
    std::string diff;
    size_t added = 0, removed = 0;
};

Change Compared(char kind, const std::string& path, const std::string& before, const std::string& after) {
    Change c{kind, path, UnifiedDiff(before, after, "a/" + path, "b/" + path), 0, 0};
    // An empty text added or removed has no lines, but still its labels.
    if (c.diff.empty()) c.diff = "--- a/" + path + "\n+++ b/" + path + "\n";
    size_t start = c.diff.find('\n', c.diff.find('\n') + 1) + 1;  // past the two labels
    while (start < c.diff.size()) {
        if (c.diff[start] == '+') ++c.added;
        if (c.diff[start] == '-') ++c.removed;
        start = c.diff.find('\n', start) + 1;
    }
    return c;
}

std::string Plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

int DiffMdFiles(const HostOptions& options, const Args& args) {
    bool stat = options.Has("--stat"), names = options.Has("--name-status");
    if (stat && names) throw Failure("diff: --stat and --name-status do not go together", kStatusUsage);
    PanelPath under = SplitPanelPath(args.size() > 2 ? args[2] : "");
    // Both files open at once, each text of one read beside its match in the other, compared and
    // dropped. The first lets go of its file before the second is opened, so that the second
    // opening finds no one holding it (a file compared with itself).
    Reader a(options, args[0], Reader::Sizes::Untold);
    a.Release();
    Reader b(options, args[1], Reader::Sizes::Untold);
    const std::string shownA = a.Shown(), shownB = b.Shown();
    const bool absentA = !HoldsPath(a, under), absentB = !HoldsPath(b, under);
    if (absentA && absentB) throw Failure("there is no " + JoinPanelPath(under) + " in " + shownA + " or " + shownB);
    std::vector<Reader::TextEntry> textsA, textsB;
    if (!absentA) textsA = a.TextsUnder(under);
    if (!absentB) textsB = b.TextsUnder(under);

    std::map<std::string, size_t> inB;  // by path: its place in b's texts
    for (size_t i = 0; i < textsB.size(); ++i) inB[JoinPanelPath(textsB[i].path)] = i;
    std::vector<bool> matched(textsB.size(), false);
    // A text that one side could not read is no addition or removal: it is left out. b's reasons
    // are told after a's, each side's in its own order.
    std::map<std::string, bool> unreadable;
    std::map<size_t, std::string> reasonsB;
    auto readB = [&](size_t i, std::string& text) {
        std::string why;
        if (ReadShownText(b, textsB[i].path, options.raw, text, why)) return true;
        const std::string path = JoinPanelPath(textsB[i].path);
        reasonsB[i] = "zindle: " + shownB + ": " + path + ": " + why + "\n";
        unreadable[path] = true;
        return false;
    };

    size_t count = 0, added = 0, removed = 0;
    auto show = [&](const Change& c) {
        ++count;
        added += c.added;
        removed += c.removed;
        std::string out;
        if (names)
            out = std::string(1, c.kind) + "\t" + c.path + "\n";
        else if (stat)
            out = c.path + " | +" + std::to_string(c.added) + " -" + std::to_string(c.removed) + "\n";
        else
            out = c.diff;
        if (options.raw)
            WriteOutBytes(out);
        else
            WriteOut(out);
    };
    std::string before, after, why;
    for (const auto& t : textsA) {
        const std::string path = JoinPanelPath(t.path);
        const bool readA = ReadShownText(a, t.path, options.raw, before, why);
        if (!readA) {
            WriteErr("zindle: " + shownA + ": " + path + ": " + why + "\n");
            unreadable[path] = true;
        }
        auto it = inB.find(path);
        if (it == inB.end()) {
            if (readA) show(Compared('D', path, before, ""));
            continue;
        }
        matched[it->second] = true;
        if (!readB(it->second, after) || !readA) continue;
        if (after != before) show(Compared('M', path, before, after));
    }
    for (size_t i = 0; i < textsB.size(); ++i) {
        if (matched[i] || !readB(i, after)) continue;
        const std::string path = JoinPanelPath(textsB[i].path);
        if (!unreadable.count(path)) show(Compared('A', path, "", after));
    }
    for (const auto& [i, reason] : reasonsB) WriteErr(reason);
    if (stat && count)
        WriteOut(Plural(count, "text changed", "texts changed") + ", " + Plural(added, "line", "lines") + " added, " +
                 std::to_string(removed) + " removed\n");

    const size_t notListed = a.FoldersNotListed() + b.FoldersNotListed();
    if (notListed) throw Failure(NotListed(notListed));
    if (!unreadable.empty()) throw Failure(Plural(unreadable.size(), "text", "texts") + " could not be compared");
    return count == 0 ? 0 : kDifferent;
}

}  // namespace zhost
