// zindle on the texts Zindle keeps read-only (layouts, the metadata text) and on external
// reports: they are read, grepped and exported like any text; put, edit and import store
// nothing into them and say so with status 1; an .ert file is taken wherever an MD file is.
#include <windows.h>

#include "host/Files.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Checks how the host program treats texts that can be read but not stored, and that an external
// report is handled like an MD file. The fixture gives one form a layout of its own and keeps the
// bytes of the new MD file in before_, which tests compare with after commands that must not
// write. Where a command should store something, the streams are compared instead, so that just
// the intended one may differ.
const char kLayoutPath[] = "Документы/Счет/Модуль формы (диалог)";
const char kLayoutStream[] = "Document/Document_Number201/WorkBook/Dialog Stream";
// Holds a control name that grep can look for without meeting it elsewhere. It has CRLF between
// its lines and no line end at the end, so a command that adds or changes line ends shows up in
// the comparisons.
const char kLayoutText[] = "{\"Dialogs\",\r\n{\"Controls\",\r\n{\"ПолеКонтрагентаОсобое\",\"EDIT\",\"\"}}}";

class HostLayouts : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        config_.documents[0].layout = kLayoutText;
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        // Taken after the file is written and before a command has run on it.
        before_ = FileBytes(file_);
    }
    host::MdConfig config_;
    std::string file_, book_, before_;
};

TEST_F(HostLayouts, LayoutsAndTheMetadataTextAreReadGreppedAndExportedLikeTexts) {
    Outcome layout = Host({"cat", book_, kLayoutPath});
    EXPECT_EQ(layout.status, 0) << layout.err;
    EXPECT_EQ(layout.out, kLayoutText);
    Outcome metadata = Host({"--raw", "cat", book_, "Метаданные"});
    EXPECT_EQ(metadata.status, 0) << metadata.err;
    // Compared as raw bytes, in the code page of the MD file. EXPECT_TRUE keeps the whole metadata
    // text out of a failure message.
    EXPECT_TRUE(metadata.out == host::MetadataTextOf(config_));

    Outcome grep = Host({"grep", "-l", "ПолеКонтрагентаОсобое", book_});
    EXPECT_EQ(grep.status, 0) << grep.err;
    // One path and no other: the control name occurs in the layout but not in the metadata text.
    EXPECT_EQ(grep.OutLines(), std::vector<std::string>{kLayoutPath});

    const std::string dir = scratch_.File("texts");
    Outcome exported = Host({"export", book_, Utf8(dir)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::string file;
    ASSERT_TRUE(host::ReadWholeFile(host::JoinPath(dir, Oem("Документы\\Счет\\Модуль формы (диалог).txt")), file));
    EXPECT_EQ(file, kLayoutText);
    ASSERT_TRUE(host::ReadWholeFile(host::JoinPath(dir, Oem("Метаданные.txt")), file));
    EXPECT_FALSE(file.empty());
    // The exported file is the user's to change, not read-only.
    EXPECT_EQ(GetFileAttributesA(host::JoinPath(dir, Oem("Метаданные.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FileBytes(file_), before_);
}

TEST_F(HostLayouts, PutAndEditRefuseThemWithStatusOneAndChangeNothing) {
    const std::string source = scratch_.File("new.txt");
    // The new contents could be stored as an ordinary text, so the refusal comes from the target
    // and not from the source.
    ASSERT_TRUE(host::WriteWholeFile(source, "{\"Dialogs\"}\r\n"));
    for (const char* path : {kLayoutPath, "Метаданные"}) {
        Outcome put = Host({"put", book_, path, Utf8(source)});
        EXPECT_EQ(put.status, 1) << path;
        ASSERT_FALSE(put.ErrLines().empty()) << path;
        EXPECT_NE(put.ErrLines().back().find("read-only in Zindle"), std::string::npos) << put.err;
        EXPECT_EQ(FileBytes(file_), before_) << path;

        RunOptions editor;
        // The editor is set up to append to the text it is given. If edit stored the result, the
        // comparison of the bytes below would fail.
        editor.env = {{"VISUAL", "\"" + Utf8(TestEditorExe()) + "\" append x"}, {"ZINDLE_EDIT_BRIDGE", ""}};
        Outcome edit = Host({"edit", book_, path}, editor);
        EXPECT_EQ(edit.status, 1) << path << ": " << edit.err;
        EXPECT_NE(edit.err.find("read-only in Zindle"), std::string::npos) << edit.err;
        EXPECT_EQ(FileBytes(file_), before_) << path;
    }
}

TEST_F(HostLayouts, ImportStoresTheOtherTextsAndNamesTheReadOnlyOnesThatChanged) {
    const std::string dir = scratch_.File("texts");
    ASSERT_EQ(Host({"export", book_, Utf8(dir)}).status, 0);
    // Streams are kept here and not the bytes of the file, since the import is expected to change
    // one of them.
    const auto streamsBefore = Streams(file_);
    // Two read-only texts and one module are changed together, to show that the first two do not
    // hold back the third.
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir, Oem("Документы\\Счет\\Модуль формы (диалог).txt")), "{}\r\n"));
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir, Oem("Метаданные.txt")), "{}\r\n"));
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir, Oem("Документы\\Счет\\Модуль документа.txt")), "// новый\r\n"));

    Outcome dry = Host({"import", "--dry-run", book_, Utf8(dir)});
    // Status 1 although a text would be stored: the dry run already counts the read-only texts as
    // a failure.
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_TRUE(dry.HasOutLine("would store: Документы/Счет/Модуль документа")) << dry.out;
    EXPECT_EQ(Streams(file_), streamsBefore);

    Outcome r = Host({"import", book_, Utf8(dir)});
    // The module is stored and the status is still 1. A file with a character that cannot be
    // stored stops the whole import, but a changed read-only text is just named and passed over.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.HasOutLine("stored: Документы/Счет/Модуль документа")) << r.out;
    EXPECT_NE(r.err.find(std::string(kLayoutPath) + " is read-only in Zindle"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Метаданные is read-only in Zindle"), std::string::npos) << r.err;
    const auto after = Streams(file_);
    ASSERT_EQ(after.size(), streamsBefore.size());
    // A stream must differ exactly when it is the one of the module. A stream that disappeared
    // makes at throw, which fails the test.
    for (const auto& [path, bytes] : streamsBefore)
        EXPECT_EQ(after.at(path) != bytes, path == kSmallModuleStream) << path;
}

TEST_F(HostLayouts, AnExternalReportIsTakenWhereAnMdFileIs) {
    // The report has one module and one layout, which ls then lists side by side at the top, with
    // no folders above them.
    host::ErtConfig report;
    report.module = "Процедура Сформировать()\r\nКонецПроцедуры\r\n";
    report.layout = kLayoutText;
    const std::string ert = scratch_.File("report.ert");
    ASSERT_TRUE(host::WriteErtFile(report, ert));
    const std::string name = Utf8(ert);

    Outcome ls = Host({"ls", name});
    EXPECT_EQ(ls.status, 0) << ls.err;
    EXPECT_EQ(Shapes(ls), (std::vector<std::string>{"T Модуль формы", "T Модуль формы (диалог)"}));
    Outcome module = Host({"cat", name, "Модуль формы"});
    EXPECT_EQ(module.status, 0) << module.err;
    EXPECT_EQ(module.out, report.module);
    Outcome layout = Host({"cat", name, "Модуль формы (диалог)"});
    EXPECT_EQ(layout.out, kLayoutText);

    const auto before = Streams(ert);
    const std::string source = scratch_.File("module.txt");
    ASSERT_TRUE(host::WriteWholeFile(source, "// другой модуль\r\n"));
    Outcome put = Host({"put", name, "Модуль формы", Utf8(source)});
    EXPECT_EQ(put.status, 0) << put.err;
    const auto after = Streams(ert);
    ASSERT_EQ(after.size(), before.size());
    // In an external report the module lies in a stream at the root, so its path is the bare
    // stream name, without the folders an MD file has.
    for (const auto& [path, bytes] : before) EXPECT_EQ(after.at(path) != bytes, path == "MD Programm text") << path;
    EXPECT_EQ(InflatedText(ert, "MD Programm text"), Cp1251("// другой модуль\r\n"));
    // The layout of a report is read-only as well. The comparison after this call is with the
    // streams left by the first put, so the refused one must have changed nothing.
    EXPECT_EQ(Host({"put", name, "Модуль формы (диалог)", Utf8(source)}).status, 1);
    EXPECT_EQ(Streams(ert), after);
}

}  // namespace
}  // namespace host_program
