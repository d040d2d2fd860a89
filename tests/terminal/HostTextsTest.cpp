// cat, put and edit: one text read and stored as F4 and the editor's save do it.
#include <windows.h>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Runs the host program's commands on a small MD file and checks exit status, output and the
// streams left behind. SetUp writes the file from config_ and keeps a copy of its bytes and
// streams from before a command runs; the two Expect helpers compare the file with that copy,
// whole or stream by stream. Texts in config_ and on the command line are UTF-8 while a stored
// text inflates to code page 1251, so expectations about the file go through Cp1251. For edit, the
// editor is the small test program, driven by words in VISUAL or EDITOR.
class HostTexts : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        // These copies are not renewed later, so ExpectFileUntouched holds only as long as no
        // command in the test has stored anything.
        before_ = FileBytes(file_);
        streamsBefore_ = Streams(file_);
    }
    // Every stream but the one named is as it was.
    void ExpectOnlyChanged(const std::string& stream) {
        auto after = Streams(file_);
        // The counts are compared first because after[path] below adds an empty entry for a path
        // that is missing. A failure here leaves this helper only, not the test that called it.
        ASSERT_EQ(after.size(), streamsBefore_.size());
        for (const auto& [path, bytes] : streamsBefore_) {
            if (path == stream)
                EXPECT_NE(after[path], bytes) << path;
            else
                EXPECT_EQ(after[path], bytes) << path;
        }
    }
    void ExpectFileUntouched() { EXPECT_EQ(FileBytes(file_), before_); }
    // The program's path is quoted so that spaces in it do not split it. The words follow, and the
    // test editor takes the last argument as the file to work on.
    std::string Editor(const std::string& words) { return "\"" + Utf8(TestEditorExe()) + "\" " + words; }
    // All three variables are given for each run, the unused ones empty, so that the choice of
    // editor rests on the test's values and not on the machine's.
    RunOptions WithEditor(const std::string& visual, const std::string& editor = "") {
        RunOptions o;
        o.env = {{"VISUAL", visual}, {"EDITOR", editor}, {"ZINDLE_EDIT_BRIDGE", ""}};
        return o;
    }

    host::MdConfig config_;
    // file_ and book_ are one path: file_ for the test's own file access, book_ in UTF-8 for the
    // host's arguments.
    std::string file_, book_, before_;
    std::map<std::string, std::string> streamsBefore_;
};

TEST_F(HostTexts, CatPrintsEachTextInTheTerminalsEncoding) {
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {"Глобальный модуль", *config_.globalModule},
        {"Описание", *config_.description},
        {"Документы/Счет/Модуль формы", *config_.documents[0].workbook},
        {kSmallModule, *config_.documents[0].module},
        {"Справочники/Товары/ФормаСписка", *config_.catalogs[0].forms[0].text},
        {"Отчеты/Остатки/Модуль отчета", *config_.reports[0].workbook},
    };
    for (const auto& k : cases) {
        Outcome r = Host({"cat", book_, k.path});
        EXPECT_EQ(r.status, 0) << k.path << ": " << r.err;
        EXPECT_EQ(r.out, k.text) << k.path;
        Outcome raw = Host({"--raw", "cat", book_, k.path});
        EXPECT_EQ(raw.out, Cp1251(k.text)) << k.path;
    }
    ExpectFileUntouched();
}

TEST_F(HostTexts, CatKeepsCrLfAndLfGivesUnixLineEnds) {
    RunOptions in;
    // One text with every case: CR LF pairs, a lone CR, an empty line and a last line without an
    // end. With --lf only the pairs become LF; the lone CR stays.
    in.input = Cp1251("первая\r\nвозврат\rкаретки\r\n\r\nбез конца");
    ASSERT_EQ(Host({"--raw", "put", book_, kSmallModule}, in).status, 0);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"cat", book_, kSmallModule}, "первая\r\nвозврат\rкаретки\r\n\r\nбез конца"},
        {{"cat", "--lf", book_, kSmallModule}, "первая\nвозврат\rкаретки\n\nбез конца"},
        {{"--raw", "cat", "--lf", book_, kSmallModule}, Cp1251("первая\nвозврат\rкаретки\n\nбез конца")},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, 0) << k.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, k.out) << k.args[1];
    }
}

TEST_F(HostTexts, CatOfAnEmptyTextPrintsNothing) {
    config_.catalogs[0].workbook = "";
    // A second file is needed, because file_ was written before the text was emptied in config_.
    std::string book = Utf8(Fixture(config_, "EMPTY.MD"));
    Outcome r = Host({"cat", book, "Справочники/Товары/Форма элемента"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(HostTexts, PutStoresTheTextFromAFileOrStandardInput) {
    const std::string text = "Процедура ОбработкаПроведения()\r\n\t// заново\r\nКонецПроцедуры\r\n";
    std::string source = scratch_.File("new.txt");
    ASSERT_TRUE(host::WriteWholeFile(source, text));
    Outcome fromFile = Host({"put", book_, kSmallModule, Utf8(source)});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, std::string("stored: ") + kSmallModule + "\n");
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(text));
    ExpectOnlyChanged(kSmallModuleStream);

    const std::string shorter = "// коротко\r\n";
    for (const char* dash : {"", "-"}) {
        RunOptions in;
        // The two passes store different texts, "// коротко" with its line end and then the same
        // plus "-". With equal texts the second put would find nothing to change and could not
        // show that "-" reads standard input.
        in.input = shorter + dash;
        std::vector<std::string> args = {"put", book_, kSmallModule};
        if (*dash) args.push_back(dash);
        Outcome fromInput = Host(args, in);
        ASSERT_EQ(fromInput.status, 0) << fromInput.err;
        EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(in.input)) << "with '" << dash << "'";
    }
    EXPECT_EQ(Host({"cat", book_, kSmallModule}).out, shorter + "-");
}

TEST_F(HostTexts, PutOfTheSameTextLeavesTheFileAlone) {
    RunOptions same;
    same.input = *config_.documents[0].module;
    Outcome r = Host({"put", book_, kSmallModule}, same);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("unchanged: ") + kSmallModule + "\n");
    // Compares the whole file, so a rewrite that still inflates to the same text would be noticed
    // if it altered a byte.
    ExpectFileUntouched();
}

TEST_F(HostTexts, PutWritesNothingWhenTheTextCannotBeStored) {
    struct Case {
        std::string input;
        std::string reason;
    } cases[] = {
        {"Готово ✓\r\n", "U+2713"},
        {"строка\r\n一\r\n", "on line 2"},
        {std::string("\xFF\xFE не UTF-8"), "not valid UTF-8"},
    };
    // The cases share one file, which works because a refused put leaves nothing for the next case
    // to trip over.
    for (const auto& k : cases) {
        RunOptions in;
        in.input = k.input;
        Outcome r = Host({"put", book_, kSmallModule}, in);
        EXPECT_EQ(r.status, 1) << k.reason;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
        ExpectFileUntouched();
    }
    // This text can be stored, so the refusal comes from the path, which stops at the document and
    // names no text in it.
    RunOptions ok;
    ok.input = "текст";
    Outcome folder = Host({"put", book_, "Документы/Счет"}, ok);
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
    ExpectFileUntouched();
}

TEST_F(HostTexts, PutRawStoresTheBytesAndAByteOrderMarkIsDropped) {
    RunOptions raw;
    // The byte FF cannot occur in UTF-8, so this input is accepted only because --raw skips the
    // conversion.
    raw.input = Cp1251("сырые байты ") + std::string("\x01\xFF", 2);
    ASSERT_EQ(Host({"--raw", "put", book_, kSmallModule}, raw).status, 0);
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), raw.input);

    // The three bytes EF BB BF are U+FEFF, which code page 1251 lacks; unless dropped first, the
    // mark would make the text one that cannot be stored.
    RunOptions bom;
    bom.input = "\xEF\xBB\xBF" "с меткой\r\n";
    ASSERT_EQ(Host({"put", book_, kSmallModule}, bom).status, 0);
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251("с меткой\r\n"));
}

TEST_F(HostTexts, PutStoresEveryLoneLineFeedAsCrLf) {
    struct Case {
        std::string input, stored;  // UTF-8
    } cases[] = {
        {"одна\nдве\n", "одна\r\nдве\r\n"},
        {"смесь\r\nконцов\n", "смесь\r\nконцов\r\n"},
        {"\n\nпусто\n\n", "\r\n\r\nпусто\r\n\r\n"},
        {"без конца\nстроки", "без конца\r\nстроки"},
        {"возврат\rкаретки\r\n", "возврат\rкаретки\r\n"},  // a lone CR is left alone
    };
    for (const auto& k : cases) {
        RunOptions in;
        in.input = k.input;
        ASSERT_EQ(Host({"put", book_, kSmallModule}, in).status, 0);
        EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(k.stored)) << k.stored;
        // The same input with --raw goes in byte for byte: line feeds stay alone and the text
        // stays UTF-8, hence the comparison with k.input without Cp1251.
        ASSERT_EQ(Host({"--raw", "put", book_, kSmallModule}, in).status, 0);
        EXPECT_EQ(InflatedText(file_, kSmallModuleStream), k.input) << "--raw: " << k.stored;
    }
}

TEST_F(HostTexts, EditStoresLoneLineFeedsAsCrLf) {
    // An editor that writes Unix line ends and changes nothing else: nothing to store.
    Outcome same = Host({"edit", book_, kSmallModule}, WithEditor(Editor("unix \"\"")));
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, std::string("unchanged: ") + kSmallModule + "\n");
    ExpectFileUntouched();
    // The editor leaves LF alone on all lines, the added one too. The expected text has CR LF
    // throughout, so the old lines come back as they were and only the new one differs.
    Outcome added = Host({"edit", book_, kSmallModule}, WithEditor(Editor("unix \"// строка\"")));
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(*config_.documents[0].module + "// строка\r\n"));
}

TEST_F(HostTexts, EditStoresWhatTheEditorChanged) {
    Outcome r = Host({"edit", book_, kSmallModule}, WithEditor(Editor("append \"// правка\"")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("stored: ") + kSmallModule + "\n");
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(*config_.documents[0].module + "// правка\r\n"));
    ExpectOnlyChanged(kSmallModuleStream);
}

TEST_F(HostTexts, EditHandsTheEditorTheTextInTheTerminalsEncoding) {
    std::string seen = scratch_.File("seen.txt");
    // The editor copies the file it was given to seen.txt and leaves the original as it is, so
    // seen.txt shows exactly what edit handed over.
    Outcome r = Host({"edit", book_, kSmallModule}, WithEditor(Editor("copy \"" + Utf8(seen) + "\"")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("unchanged: ") + kSmallModule + "\n");
    EXPECT_EQ(FileBytes(seen), *config_.documents[0].module);
    ExpectFileUntouched();

    // The copy overwrites seen.txt from the first run, now with code page 1251 bytes.
    Outcome raw = Host({"--raw", "edit", book_, kSmallModule}, WithEditor(Editor("copy \"" + Utf8(seen) + "\"")));
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(FileBytes(seen), Cp1251(*config_.documents[0].module));
}

TEST_F(HostTexts, EditPrefersVisualToEditor) {
    // Had EDITOR been run, its "fail" would have ended with status 3 and the edit with it; success
    // with only "// A" added shows that VISUAL was taken.
    Outcome r = Host({"edit", book_, kSmallModule}, WithEditor(Editor("append \"// A\""), Editor("fail \"// B\"")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(*config_.documents[0].module + "// A\r\n"));
    // An empty VISUAL counts as not set. This edit starts from the text stored above, so both
    // added lines are expected.
    Outcome second = Host({"edit", book_, kSmallModule}, WithEditor("", Editor("append \"// B\"")));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(InflatedText(file_, kSmallModuleStream), Cp1251(*config_.documents[0].module + "// A\r\n// B\r\n"));
}

// The failing editor does add its text before it ends with status 3, so the edited copy has
// changed and only the exit status keeps it out of the file.
TEST_F(HostTexts, EditStoresNothingWhenTheEditorFailsOrTheTextCannotBeStored) {
    struct Case {
        std::string editor;
        std::string reason;
    } cases[] = {
        {Editor("fail \"// брошено\""), "status 3"},
        {Editor("append \"// ✓\""), "U+2713"},
        {"\"" + Utf8(scratch_.File("no-such-editor.exe")) + "\"", "cannot start the editor"},
    };
    for (const auto& k : cases) {
        Outcome r = Host({"edit", book_, kSmallModule}, WithEditor(k.editor));
        EXPECT_EQ(r.status, 1) << k.reason;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
        ExpectFileUntouched();
    }
    // A text that cannot be stored is not thrown away: the message has to say where the edited
    // copy remains.
    Outcome kept = Host({"edit", book_, kSmallModule}, WithEditor(Editor("append \"// ✓\"")));
    EXPECT_NE(kept.err.find("kept in"), std::string::npos) << kept.err;
}

}  // namespace
}  // namespace host_program
