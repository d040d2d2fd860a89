// The commands people script, on the real MD files: listings with the plugin's sizes, export,
// diff, a marker found by grep in one text only, and a refused re-export.
#include <algorithm>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

class HostRealFiles : public HostProgramTest, public ::testing::WithParamInterface<const char*> {};

std::vector<std::string> TextPaths(const Outcome& json) {
    std::vector<std::string> paths;
    const std::string head = "{\"path\": \"", kind = "\", \"kind\": \"text\"";
    for (const auto& l : json.OutLines()) {
        size_t end = l.find(kind);
        if (l.rfind(head, 0) == 0 && end != std::string::npos) paths.push_back(l.substr(head.size(), end - head.size()));
    }
    return paths;
}

std::string FileOf(const std::string& dir, const std::string& panelPath) {
    std::string path = dir;
    size_t start = 0;
    for (size_t slash; (slash = panelPath.find('/', start)) != std::string::npos; start = slash + 1)
        path = host::JoinPath(path, Oem(panelPath.substr(start, slash - start)));
    return host::JoinPath(path, Oem(panelPath.substr(start) + ".txt"));
}

TEST_P(HostRealFiles, ExportDiffGrepAndTheListingsHoldOnARealFile) {
    std::string real = testing_support::RealMdFile(GetParam());
    if (real.empty()) GTEST_SKIP() << "no real MD files on this machine";
    std::string file = scratch_.File("REAL.MD");
    ASSERT_TRUE(CopyFileA(real.c_str(), file.c_str(), FALSE));
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string book = Utf8(file), dir = scratch_.File("texts");

    // Every text in the JSON listing, with the plugin's size and packed size.
    auto sizes = PluginSizes(file, rootKey_);
    Outcome json = Host({"tree", "--json", book});
    ASSERT_EQ(json.status, 0) << json.err;
    auto texts = TextPaths(json);
    ASSERT_EQ(texts.size(), sizes.size()) << json.out;
    for (const auto& [path, size] : sizes) {
        std::string line = "{\"path\": \"" + path + "\", \"kind\": \"text\", \"size\": " + std::to_string(size.first) +
                           ", \"stored_size\": " + std::to_string(size.second) + "}";
        EXPECT_TRUE(json.HasOutLine(line)) << line;
    }

    Outcome exported = Host({"export", book, Utf8(dir)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    Outcome same = Host({"diff", book, Utf8(dir)});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // Layouts and the metadata text take no store: the changes below go into module texts.
    const auto editable = [](const std::string& path) {
        const std::string suffix = " (диалог)";
        return path != "Метаданные" &&
               !(path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
    };
    // A marker put into one text is found there and nowhere else.
    std::string marked;
    for (const auto& path : texts)
        if (marked.empty() && editable(path)) marked = path;
    ASSERT_FALSE(marked.empty());
    std::string text = Host({"cat", book, marked}).out;
    std::string source = scratch_.File("marked.txt");
    // Real texts often end without a line end.
    std::string ending = text.empty() || text.back() == '\n' ? "" : "\r\n";
    ASSERT_TRUE(host::WriteWholeFile(source, text + ending + "// zindle-marker-7f3a\r\n"));
    ASSERT_EQ(Host({"put", book, marked, Utf8(source)}).status, 0);
    size_t lines = host::SplitLines(text).size() + 1;
    Outcome found = Host({"grep", "-n", "zindle-marker-[0-9a-f]+", book});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.OutLines(), std::vector<std::string>{marked + ":" + std::to_string(lines) + ":// zindle-marker-7f3a"});

    // The export is now behind for that one file, which holds what it wrote: a new export
    // replaces just that one.
    Outcome again = Host({"export", book, Utf8(dir)});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find(": 1 written, " + std::to_string(texts.size() - 1) + " unchanged, 0 refused\n"),
              std::string::npos)
        << again.out;
    EXPECT_NE(FileBytes(FileOf(dir, marked)).find("// zindle-marker-7f3a\r\n"), std::string::npos);

    // One line changed in the longest module text's file: the diff shows exactly it.
    std::string longest;
    size_t most = 0;
    for (const auto& [path, size] : sizes)
        if (editable(path) && size.first > most) most = size.first, longest = path;
    std::string exportedText = FileBytes(FileOf(dir, longest));
    auto all = host::SplitLines(exportedText);
    ASSERT_GT(all.size(), 2u) << longest;
    size_t middle = all.size() / 2;
    std::string changed;
    for (size_t i = 0; i < all.size(); ++i) changed += (i ? "\r\n" : "") + (i == middle ? "// changed by the test" : all[i]);
    if (exportedText.back() == '\n') changed += "\r\n";
    ASSERT_TRUE(host::WriteWholeFile(FileOf(dir, longest), changed));
    Outcome diff = Host({"diff", book, Utf8(dir)});
    EXPECT_EQ(diff.status, 1) << diff.err;
    std::vector<std::string> removed, added, hunks;
    for (const auto& l : diff.OutLines()) {
        if (l.rfind("@@ ", 0) == 0) hunks.push_back(l);
        if (l.rfind("---", 0) == 0 || l.rfind("+++", 0) == 0) continue;
        if (l[0] == '-') removed.push_back(l.substr(1));
        if (l[0] == '+') added.push_back(l.substr(1));
    }
    EXPECT_EQ(removed, std::vector<std::string>{all[middle]}) << diff.out;
    EXPECT_EQ(added, std::vector<std::string>{"// changed by the test"}) << diff.out;
    EXPECT_EQ(hunks.size(), 1u) << diff.out;
    Outcome dry = Host({"import", "--dry-run", book, Utf8(dir)});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.OutLines().front(), "would store: " + longest) << dry.out;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, HostRealFiles, ::testing::Values("real-1.md", "real-2.md", "real-3.md"));

}  // namespace
}  // namespace host_program
