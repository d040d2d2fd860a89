// diff: the texts of an MD file against an export folder, as import would see them.
#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Runs the diff command on an MD file and on a folder exported from it just before, and checks the
// status and the printed text. SetUp does the export, so a test starts from a folder that agrees
// with the file and then makes its own edits, deletions or additions there. The status carries the
// verdict: 0 for agreement, 1 for differences, 2 for trouble.
class HostDiff : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        // Nine lines, five of them ahead of the line the edit test replaces, so that two nearby
        // changes can fall into one hunk.
        config_.documents[0].module =
            "Процедура ОбработкаПроведения()\r\n"
            "\tСумма = 0;\r\n"
            "\tДля Ном = 1 По КоличествоСтрок() Цикл\r\n"
            "\t\tСумма = Сумма + Цена;\r\n"
            "\tКонецЦикла;\r\n"
            "\tСообщить(\"Проведен\");\r\n"
            "\tСообщить(Сумма);\r\n"
            "\tВозврат;\r\n"
            "КонецПроцедуры\r\n";
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        dir_ = scratch_.File("texts");
        module_ = host::JoinPath(dir_, Oem("Документы\\Счет\\Модуль документа.txt"));
        ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    }
    host::MdConfig config_;
    std::string file_, book_, dir_, module_;
};

TEST_F(HostDiff, AnUnchangedExportGivesNoDiff) {
    Outcome r = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(HostDiff, AnEditShowsExactlyTheChangedLines) {
    std::string text = *config_.documents[0].module;
    const std::string line = "\tСообщить(\"Проведен\");";
    text.replace(text.find(line), line.size(), "\tСообщить(\"Документ проведен\");");
    text.insert(0, "// Проведение\r\n");
    ASSERT_TRUE(host::WriteWholeFile(module_, text));
    std::string before = FileBytes(file_);
    Outcome r = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "--- a/Документы/Счет/Модуль документа.txt\n"
              "+++ b/Документы/Счет/Модуль документа.txt\n"
              "@@ -1,9 +1,10 @@\n"
              "+// Проведение\n"
              " Процедура ОбработкаПроведения()\n"
              " \tСумма = 0;\n"
              " \tДля Ном = 1 По КоличествоСтрок() Цикл\n"
              " \t\tСумма = Сумма + Цена;\n"
              " \tКонецЦикла;\n"
              "-\tСообщить(\"Проведен\");\n"
              "+\tСообщить(\"Документ проведен\");\n"
              " \tСообщить(Сумма);\n"
              " \tВозврат;\n"
              " КонецПроцедуры\n");
    // The MD file must keep its bytes, since diff reads it and stores nothing.
    EXPECT_EQ(FileBytes(file_), before);

    // What the diff showed is what import stores.
    ASSERT_EQ(Host({"import", book_, Utf8(dir_)}).status, 0);
    EXPECT_EQ(InflatedText(file_, "TypedText/Transact_Number201/MD Programm text"), Cp1251(text));
    Outcome after = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.out, "");
}

TEST_F(HostDiff, MissingAndStrayFilesAreNamed) {
    ASSERT_TRUE(DeleteFileA(module_.c_str()));
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir_, Oem("Документы\\Лишний.txt")), "// чужой\r\n"));
    Outcome r = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 1) << r.err;
    // The missing text is listed first, with the file name it would have had; the stray file is
    // reported from the folder's side.
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{
                                "Only in the MD file: Документы/Счет/Модуль документа (no Документы/Счет/Модуль документа.txt)",
                                "Only in " + Utf8(dir_) + ": Документы/Лишний.txt"}));
}

TEST_F(HostDiff, TroubleIsStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"diff", book_, Utf8(scratch_.File("nowhere"))}, "no such folder"},
        {{"diff", Utf8(scratch_.File("NONE.MD")), Utf8(dir_)}, "no such file"},
        {{"diff", book_}, "wrong arguments"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, 2) << k.reason;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
    }
    // The check mark has no place in code page 1251, in which the MD file keeps its texts, so
    // import could not store this file and diff reports trouble instead of a difference.
    ASSERT_TRUE(host::WriteWholeFile(module_, "нельзя: ✓\r\n"));
    Outcome bad = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("U+2713"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace host_program
