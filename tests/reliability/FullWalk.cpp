/*
 * Walks a panel depth first, extracting the texts it meets and counting outcomes, and separately
 * filters recorded messages against a fixed list. The walk depends on the panel's current folder,
 * so each folder entered must be left before its next sibling is tried. One step counter is shared
 * by all levels, which makes the limit hold for the whole walk.
 */
#include "tests/reliability/FullWalk.h"

#include <set>

#include "host/Files.h"
#include "hostapi/HostConstants.h"

namespace reliability {

namespace {

constexpr int kMaxDepth = 4;
constexpr int kMaxSteps = 600;  // folders entered and texts extracted, per walk

void Walk(host::Panel& panel, int depth, WalkCount& count, int& steps) {
    // Kept in a local list because entering a folder below re-lists the panel while this loop
    // still runs.
    const std::vector<host::Item> items = panel.Items();
    for (const auto& item : items) {
        // Step 600 is still handled and 601 returns; the outer levels then stop at their next item
        // too.
        if (!panel.Open() || ++steps > kMaxSteps) return;
        if (!item.IsFolder()) {
            auto edit = panel.BeginEdit(item);
            if (edit.getResult == 1 && !edit.file.empty()) {
                ++count.texts;
            } else {
                ++count.notExtracted;
            }
            host::RemoveTree(edit.folder);
            continue;
        }
        // The starting list is depth 0, so a folder met at depth 4 is skipped uncounted.
        if (depth >= kMaxDepth || panel.Enter(item.name) != 1) continue;
        ++count.folders;
        Walk(panel, depth + 1, count, steps);
        if (!panel.Up()) return;
    }
}

}  // namespace

WalkCount WalkAndExtract(host::Panel& panel) {
    WalkCount count;
    int steps = 0;
    if (panel.List() == 1) Walk(panel, 0, count, steps);
    return count;
}

std::vector<std::string> UnexpectedMessages(const std::vector<host::MessageCall>& messages) {
    static const std::set<std::string> known = {
        "MD File: Can't open MD file.",
        "MD File: The MD file is damaged.",
        "MD File: The MD file cannot be read.",
        "MD File: The MD file is in use by another program.",
        "Zindle: Error during unzip file.",
        "Zindle: Error during zip file.",
        "Zindle: The text was not saved.",
        "Zindle: Layouts and the metadata text are read-only in Zindle: the text was not saved.",
        "Zindle: The MD file is read-only: the text was not saved.",
        "Zindle: The destination folder cannot be written: the text was not extracted.",
    };
    std::vector<std::string> out;
    for (const auto& m : messages) {
        // "?" is not a known text, so a message with fewer than two items is always reported.
        std::string text = m.items.size() >= 2 ? m.items[0] + ": " + m.items[1] : "?";
        if (m.flags != FMSG_WARNING || m.items.size() != 3 || m.buttons != 1 || !known.count(text))
            out.push_back(text);
    }
    return out;
}

}  // namespace reliability
