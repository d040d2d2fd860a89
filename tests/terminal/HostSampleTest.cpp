// sample and demo: the bundled configuration as an MD file, and the tour over it.
#include <set>

#include <windows.h>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// The texts of the sample's description: every file beside configuration.ini.
void SourceTexts(const std::string& folder, std::vector<std::string>& out) {
    for (const auto& path : host::FilesBelow(folder)) {
        // The paths are relative to the folder, so just the configuration.ini at its top is left
        // out; one in a subfolder would still count as a text.
        if (path == "configuration.ini") continue;
        std::string text;
        host::ReadWholeFile(host::JoinPath(folder, path), text);
        out.push_back(CrLf(text));
    }
}

// Gathers what the files hold and drops their names. A multiset keeps repeats, so a text exported
// twice shows up as a count of 2. Any file the export adds of its own lands here too, which does
// no harm, since the caller only looks up the described texts.
void Exported(const std::string& folder, std::multiset<std::string>& out) {
    for (const auto& path : host::FilesBelow(folder)) {
        std::string text;
        host::ReadWholeFile(host::JoinPath(folder, path), text);
        out.insert(text);
    }
}

class HostSample : public HostProgramTest {};

TEST_F(HostSample, WritesTheDescribedConfigurationWithEveryText) {
    std::string book = scratch_.File("BOOK.MD");
    Outcome r = Host({"sample", Utf8(book)});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(host::FileExists(book));

    std::string texts = scratch_.File("texts");
    ASSERT_EQ(Host({"export", Utf8(book), Utf8(texts)}).status, 0);
    std::multiset<std::string> shown;
    Exported(texts, shown);
    std::vector<std::string> described;
    SourceTexts(SampleSourceDir(), described);
    // A floor for the loop below: with a wrong or empty source folder it would run zero times and
    // pass.
    ASSERT_GE(described.size(), 30u);
    // A count of 0 means a text was lost, 2 that it was exported twice. Two source files with the
    // same content would fail here as well, so the described texts must all differ.
    for (const auto& text : described) EXPECT_EQ(shown.count(text), 1u) << text.substr(0, 200);

    // The multiset says nothing about where a text ended up, so one module is also read by its
    // panel path and compared with its own source file.
    Outcome module = Host({"cat", Utf8(book), "Документы/РасходнаяНакладная/Модуль документа"});
    ASSERT_EQ(module.status, 0) << module.err;
    std::string source;
    ASSERT_TRUE(host::ReadWholeFile(host::JoinPath(SampleSourceDir(), "documents\\sale-module.txt"), source));
    EXPECT_EQ(module.out, CrLf(source));
}

TEST_F(HostSample, EveryCategoryHoldsObjects) {
    std::string book = scratch_.File("BOOK.MD");
    ASSERT_EQ(Host({"sample", Utf8(book)}).status, 0);
    for (const char* category : {"Документы", "Справочники", "Журналы", "Отчеты", "Обработки", "Журналы расчетов",
                                 "Виды расчетов"}) {
        Outcome r = Host({"ls", Utf8(book), category});
        ASSERT_EQ(r.status, 0) << category << ": " << r.err;
        // Without this an empty category would pass, because the loop over its lines would check
        // nothing.
        EXPECT_GE(r.OutLines().size(), 1u) << category;
        for (const auto& l : r.OutLines()) EXPECT_NE(l.find("<DIR>"), std::string::npos) << category << ": " << l;
    }
}

TEST_F(HostSample, IsShapedLikeRealFiles) {
    std::string book = scratch_.File("BOOK.MD");
    ASSERT_EQ(Host({"sample", Utf8(book)}).status, 0);
    auto streams = Streams(book);
    ASSERT_TRUE(streams.count("Metadata/Main MetaData Stream"));
    // The stream's presence is asserted first because operator[] would add a missing one as an
    // empty string. The cast matters where char is signed: the byte 0xFF would otherwise compare
    // as -1, not 255.
    EXPECT_EQ(static_cast<unsigned char>(streams["Metadata/Main MetaData Stream"][0]), 0xFF);
    EXPECT_TRUE(streams.count("TypedText/Container.Contents"));
    EXPECT_TRUE(streams.count("Document/Document_Number202/WorkBook/Dialog Stream"));
}

TEST_F(HostSample, NeverWritesOverAnExistingFile) {
    std::string existing = scratch_.File("MINE.MD");
    ASSERT_TRUE(host::WriteWholeFile(existing, "someone's file"));
    Outcome r = Host({"sample", Utf8(existing)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists already"), std::string::npos) << r.err;
    // Status and message alone would look the same if the file had been truncated before the
    // refusal, so the bytes are compared too.
    EXPECT_EQ(FileBytes(existing), "someone's file");
}

TEST_F(HostSample, NamesTheOutputAsTyped) {
    RunOptions here;
    here.folder = scratch_.Path();
    // Into a folder that does not exist: the reason names the path the user gave.
    for (const std::string typed : {"nodir\\B.MD", "nodir/B.MD"}) {
        Outcome r = Host({"sample", typed}, here);
        EXPECT_EQ(r.status, 1) << typed;
        // The whole list is compared, so the reason must be the one line on stderr, with the slash
        // or backslash kept as typed.
        EXPECT_EQ(r.ErrLines(), std::vector<std::string>{"zindle: cannot write " + typed}) << r.err;
    }
    Outcome made = Host({"sample", "B.MD"}, here);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "wrote B.MD\n");
    // Depends on the run before it, which left B.MD in the same folder.
    Outcome again = Host({"sample", "B.MD"}, here);
    EXPECT_EQ(again.ErrLines(), std::vector<std::string>{"zindle: B.MD exists already"}) << again.err;
}

TEST_F(HostSample, DemoEditsADocumentModuleAndChecksTheRest) {
    Outcome r = Host({"demo"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    auto lines = r.OutLines();
    ASSERT_FALSE(lines.empty());
    // A prefix test on the last line: the number of other texts that follows is left open, and
    // nothing may be printed after this summary.
    EXPECT_EQ(lines.back().rfind("demo: the change reads back; the other ", 0), 0u) << lines.back();
    EXPECT_NE(r.out.find("$ zindle tree BOOK.MD"), std::string::npos);
    EXPECT_NE(r.out.find(DirLine("Документы") + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n+ \t\t\tглОшибка(\"Недостаточно товара "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace host_program
