// The unified diff zindle diff prints: hunks, their ranges and context, as diff -u writes them.
#include <gtest/gtest.h>

#include "terminal/LineDiff.h"

namespace {

// Checks UnifiedDiff in two ways: against hunks written out by hand, and by applying the printed
// hunks to the old text and expecting the new one back. Numbered supplies the lines for the first
// way, a fixed pseudo-random sequence those for the second. The texts compared end their lines
// with CR LF while the diff uses LF alone, so Apply strips the CR LF and puts it back.
std::string Numbered(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST(LineDiff, HunksAsDiffWritesThem) {
    const std::string ten = Numbered(1, 10);
    std::string changed5 = ten;
    changed5.replace(changed5.find("line 5\r\n"), 8, "line five\r\n");
    std::string twoApart = Numbered(1, 20);
    twoApart.replace(twoApart.find("line 2\r\n"), 8, "");
    twoApart.replace(twoApart.find("line 19\r\n"), 9, "line 19 changed\r\n");
    std::string close = ten;
    close.replace(close.find("line 2\r\n"), 8, "");
    close.replace(close.find("line 8\r\n"), 8, "");
    struct Case {
        const char* what;
        std::string before, after, diff;
    } cases[] = {
        {"one line changed", ten, changed5,
         "@@ -2,7 +2,7 @@\n line 2\n line 3\n line 4\n-line 5\n+line five\n line 6\n line 7\n line 8\n"},
        {"added at the start", ten, "new\r\n" + ten, "@@ -1,3 +1,4 @@\n+new\n line 1\n line 2\n line 3\n"},
        {"removed at the end", ten, Numbered(1, 9), "@@ -7,4 +7,3 @@\n line 7\n line 8\n line 9\n-line 10\n"},
        {"two hunks", Numbered(1, 20), twoApart,
         "@@ -1,5 +1,4 @@\n line 1\n-line 2\n line 3\n line 4\n line 5\n"
         "@@ -16,5 +15,5 @@\n line 16\n line 17\n line 18\n-line 19\n+line 19 changed\n line 20\n"},
        {"changes six lines apart share a hunk", ten, close,
         "@@ -1,10 +1,8 @@\n line 1\n-line 2\n line 3\n line 4\n line 5\n line 6\n line 7\n-line 8\n line 9\n line 10\n"},
        {"from nothing", "", "a\r\nb\r\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        {"to nothing", "a\r\n", "", "@@ -1 +0,0 @@\n-a\n"},
        {"a last line without its end", "a\r\nb", "a\r\nb\r\n", "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(zhost::UnifiedDiff(k.before, k.after, "a/x.txt", "b/x.txt"), "--- a/x.txt\n+++ b/x.txt\n" + k.diff)
            << k.what;
    // Equal texts give an empty result, without even the two file name lines.
    EXPECT_EQ(zhost::UnifiedDiff(ten, ten, "a", "b"), "");
}

// Applies a diff's hunks to the old lines: what comes out must be the new text.
std::string Apply(const std::string& before, const std::string& diff) {
    std::vector<std::string> old;
    for (size_t s = 0; s < before.size();) {
        size_t e = before.find('\n', s);
        // Relies on every line of the old text ending with CR LF: e is at the LF, and one more
        // character is taken off for the CR.
        old.push_back(before.substr(s, e - s - 1));  // without CR LF
        s = e + 1;
    }
    std::string out;
    size_t at = 0, pos = 0;
    // Each pass finds the end of one line and handles the line after it, so the first line, "---
    // a", is passed over.
    while ((pos = diff.find("\n", pos)) != std::string::npos) {
        size_t start = pos + 1;
        size_t end = diff.find('\n', start);
        if (end == std::string::npos) break;
        std::string line = diff.substr(start, end - start);
        pos = start;
        if (line.rfind("@@ -", 0) == 0) {
            // "-A,B": B lines from line A; with B 0 the hunk goes after line A.
            std::string range = line.substr(4, line.find(' ', 4) - 4);
            size_t from = std::stoul(range);
            // The comma is part of the test, so "1,10" is not taken for an empty range. "2,7"
            // copies one old line before the hunk, "5,0" copies five.
            bool empty = range.size() > 2 && range.compare(range.size() - 2, 2, ",0") == 0;
            size_t target = empty ? from : from - 1;
            while (at < target) out += old[at++] + "\r\n";
        } else if (!line.empty() && line[0] == ' ') {
            out += old[at++] + "\r\n";
        } else if (!line.empty() && line[0] == '-' && line.rfind("---", 0) != 0) {
            // A removed line is stepped over without being written.
            ++at;
        } else if (!line.empty() && line[0] == '+' && line.rfind("+++", 0) != 0) {
            out += line.substr(1) + "\r\n";
        }
    }
    while (at < old.size()) out += old[at++] + "\r\n";
    return out;
}

TEST(LineDiff, TheHunksTurnTheOldTextIntoTheNew) {
    // Pseudo-random edits of a longer text; also past the point where the search gives up.
    unsigned seed = 12345;
    // The fixed seed gives the same texts on every run; a value lies between 0 and 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 40; ++round) {
        std::string before, after;
        int lines = 50 + static_cast<int>(next() % 400);
        for (int i = 0; i < lines; ++i) {
            // Only 30 different lines exist, so many repeat and the diff has several ways to match
            // them.
            std::string line = "l" + std::to_string(next() % 30) + "\r\n";
            before += line;
            // In the first 35 rounds about one line in ten is removed and one in ten replaced. In
            // the last five, r is only 0 or 1, so no old line is kept.
            unsigned r = next() % (round < 35 ? 10 : 2);
            if (r == 0) continue;                                    // removed
            if (r == 1) after += "new " + std::to_string(next()) + "\r\n";  // replaced
            else after += line;
            if (next() % 15 == 0) after += "added\r\n";
        }
        std::string diff = zhost::UnifiedDiff(before, after, "a", "b");
        EXPECT_EQ(Apply(before, diff), after) << "round " << round;
    }
}

}  // namespace
