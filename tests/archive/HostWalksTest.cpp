// The file manager's own walks through the plugin's folders, as it makes them: find (Alt+F7)
// enters each folder by name with OPM_FIND and fetches each text; quick view measures a folder
// with SetDirectory(name, 0x43). The cursor stays wherever the user left it. Each walk reaches
// every folder below its start exactly once, fetches every text as it is, shows no box, and
// ends where it began.
#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include "tests/archive/PanelTree.h"

namespace {

using archive_testing::FileLabel;
using archive_testing::GatherTree;
using archive_testing::JoinBelow;
using archive_testing::PanelFileTest;
using archive_testing::PanelTree;

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += testing_support::Utf8(l) + "\n";
    return all;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> Listed(const std::set<std::string>& s) { return {s.begin(), s.end()}; }

std::vector<std::string> Names(const host::Panel& panel) {
    std::vector<std::string> names;
    for (const auto& item : panel.Items()) names.push_back(item.name);
    return names;
}

// The user's cursor somewhere the walk does not go: on the first folder item, else on "..".
void LeaveCursorElsewhere(host::Panel& panel, const std::string& notOn = "") {
    const auto& items = panel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsFolder() && items[i].name != notOn) {
            panel.PlaceCursor(static_cast<int>(i) + 1);
            return;
        }
    }
    panel.PlaceCursor(0);
}

class HostWalks : public PanelFileTest {
protected:
    // Stands in the folder (typed as a path from the top) with it listed.
    void GoTo(const std::string& folder) {
        ASSERT_EQ(panel_->SetDirectory("\\" + folder, 0), 1) << testing_support::Utf8(folder);
        ASSERT_EQ(panel_->List(), 1);
        ASSERT_EQ(panel_->CurDir(), folder);
    }
};

TEST_P(HostWalks, FindFromEveryFolderReachesEachFolderOnceFetchesEveryTextAndEndsWhereItBegan) {
    const PanelTree tree = GatherTree(*panel_);
    ASSERT_TRUE(tree.problems.empty()) << Joined(tree.problems);
    ASSERT_GT(tree.texts.size(), 2u);
    size_t walks = 0;
    for (const std::string& start : tree.folders) {
        SCOPED_TRACE(testing_support::Utf8(start));
        GoTo(start);
        const std::vector<std::string> before = Names(*panel_);
        LeaveCursorElsewhere(*panel_);
        const host::WalkReport walk = panel_->FindWalk();
        const PanelTree below = start.empty() ? tree : tree.Below(start);
        EXPECT_TRUE(walk.problems.empty()) << Joined(walk.problems);
        // Every folder once: the sorted list of those listed is the set of those below.
        EXPECT_EQ(Sorted(walk.folders), Listed(below.folders));
        std::vector<std::string> fetched;
        for (const auto& text : walk.texts) {
            fetched.push_back(text.path);
            EXPECT_EQ(text.result, 1) << testing_support::Utf8(text.path);
            EXPECT_TRUE(text.read) << testing_support::Utf8(text.path);
            auto it = below.texts.find(text.path);
            if (it != below.texts.end()) {
                EXPECT_TRUE(text.bytes == it->second) << testing_support::Utf8(text.path);
            }
        }
        std::vector<std::string> expected;
        for (const auto& [path, bytes] : below.texts) expected.push_back(path);
        EXPECT_EQ(Sorted(fetched), expected);
        // Back where it began: the same path, the same listing.
        EXPECT_EQ(panel_->CurDir(), start);
        ASSERT_EQ(panel_->List(), 1);
        EXPECT_EQ(Names(*panel_), before);
        ++walks;
    }
    EXPECT_EQ(walks, tree.folders.size());
    EXPECT_EQ(Warnings(), 0u);
}

TEST_P(HostWalks, QuickViewOfEveryFolderMeasuresItsWholeTreeOnceAndComesBack) {
    const PanelTree tree = GatherTree(*panel_);
    ASSERT_TRUE(tree.problems.empty()) << Joined(tree.problems);
    size_t scans = 0;
    for (const std::string& start : tree.folders) {
        GoTo(start);
        const std::vector<host::Item> items = panel_->Items();
        for (const auto& item : items) {
            if (!item.IsFolder()) continue;
            const std::string folder = JoinBelow(start, item.name);
            SCOPED_TRACE(testing_support::Utf8(folder));
            // The cursor on another folder than the one measured: the old fault re-entered that one.
            LeaveCursorElsewhere(*panel_, item.name);
            const host::WalkReport scan = panel_->QuickViewScan(item.name);
            const PanelTree below = tree.Below(folder);
            EXPECT_TRUE(scan.problems.empty()) << Joined(scan.problems);
            std::vector<std::string> expected;
            for (const auto& f : below.folders) expected.push_back(f.empty() ? item.name : JoinBelow(item.name, f));
            EXPECT_EQ(Sorted(scan.folders), Sorted(expected));
            EXPECT_EQ(scan.files, below.texts.size());
            EXPECT_EQ(scan.bytes, below.TextBytes());  // the texts' own lengths, as an archive's
            EXPECT_EQ(panel_->CurDir(), start);
            ++scans;
        }
        ASSERT_EQ(panel_->List(), 1);
        EXPECT_EQ(Names(*panel_), [&] {
            std::vector<std::string> names;
            for (const auto& i : items) names.push_back(i.name);
            return names;
        }());
    }
    EXPECT_EQ(scans + 1, tree.folders.size());  // every folder but the top is measured once
    EXPECT_EQ(Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, HostWalks, ::testing::ValuesIn(archive_testing::kPanelFiles), FileLabel);

// A walk must never stop for a box: with the MD file gone, find lists nothing and says nothing,
// while the user's own listing still warns.
class QuietWalks : public testing_support::MdPanelTest {};

TEST_F(QuietWalks, AFileGoneDuringFindOrQuickViewShowsNoBox) {
    testing_support::ScratchFolder home;
    const std::string folder = host::JoinPath(home.Path(), "cfg");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(host::WriteMdFile(archive_testing::EveryKindWithTwins(), host::JoinPath(folder, "TEST.MD")));
    auto panel = OpenPanel(host::JoinPath(folder, "TEST.MD"));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    SetCurrentDirectoryA(home.Path().c_str());
    ASSERT_TRUE(MoveFileA(folder.c_str(), (folder + "-moved").c_str()));

    // OPM_SILENT alone holds boxes back too: into a document, whose listing needs the file.
    const auto api = host_->Api();
    EXPECT_EQ(api.SetDirectory(panel->Handle(), host::Oem("Документы").c_str(), OPM_SILENT), 1);
    PluginPanelItem* items = nullptr;
    int count = 0;
    EXPECT_EQ(api.GetFindData(panel->Handle(), &items, &count, OPM_SILENT), 1);  // from the metadata text
    api.FreeFindData(panel->Handle(), items, count);
    EXPECT_EQ(api.SetDirectory(panel->Handle(), host::Oem("Приход").c_str(), OPM_SILENT), 1);
    EXPECT_EQ(api.GetFindData(panel->Handle(), &items, &count, OPM_SILENT), 0);
    api.FreeFindData(panel->Handle(), items, count);
    EXPECT_EQ(api.SetDirectory(panel->Handle(), "\\", OPM_SILENT), 1);
    EXPECT_EQ(Warnings(), 0u);

    const host::WalkReport scan = panel->QuickViewScan(host::Oem("Документы"));
    EXPECT_FALSE(scan.problems.empty());
    const host::WalkReport find = panel->FindWalk();
    EXPECT_FALSE(find.problems.empty());
    EXPECT_EQ(Warnings(), 0u);

    EXPECT_EQ(panel->List(), 0);
    ASSERT_EQ(Warnings(), 1u);
    EXPECT_EQ(host_->Messages[0].items, (std::vector<std::string>{"MD File", "Can't open MD file.", "Continue"}));
}

}  // namespace
