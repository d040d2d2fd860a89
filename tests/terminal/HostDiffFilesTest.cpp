// diff of two MD files: text by text, matched by path; --stat and --name-status; the status.
#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Compares two MD files that differ in three known places and checks the diff command's output and
// exit status: 0 for no difference, 1 for differences, 2 for trouble. SetUp writes both files for
// every test, and the tests pass their paths to Host. Layouts and the metadata text also change,
// so two helpers split the output: module texts are compared exactly, while the rest is reduced to
// a list of paths.
class HostDiffFiles : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        host::MdConfig a = SmallConfig();
        a.documents[0].module = "Процедура ОбработкаПроведения()\r\n\tСумма = 0;\r\n\tСообщить(\"Проведен\");\r\n"
                                "\tВозврат;\r\nКонецПроцедуры\r\n";
        // The copy is taken after the module of A is set, so B differs from A only by the edits
        // below.
        host::MdConfig b = a;
        // B: one line of the module changed, a list form added, the report removed.
        b.documents[0].module = "Процедура ОбработкаПроведения()\r\n\tСумма = 0;\r\n\tСообщить(\"Документ проведен\");\r\n"
                                "\tВозврат;\r\nКонецПроцедуры\r\n";
        b.catalogs[0].forms.push_back({103, "ФормаВыбора", std::string("// выбор\r\nПроцедура ПриВыборе()\r\n")});
        b.reports.clear();
        a_ = Utf8(Fixture(a, "A.MD"));
        b_ = Utf8(Fixture(b, "B.MD"));
    }
    std::string a_, b_;
};

// Layouts and the metadata text change with the texts and objects they belong to: the tests
// below hold the module texts to their exact lines, and these to their paths.
bool ChangesWithItsObject(const std::string& path) {
    const std::string layout = " (диалог)";
    return path == "Метаданные" ||
           (path.size() > layout.size() && path.compare(path.size() - layout.size(), layout.size(), layout) == 0);
}

// The diff's sections of module texts, each from its "--- a/" line; the paths of the others.
std::string ModuleSections(const std::string& out, std::vector<std::string>& others) {
    std::string kept;
    for (size_t at = 0; at < out.size();) {
        size_t next = out.find("\n--- a/", at);
        // The match begins at the newline that ends the previous section; adding 1 leaves that
        // newline there and starts the next section at its dashes. The last section runs to the
        // end of the output.
        next = next == std::string::npos ? out.size() : next + 1;
        const std::string section = out.substr(at, next - at);
        // The prefix "--- a/" is 6 characters, so the path starts at 6 and its length is the
        // newline's position less 6.
        const std::string path = section.substr(6, section.find('\n') - 6);
        if (ChangesWithItsObject(path)) {
            others.push_back(path);
        } else {
            kept += section;
        }
        at = next;
    }
    return kept;
}

// The lines of --name-status or --stat for module texts; the others' paths into others.
std::string ModuleLines(const std::string& out, size_t pathAt, const std::string& pathEnd,
                        std::vector<std::string>& others) {
    std::string kept;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        end = end == std::string::npos ? out.size() : end + 1;
        const std::string line = out.substr(at, end - at);
        const size_t cut = line.find(pathEnd, pathAt);
        // A line without the expected end gets an empty path and is kept, so malformed output
        // shows up in the caller's comparison instead of vanishing.
        const std::string path = cut == std::string::npos ? "" : line.substr(pathAt, cut - pathAt);
        if (ChangesWithItsObject(path)) {
            others.push_back(path);
        } else {
            kept += line;
        }
        at = end;
    }
    return kept;
}

TEST_F(HostDiffFiles, ShowsEachChangedTextUnderItsPath) {
    Outcome r = Host({"diff", a_, b_});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    // Listed in the order the command prints them, since the vectors are compared element by
    // element.
    const std::vector<std::string> alongside = {"Отчеты/Остатки/Модуль отчета (диалог)", "Метаданные",
                                                "Справочники/Товары/ФормаВыбора (диалог)"};
    std::vector<std::string> others;
    // The modules are stored with CRLF, but the diff is expected with bare LF. A text present on
    // one side only has the range 0,0 on the other: the two-line report module gives "-1,2 +0,0".
    EXPECT_EQ(ModuleSections(r.out, others),
              "--- a/Документы/Счет/Модуль документа\n"
              "+++ b/Документы/Счет/Модуль документа\n"
              "@@ -1,5 +1,5 @@\n"
              " Процедура ОбработкаПроведения()\n"
              " \tСумма = 0;\n"
              "-\tСообщить(\"Проведен\");\n"
              "+\tСообщить(\"Документ проведен\");\n"
              " \tВозврат;\n"
              " КонецПроцедуры\n"
              "--- a/Отчеты/Остатки/Модуль отчета\n"
              "+++ b/Отчеты/Остатки/Модуль отчета\n"
              "@@ -1,2 +0,0 @@\n"
              "-Процедура Сформировать()\n"
              "-КонецПроцедуры\n"
              "--- a/Справочники/Товары/ФормаВыбора\n"
              "+++ b/Справочники/Товары/ФормаВыбора\n"
              "@@ -0,0 +1,2 @@\n"
              "+// выбор\n"
              "+Процедура ПриВыборе()\n");
    EXPECT_EQ(others, alongside) << r.out;

    Outcome names = Host({"diff", "--name-status", a_, b_});
    EXPECT_EQ(names.status, 1) << names.err;
    others.clear();
    EXPECT_EQ(ModuleLines(names.out, 2, "\n", others),
              "M\tДокументы/Счет/Модуль документа\n"
              "D\tОтчеты/Остатки/Модуль отчета\n"
              "A\tСправочники/Товары/ФормаВыбора\n");
    EXPECT_EQ(others, alongside) << names.out;

    Outcome stat = Host({"diff", "--stat", a_, b_});
    EXPECT_EQ(stat.status, 1) << stat.err;
    others.clear();
    // Starting at size - 2 skips the newline that ends the output, so rfind stops at the one
    // before the last line. In "a | +1 -1\ntotal\n", 16 characters long, it finds 9 and totalAt is
    // 10.
    const size_t totalAt = stat.out.rfind('\n', stat.out.size() - 2) + 1;
    EXPECT_EQ(ModuleLines(stat.out.substr(0, totalAt), 0, " | ", others),
              "Документы/Счет/Модуль документа | +1 -1\n"
              "Отчеты/Остатки/Модуль отчета | +0 -2\n"
              "Справочники/Товары/ФормаВыбора | +2 -0\n");
    EXPECT_EQ(others, alongside) << stat.out;
    // The last line sums every text's counts up.
    int added = 0, removed = 0;
    for (size_t at = 0; at < totalAt;) {
        // The removed count is looked for from plus onwards, so a " -" inside a path cannot be
        // taken for it. For " | +2 -0", plus + 4 lands on the 2, and stoi stops at the space after
        // it.
        const size_t plus = stat.out.find(" | +", at), end = stat.out.find('\n', at);
        added += std::stoi(stat.out.substr(plus + 4));
        removed += std::stoi(stat.out.substr(stat.out.find(" -", plus) + 2));
        at = end + 1;
    }
    // Six is the three module texts plus the three paths in alongside.
    EXPECT_EQ(stat.out.substr(totalAt), "6 texts changed, " + std::to_string(added) + " lines added, " +
                                            std::to_string(removed) + " removed\n");
}

TEST_F(HostDiffFiles, APathLimitsTheComparison) {
    // A path may name a section, an object or a single text. The report, given as a folder, brings
    // its layout along; the last case names one text exactly, and the layout whose name merely
    // begins the same way stays out. An unchanged text gives status 0 and no output.
    struct Case {
        std::string path;
        std::string names;
        int status;
    } cases[] = {
        {"Документы", "M\tДокументы/Счет/Модуль документа\n", 1},
        {"Документы/Счет/Модуль документа", "M\tДокументы/Счет/Модуль документа\n", 1},
        {"Документы/Счет/Описание", "", 0},
        {"Отчеты/Остатки", "D\tОтчеты/Остатки/Модуль отчета\nD\tОтчеты/Остатки/Модуль отчета (диалог)\n", 1},  // only in A
        {"Справочники/Товары/ФормаВыбора", "A\tСправочники/Товары/ФормаВыбора\n", 1},  // only in B
    };
    for (const auto& k : cases) {
        Outcome r = Host({"diff", "--name-status", a_, b_, k.path});
        EXPECT_EQ(r.status, k.status) << k.path << "\n" << r.err;
        EXPECT_EQ(r.out, k.names) << k.path;
    }
}

TEST_F(HostDiffFiles, TheSameFileGivesNothingAndTroubleIsStatusTwo) {
    // Equal files print nothing at all, not even the total line of --stat.
    for (const auto& flag : {"--stat", "--name-status", "--raw"}) {
        Outcome same = Host({"diff", flag, a_, a_});
        EXPECT_EQ(same.status, 0) << flag << "\n" << same.err;
        EXPECT_EQ(same.out, "") << flag;
    }
    std::string dir = scratch_.File("texts");
    // The exported folder is needed for the cases below where the second side is a folder, which
    // neither --stat nor a path argument accepts.
    ASSERT_EQ(Host({"export", a_, Utf8(dir)}).status, 0);
    std::string notMd = scratch_.File("NOTMD.MD");
    ASSERT_TRUE(host::WriteWholeFile(notMd, "not an MD file\r\n"));
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"diff", a_, Utf8(scratch_.File("NONE.MD"))}, "no such folder or MD file"},
        {{"diff", Utf8(scratch_.File("NONE.MD")), b_}, "no such file"},
        {{"diff", a_, Utf8(notMd)}, "is not an MD file"},
        {{"diff", a_, b_, "Нет/Такого"}, "there is no Нет/Такого in"},
        {{"diff", "--stat", "--name-status", a_, b_}, "do not go together"},
        {{"diff", "--stat", a_, Utf8(dir)}, "go with two MD files"},
        {{"diff", a_, Utf8(dir), "Документы"}, "go with two MD files"},
        {{"diff", a_, b_, "Документы", "лишний"}, "wrong arguments"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, 2) << k.reason << "\n" << r.err;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
    }
}

TEST_F(HostDiffFiles, ATextOneSideCannotReadIsTroubleNotARemoval) {
    // This is the name SetUp gave the second file, so the damage lands in the file b_ points to.
    std::string damaged = scratch_.File("B.MD");
    ReplaceStream(damaged, kSmallModuleStream, "\x01\x02 not deflated");
    Outcome r = Host({"diff", "--name-status", a_, b_});
    // Trouble outranks difference: the added form is still listed, yet the status is 2 rather than
    // 1.
    EXPECT_EQ(r.status, 2) << r.err;
    // The unreadable module must not appear under any letter; a D line would claim that B had lost
    // it. The error output names it instead.
    EXPECT_EQ(r.out.find("Модуль документа"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("A\tСправочники/Товары/ФормаВыбора"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(kSmallModule), std::string::npos) << r.err;
}

}  // namespace
}  // namespace host_program
