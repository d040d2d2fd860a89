/*
 * Prints the table of each measured size and judges its figures against fixed limits. Rows go
 * through PrintRow, which prints a pair's medians and ratio and records a Goal, while the memory
 * and growth figures are judged where they are printed. Goals gather in one list over all sizes,
 * and rows without a limit go to a separate list that is dropped, so they never reach the tally.
 * After the sizes come the growth checks between the first and the last result, then the count of
 * goals met and the missed ones with their figures.
 */
#include "bench/ResultsTable.h"

#include <cstdio>
#include <string>

namespace bench {

namespace {

// The precision follows the unrounded value: 9.5 gives "9.50", 42.37 gives "42.4" and 250.4 gives
// "250", while 9.996 still takes the first form and prints as "10.00".
std::string Ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
    return b;
}

std::string Spread(const Stats& s) { return Ms(s.q1) + "-" + Ms(s.q3); }

// One judged figure; figures holds the numbers or the failure note and is printed only when the
// goal was missed.
struct Goal {
    std::string what;
    bool met;
    std::string figures;
};

// Declared ahead because PrintOwnFind calls it before its definition. A limit of 0 or less marks a
// row that is shown without a verdict.
void PrintRow(const char* name, const Pair& p, double limit, std::vector<Goal>& goals, int objects);

// The plugin's own find of the whole file beside its floor, the host's find walk of the same
// panel, and the growth of the process above the panel at rest.
void PrintOwnFind(const SizeResult& r, std::vector<Goal>& goals) {
    // The joined name is a temporary that lives until the call returns; PrintRow copies it into
    // the goal, so nothing keeps the pointer.
    PrintRow(("own find, whole file (" + std::to_string(r.ownFindShown) + " texts) +").c_str(), r.ownFind, 2.0, goals, r.objects);
    // PrintRow has already recorded the failure as a missed goal, so the memory goal is left out
    // rather than counted as a second miss.
    if (r.ownFind.failed) return;
    // How many times longer the host's walk took: 900 ms beside a median of 300 ms gives 3.0x. A
    // median of 0 gives 0 instead of a division by zero.
    const double host = r.ownFind.op.median > 0 ? r.ownFindHostWalkMs / r.ownFind.op.median : 0;
    std::printf("  %-34s %9.0f ms, %d texts: %.1fx the own find\n", "  the host's find walk, same panel", r.ownFindHostWalkMs,
                r.ownFindHostWalkTexts, host);
    const Memory& m = r.ownFindMemory;
    // A child that brought back no figure counts as a miss, and a growth of exactly 64 MB still
    // meets the goal.
    const bool small = m.ok && m.growthMb <= 64.0;
    if (m.ok) {
        std::printf("  %-34s %9.1f MB  %s 64 MB (at rest %.1f MB, peak %.1f MB%s)\n", "  own find: growth above rest",
                    m.growthMb, small ? "met   <=" : "MISSED <=", m.baselineMb, m.peakMb,
                    m.masked ? "; the peak came before the find" : "");
    } else {
        std::printf("  %-34s  FAILED: %s\n", "  own find: growth above rest", m.note.c_str());
    }
    goals.push_back({"own find's memory at " + std::to_string(r.objects), small, m.note});
    std::printf("  %-34s\n", ("  + a word found nowhere, layouts on, metadata text off; floor: the file's " +
                               std::to_string(r.ownFindTexts) +
                               " module texts and layouts opened, read and inflated once (the panel shows some in two "
                               "folders)").c_str());
}

// The ratio is the operation's median over the floor's, so 30 ms beside 20 ms is 1.50 and meets a
// limit of 1.5. A failed pair prints its note instead of figures and is recorded as missed in
// whichever list the caller passed; for a row without a limit that must be the parts list, or its
// failure would enter the tally.
void PrintRow(const char* name, const Pair& p, double limit, std::vector<Goal>& goals, int objects) {
    if (p.failed) {
        std::printf("  %-34s  FAILED: %s\n", name, p.note.c_str());
        goals.push_back({std::string(name) + " at " + std::to_string(objects), false, p.note});
        return;
    }
    double ratio = p.floor.median > 0 ? p.op.median / p.floor.median : 0;
    // Judged on the full value, not the printed one: 2.004 shows as 2.00 but misses a limit of
    // 2.0.
    bool met = ratio <= limit;
    if (limit <= 0) {  // a part of an operation: its figures without a goal
        std::printf("  %-34s %9s ms %15s %9s ms %15s %6.2f\n", name, Ms(p.op.median).c_str(), Spread(p.op).c_str(),
                    Ms(p.floor.median).c_str(), Spread(p.floor).c_str(), ratio);
        return;
    }
    std::printf("  %-34s %9s ms %15s %9s ms %15s %6.2f  %s %.1fx%s%s\n", name, Ms(p.op.median).c_str(),
                Spread(p.op).c_str(), Ms(p.floor.median).c_str(), Spread(p.floor).c_str(), ratio,
                met ? "met   <=" : "MISSED <=", limit, p.note.empty() ? "" : "  ", p.note.c_str());
    // Only the ratio and the limit go into the summary at the end; the medians stay in the row.
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2f (limit %.1f)", ratio, limit);
    goals.push_back({std::string(name) + " at " + std::to_string(objects), met, figures});
}

// The terminal program's rows: each command a process of its own, beside its floor.
void PrintTerminalRows(const SizeResult& r, std::vector<Goal>& goals, std::vector<Goal>& parts) {
    std::printf("  zindle-host.exe, each command a process of its own; floor: start-up + one plain read of every text\n");
    std::printf("  (grep: a word found nowhere)\n");
    std::printf("  (%zu texts, %.1f MB inflated)\n", r.plainTexts, Mb(static_cast<SIZE_T>(r.plainTextBytes)));
    PrintRow("zindle tree", r.zTree, 2.0, goals, r.objects);
    PrintRow("zindle grep -l, no match", r.zGrep, 2.0, goals, r.objects);
    PrintRow("zindle export", r.zExport, 2.0, goals, r.objects);
    PrintRow("zindle textconv", r.zTextconv, 2.0, goals, r.objects);
    PrintRow("zindle diff of two MD files ^^", r.zDiff, 2.0, goals, r.objects);
    PrintRow("zindle import, 5 changed texts ^^^", r.zImport, 2.0, goals, r.objects);
    // Here the two parts of the floor stand in the two columns, the start-up as the operation and
    // the plain read as the floor, so the ratio only tells which of them weighs more. That is why
    // it goes to parts.
    PrintRow("  start-up (--version) / plain read", r.terminalFloorParts, 0, parts, r.objects);
    std::printf("  %-34s\n", "  ^^ floor: start-up + a plain read of each of the two files");
    std::printf("  %-34s\n", "  ^^^ floor: zindle export of the file + a plain copy of it (the floor of one save)");
    const double rest = Mb(r.terminalRestPeak);
    // Growth is the peak less the peak of --version, so 40 MB over 12 MB is 28 MB. A peak at or
    // below that of --version, or one never taken and left at 0, shows as 0.0 rather than a
    // negative number.
    auto growth = [&](SIZE_T peak) { return peak > r.terminalRestPeak ? Mb(peak) - rest : 0.0; };
    const double grep = growth(r.zGrepPeak);
    // A peak that was not taken would show 0.0 MB of growth and pass, so both figures must be
    // there before the goal can be met.
    const bool seen = r.zGrepPeak > 0 && r.terminalRestPeak > 0;
    const bool met = seen && grep < 64.0;
    std::printf("  %-34s %9.1f MB over the %.1f MB of --version  %s < 64 MB\n", "peak memory, zindle grep", grep, rest,
                met ? "met" : seen ? "MISSED" : "MISSED (no figure)");
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f MB (limit 64 MB)", grep);
    // Of the commands' peaks only that of grep is a goal; the line after it is for information.
    goals.push_back({"peak memory of zindle grep at " + std::to_string(r.objects), met, figures});
    std::printf("  %-34s tree %.1f, export %.1f, textconv %.1f, diff %.1f, import %.1f MB over --version\n",
                "peak memory, the other commands", growth(r.zTreePeak), growth(r.zExportPeak), growth(r.zTextconvPeak),
                growth(r.zDiffPeak), growth(r.zImportPeak));
}

}  // namespace

// Expects the results in the order of their sizes, since the growth section takes the first as the
// small one and the last as the large one. It changes nothing in them and prints to standard
// output.
void PrintResults(const Options& o, const std::vector<SizeResult>& results) {
    std::vector<Goal> goals;
    std::printf("\nZindle benchmark: medians of %d runs each, spread as the middle half (q1-q3), floors beside\n",
                o.reps);
    for (const SizeResult& r : results) {
        const auto& c = r.plan.config;
        std::printf("\n%d objects: %zu catalogs, %zu documents, %zu journals, %zu reports, %zu processings, "
                    "%zu charts, %zu calc journals, %zu calc kinds\n",
                    r.objects, c.catalogs.size(), c.documents.size(), c.journals.size(), c.reports.size(),
                    c.processings.size(), c.accountCharts.size(), c.calcJournals.size(), c.calcKinds.size());
        std::printf("  file %.1f MB, metadata text %.2f MB, %zu texts of %.1f MB; listed sizes %s\n",
                    Mb(r.fileBytes), Mb(r.metadataBytes), r.plan.texts, Mb(r.plan.textBytes),
                    r.inflatedSizes ? "inflated (floors inflate too)" : "as stored");
        // The widths match those of PrintRow, where "%9s ms" fills the 12 columns given to a
        // median here; change both together.
        std::printf("  %-34s %12s %15s %12s %15s %6s  %s\n", "operation", "median", "q1-q3", "floor", "q1-q3",
                    "ratio", "goal");
        // With the terminal rows alone the plugin's pairs were not asked for, so their rows and
        // the edit's memory are passed over and add no goals.
        if (o.terminalOnly) {
            std::vector<Goal> parts;
            PrintTerminalRows(r, goals, parts);
            continue;
        }
        std::string category = "category listing (" + std::to_string(r.categoryItems) + " items)";
        std::string object = "object listing (" + std::to_string(r.objectItems) + " items, forms)";
        std::string text = std::to_string(o.timedText / 1024) + " KB text";
        PrintRow("OpenFilePlugin+root, first open", r.rootCold, 1.5, goals, r.objects);
        PrintRow("OpenFilePlugin+root, reopened", r.root, 1.5, goals, r.objects);
        std::vector<Goal> parts;  // shown, not judged
        PrintRow("  of which OpenFilePlugin+Close *", r.rootOpen, 0, parts, r.objects);
        PrintRow("  of which GetFindData", r.rootList, 0, parts, r.objects);
        std::printf("  %-34s\n", "  * floor: loading both libraries (kept loaded once an opening has loaded them)");
        PrintRow(category.c_str(), r.category, 1.5, goals, r.objects);
        PrintRow(object.c_str(), r.object, 1.5, goals, r.objects);
        PrintRow(("GetFiles, " + text).c_str(), r.getFiles, 2.0, goals, r.objects);
        PrintRow(("PutFiles, " + text).c_str(), r.putFiles, 2.0, goals, r.objects);
        // The same operation as the row above, judged a second time against another floor, so one
        // slow save can miss two goals.
        PrintRow("PutFiles against a plain copy ^", r.putPlain, 2.0, goals, r.objects);
        const std::string walked = " (" + std::to_string(r.walkTexts) + " texts)";
        PrintRow(("find walk, reports" + walked).c_str(), r.findWalk, 1.5, goals, r.objects);
        PrintRow("  of which the listings ***", r.findListings, 0, parts, r.objects);
        PrintRow("  of which the host's own steps ****", r.findHostPart, 0, parts, r.objects);
        PrintRow(("quick view scan, reports" + walked).c_str(), r.quickScan, 1.5, goals, r.objects);
        PrintRow(("F5 of reports" + walked).c_str(), r.copyOut, 1.5, goals, r.objects);
        PrintRow("  of which the copy of the file **", r.putCopy, 0, parts, r.objects);
        PrintOwnFind(r, goals);
        std::printf("  %-34s\n", "  PutFiles floor: the save made in a copy beside the file, flushed, renamed over it");
        std::printf("  %-34s\n", "  ^ floor: a plain copy of the file, read, written, flushed and renamed over another");
        std::printf("  %-34s\n", "  ** the copy alone: read whole and written whole, flushed; its floor CopyFileW");
        std::printf("  %-34s\n", "  *** the walk without a text fetched; its floor: the storage opened, every stream stat'ed");
        std::printf("  %-34s\n", "  **** the test host's steps around each GetFiles, the file written by itself; its floor");
        std::printf("  %-34s\n", "       the find floor's own part (a folder made, the file written, read, removed)");
        // Four times the edited text plus a fixed 16 MB: the default edit of 10 MB may grow the
        // process by 4 * 10 + 16 = 56 MB.
        const double limit = 4.0 * o.editText / (1024.0 * 1024.0) + 16.0;
        std::string editName = "peak memory, edit of " + std::to_string(o.editText / 1024) + " KB";
        if (r.memory.ok) {
            bool met = r.memory.growthMb <= limit;
            std::printf("  %-34s %9.1f MB over the %.1f MB before it (peak %.1f MB)%s  %s <= %.0f MB\n",
                        editName.c_str(), r.memory.growthMb, r.memory.baselineMb, r.memory.peakMb,
                        r.memory.masked ? ", peak reached before the edit" : "", met ? "met" : "MISSED", limit);
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.1f MB (limit %.0f MB)", r.memory.growthMb, limit);
            goals.push_back({editName + " at " + std::to_string(r.objects), met, figures});
        } else {
            // A failed memory run still counts as a missed goal, so it cannot raise the share of
            // goals met.
            std::printf("  %-34s  FAILED: %s\n", editName.c_str(), r.memory.note.c_str());
            goals.push_back({editName + " at " + std::to_string(r.objects), false, r.memory.note});
        }
        PrintTerminalRows(r, goals, parts);
    }

    // Growth needs two sizes and the plugin's rows. A check whose pair failed at either end is
    // skipped without a goal, as the failed row was already recorded as missed.
    if (results.size() >= 2 && !o.terminalOnly) {
        const SizeResult& small = results.front();
        const SizeResult& large = results.back();
        std::printf("\ngrowth from %d to %d objects\n", small.objects, large.objects);
        if (!small.category.failed && !large.category.failed && small.categoryItems > 0 && large.categoryItems > 0) {
            // The time is divided by the items listed, so a larger category is not held against
            // the plugin. With 2 ms for 100 items and 13 ms for 500, 20 us grows to 26 us per
            // item, 1.30x, which meets 1.5x. The medians are in milliseconds, hence the factor of
            // 1000 in the print.
            double perSmall = small.category.op.median / small.categoryItems;
            double perLarge = large.category.op.median / large.categoryItems;
            double growth = perLarge / perSmall;
            bool met = growth <= 1.5;
            std::printf("  category listing per item: %.2f us at %d, %.2f us at %d: %.2fx  %s <= 1.5x\n",
                        perSmall * 1000, small.categoryItems, perLarge * 1000, large.categoryItems, growth,
                        met ? "met" : "MISSED");
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2fx (limit 1.5x)", growth);
            goals.push_back({"category listing time per item", met, figures});
        }
        if (!small.findWalk.failed && !large.findWalk.failed && small.walkTexts > 0 && large.walkTexts > 0) {
            // Worked the same way per text, with a tighter limit: 300 ms for 100 texts and 2000 ms
            // for 500 are 3 ms and 4 ms each, and 1.33x misses 1.3x.
            const double perSmall = small.findWalk.op.median / small.walkTexts;
            const double perLarge = large.findWalk.op.median / large.walkTexts;
            const double growth = perLarge / perSmall;
            const bool met = growth <= 1.3;
            std::printf("  find walk per text: %.2f ms at %d, %.2f ms at %d: %.2fx  %s <= 1.3x\n", perSmall,
                        small.objects, perLarge, large.objects, growth, met ? "met" : "MISSED");
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2fx (limit 1.3x)", growth);
            goals.push_back({"find walk time per text", met, figures});
        }
        if (!small.object.failed && !large.object.failed) {
            // Not divided by items: the listing may slow down as far as its floor does, with half
            // as much again allowed. If the listing goes from 2 to 5 ms and the floor from 1 to 2
            // ms, 2.5x is within 1.5 * 2.0 = 3.0x.
            double plugin = large.object.op.median / small.object.op.median;
            double floor = large.object.floor.median / small.object.floor.median;
            bool met = plugin <= 1.5 * floor;
            std::printf("  object listing: %.2fx, its floor (the platform's lookups) %.2fx  %s: within 1.5x of "
                        "the floor's growth\n",
                        plugin, floor, met ? "met" : "MISSED");
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2fx against %.2fx", plugin, floor);
            goals.push_back({"object listing growth", met, figures});
        }
    }

    // The total varies with the run, since failed pairs and a single size leave some goals out;
    // compare the counts of two runs only when they measured the same things.
    size_t met = 0;
    for (const auto& g : goals) met += g.met ? 1 : 0;
    std::printf("\ngoals: %zu of %zu met\n", met, goals.size());
    for (const auto& g : goals) {
        if (!g.met) std::printf("  missed: %s: %s\n", g.what.c_str(), g.figures.c_str());
    }
}

}  // namespace bench
