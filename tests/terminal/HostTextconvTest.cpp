// textconv: the whole MD file as one text for git, every text under its path's header.
#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// The text paths of `tree --json`, in panel order.
std::vector<std::string> PanelOrder(const Outcome& json) {
    std::vector<std::string> paths;
    // The match is on the exact spacing of the listing, one entry to a line; no JSON is parsed and
    // no escapes are undone.
    const std::string head = "{\"path\": \"", kind = "\", \"kind\": \"text\"";
    for (const auto& l : json.OutLines()) {
        size_t end = l.find(kind);
        // Entries of another kind lack the second piece and drop out. For a line starting {"path":
        // "A/B", "kind": "text" the head is 10 characters and end is 13, so substr(10, 3) gives
        // A/B.
        if (l.rfind(head, 0) == 0 && end != std::string::npos) paths.push_back(l.substr(head.size(), end - head.size()));
    }
    return paths;
}

// Drops a CR only when an LF comes right after it. A lone CR stays, also as the last character,
// where the bounds check stops the look ahead: "a\r\nb\rc" becomes "a\nb\rc".
std::string Lf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// What textconv must give for these texts: each under its header, LF line ends, a line end
// after a text that has none.
std::string Expected(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string out;
    for (const auto& [path, text] : texts) {
        out += "=== " + path + " ===\n" + Lf(text);
        // An empty text gets no line end, so the next header follows its own directly: texts A
        // (empty) and B ("x") give "=== A ===\n=== B ===\nx\n".
        if (!text.empty() && text.back() != '\n') out += "\n";
    }
    return out;
}

// Turns a panel path into the exported file's path: each piece before a slash is a folder, and the
// last one gets .txt. Документы/Счет/Описание becomes the folders Документы and Счет and the file
// Описание.txt. Pieces are converted to the OEM code page but no character is replaced, so this
// fits only names the export uses unchanged.
std::string FileOf(const std::string& dir, const std::string& panelPath) {
    std::string path = dir;
    size_t start = 0;
    for (size_t slash; (slash = panelPath.find('/', start)) != std::string::npos; start = slash + 1)
        path = host::JoinPath(path, Oem(panelPath.substr(start, slash - start)));
    // After the loop start is at the last piece, or still 0 when the path has no slash.
    return host::JoinPath(path, Oem(panelPath.substr(start) + ".txt"));
}

class HostTextconvReal : public HostProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostTextconvReal, IsStableAndIsTheExportInPanelOrder) {
    std::string real = testing_support::RealMdFile(GetParam());
    if (real.empty()) GTEST_SKIP() << "no real MD files on this machine";
    std::string file = scratch_.File("REAL.MD");
    ASSERT_TRUE(CopyFileA(real.c_str(), file.c_str(), FALSE));
    // CopyFileA carries the attributes over, so a read-only original would give a read-only copy.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string book = Utf8(file), dir = scratch_.File("texts");

    Outcome first = Host({"textconv", book});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    Outcome second = Host({"textconv", book});
    ASSERT_EQ(second.status, 0) << second.err;
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not two whole
    // configurations.
    EXPECT_TRUE(first.out == second.out) << "two runs differ";

    ASSERT_EQ(Host({"export", book, Utf8(dir)}).status, 0);
    Outcome json = Host({"tree", "--json", book});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<std::pair<std::string, std::string>> texts;
    // The order comes from the tree listing and the bytes from the exported files, so three
    // commands have to agree on the same set of texts.
    for (const auto& path : PanelOrder(json)) texts.push_back({path, FileBytes(FileOf(dir, path))});
    ASSERT_FALSE(texts.empty());
    // Catches an exported file that the tree does not list, which the comparison of texts below
    // would miss.
    EXPECT_EQ(host::FilesBelow(dir).size(), texts.size() + 1);  // and the export's manifest
    EXPECT_TRUE(first.out == Expected(texts)) << "textconv is not the export's files in panel order";
    // Stricter than the comparison above, since Lf keeps a lone CR: the real files must have none
    // in their texts.
    EXPECT_EQ(first.out.find('\r'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, HostTextconvReal, ::testing::Values("real-1.md", "real-2.md", "real-3.md"));

class HostTextconv : public HostProgramTest {};

TEST_F(HostTextconv, HeadersLineEndsAndTextsWithoutALastLineEnd) {
    host::MdConfig config = SmallConfig();
    // The CR LF inside the string literal is turned into LF like any other line end.
    config.documents[0].module = "Процедура А()\r\n\tСообщить(\"а\r\nб\");\r\nКонецПроцедуры";  // no last line end
    config.documents[0].description = "";                                                   // an empty text
    config.catalogs[0].forms[0].text = "одна\rстрока с CR\r\n";                              // a lone CR stays
    std::string book = Utf8(Fixture(config));
    Outcome r = Host({"textconv", book});
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected piece ends with the start of the next header, which shows that the empty
    // description adds no blank line.
    EXPECT_NE(r.out.find("=== Документы/Счет/Модуль документа ===\n"
                         "Процедура А()\n\tСообщить(\"а\nб\");\nКонецПроцедуры\n"
                         "=== Документы/Счет/Описание ===\n=== "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("=== Справочники/Товары/ФормаСписка ===\nодна\rстрока с CR\n"), std::string::npos) << r.out;

    // Every text, in the panel's order, as cat gives it.
    Outcome json = Host({"tree", "--json", book});
    std::vector<std::pair<std::string, std::string>> texts;
    // Here each text comes from cat, one run per path, so textconv is checked without going
    // through an export.
    for (const auto& path : PanelOrder(json)) texts.push_back({path, Host({"cat", book, path}).out});
    EXPECT_EQ(texts.size(), 13u) << json.out;  // with the layouts and the metadata text
    EXPECT_EQ(r.out, Expected(texts));
}

TEST_F(HostTextconv, AFileItCannotReadWholeGivesAReasonAndNoOutput) {
    std::string book = Fixture(SmallConfig());
    std::string damaged = Fixture(SmallConfig(), "DAMAGED.MD");
    // Spoils a single text; the rest of the file still opens and lists as an MD file.
    ReplaceStream(damaged, kSmallModuleStream, "\x01\x02 not deflated");
    std::string notMd = scratch_.File("NOTMD.MD");
    ASSERT_TRUE(host::WriteWholeFile(notMd, "not an MD file\r\n"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    } cases[] = {
        {{"textconv", Utf8(scratch_.File("NONE.MD"))}, 1, "no such file"},
        {{"textconv", Utf8(notMd)}, 2, "is not an MD file"},
        {{"textconv", Utf8(damaged)}, 1, "nothing written"},
        {{"textconv", "--raw", Utf8(book)}, 2, "--raw does not apply"},
        {{"textconv"}, 2, "wrong arguments"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, k.status) << k.reason << "\n" << r.err;
        // Holds for the damaged file too, although its other texts are readable: output printed
        // text by text, before all are read, would fail here.
        EXPECT_EQ(r.out, "") << k.reason;
        EXPECT_NE(r.err.find("zindle: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
    }
    // The table looks for one piece of the message per case; this run checks that it also names
    // the text that could not be read.
    Outcome damagedRun = Host({"textconv", Utf8(damaged)});
    EXPECT_NE(damagedRun.err.find(kSmallModule), std::string::npos) << damagedRun.err;
}

}  // namespace
}  // namespace host_program
