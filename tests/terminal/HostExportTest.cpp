// export and import: every text as a file of a folder tree, and the changed files stored back.
#include <set>

#include <windows.h>

#include "host/Files.h"
#include "host/Text.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Drives export and import through the host program and compares the folder tree and the streams
// of the MD file with what the configuration says they should hold. SetUp writes the MD file from
// config_ but exports nothing; the tests do that themselves before they edit, delete or add files
// in dir_. Expected gives the tree a full export should leave, Collect reads the tree that is
// there, and Exported finds one file in it. The manifest named here is left out of that comparison
// because it is a record of the export and not a text.
const char kManifest[] = ".zindle-manifest";

// Every file under a folder but the export's manifest: relative path (UTF-8, '/' separated) -> bytes.
void Collect(const std::string& folder, std::map<std::string, std::string>& out) {
    // Entries are added to what out already holds, so a caller that collects a second time into
    // the same map clears it first.
    for (const auto& path : host::FilesBelow(folder)) {
        if (path == kManifest) continue;
        // The path is converted for use as a key only; the read below still needs it as FilesBelow
        // gave it.
        std::string rel = Utf8(path);
        for (char& c : rel)
            if (c == '\\') c = '/';
        host::ReadWholeFile(host::JoinPath(folder, path), out[rel]);
    }
}

class HostExportImport : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        // A name with a character no file name may hold, and two reports whose names differ
        // only in case: one file name on a file system that ignores case.
        host::MdObject slash;
        // The id shows up in stream paths, as in Report_Number403, which is how the import test
        // tells which report was stored.
        slash.id = 402;
        slash.names[0] = "Приход/Расход";
        slash.workbook = "// приход и расход\r\n";
        host::MdObject twin;
        twin.id = 403;
        // Differs from the report "Остатки" in case alone, so its folder becomes "ОСТАТКИ~2" and
        // the first report keeps the plain name.
        twin.names[0] = "ОСТАТКИ";
        twin.workbook = "// второй отчет остатков\r\n";
        config_.reports.push_back(slash);
        config_.reports.push_back(twin);
        // The file is written after both reports are added. Expected reads config_ later on, so a
        // change to config_ after this point would make it disagree with the MD file.
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        dir_ = scratch_.File("texts");
    }
    // Seventeen entries: ten editable texts, six layouts and the metadata text. The counts in the
    // messages checked below rest on this number, so a text added to the configuration changes
    // them too. A new map is returned on each call, which lets a test alter its copy.
    std::map<std::string, std::string> Expected() const {
        // Layout and metadata texts come in code page 1251, while an export without --raw writes
        // UTF-8.
        const std::string layout = host::ToUtf8(host::LayoutText(), 1251);
        return {
            {"Глобальный модуль.txt", *config_.globalModule},
            {"Описание.txt", *config_.description},
            {"Документы/Счет/Модуль формы.txt", *config_.documents[0].workbook},
            {"Документы/Счет/Модуль документа.txt", *config_.documents[0].module},
            {"Документы/Счет/Описание.txt", *config_.documents[0].description},
            {"Справочники/Товары/Форма элемента.txt", *config_.catalogs[0].workbook},
            {"Справочники/Товары/ФормаСписка.txt", *config_.catalogs[0].forms[0].text},
            {"Отчеты/Остатки/Модуль отчета.txt", *config_.reports[0].workbook},
            {"Отчеты/Приход_Расход/Модуль отчета.txt", *config_.reports[1].workbook},
            {"Отчеты/ОСТАТКИ~2/Модуль отчета.txt", *config_.reports[2].workbook},
            // Each form's layout beside it, and the metadata text: read-only texts, exported alike.
            {"Документы/Счет/Модуль формы (диалог).txt", layout},
            {"Справочники/Товары/Форма элемента (диалог).txt", layout},
            {"Справочники/Товары/ФормаСписка (диалог).txt", layout},
            {"Отчеты/Остатки/Модуль отчета (диалог).txt", layout},
            {"Отчеты/Приход_Расход/Модуль отчета (диалог).txt", layout},
            {"Отчеты/ОСТАТКИ~2/Модуль отчета (диалог).txt", layout},
            {"Метаданные.txt", host::ToUtf8(host::MetadataTextOf(config_), 1251)},
        };
    }
    // Turns a key of Expected into a path on disk. Each part between slashes is converted by Oem
    // and joined on its own: for "Отчеты/Остатки/Модуль отчета.txt" that makes three joins onto
    // dir_. It builds the name only, so it serves for files that do not exist yet.
    std::string Exported(const std::string& rel) {
        std::string path = dir_;
        size_t start = 0;
        while (true) {
            size_t slash = rel.find('/', start);
            // The last part has no slash after it, so substr gets npos and takes the rest of the
            // string.
            path = host::JoinPath(path, Oem(rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
            if (slash == std::string::npos) return path;
            start = slash + 1;
        }
    }

    host::MdConfig config_;
    std::string file_, book_, dir_;
};

TEST_F(HostExportImport, ExportWritesEveryTextAsAFileOfItsFolders) {
    Outcome r = Host({"export", book_, Utf8(dir_)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "exported 17 texts to " + Utf8(dir_) + ": 17 written, 0 unchanged, 0 refused\n");
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    EXPECT_EQ(files, Expected());
    // The manifest: one line per file written, its digest and its path.
    auto manifest = host::SplitLines(FileBytes(host::JoinPath(dir_, kManifest)));
    // One line more than there are files, for the heading. A text missing from the manifest, or a
    // line too many, shows here.
    ASSERT_EQ(manifest.size(), 1 + Expected().size());
    for (const auto& [rel, bytes] : Expected()) {
        size_t found = 0;
        // The path starts at offset 65, after the digest. The length is tested first because
        // compare throws when the offset lies past the end, and the heading line is shorter than
        // that.
        for (const auto& line : manifest)
            if (line.size() == 65 + rel.size() && line.compare(65, std::string::npos, rel) == 0) ++found;
        EXPECT_EQ(found, 1u) << rel;
    }

    // A second folder, so that the raw files do not meet the UTF-8 ones and count as edits there.
    std::string raw = scratch_.File("raw");
    ASSERT_EQ(Host({"--raw", "export", book_, Utf8(raw)}).status, 0);
    std::map<std::string, std::string> rawFiles;
    Collect(raw, rawFiles);
    ASSERT_EQ(rawFiles.size(), Expected().size());
    // With --raw the contents keep the code page of the MD file; the file names are the same as in
    // the plain export.
    EXPECT_EQ(rawFiles["Документы/Счет/Модуль документа.txt"], Cp1251(*config_.documents[0].module));
}

TEST_F(HostExportImport, ImportStoresTheFilesThatDifferAndSaysWhich) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    // Taken before the import, so that every stream can be compared afterwards and not just the
    // two that should change.
    auto before = Streams(file_);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), "// новый модуль\r\n"));
    // The file with the "~2" suffix checks that import leads the altered name back to the second
    // of the two reports, number 403, and not to its twin.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Отчеты/ОСТАТКИ~2/Модуль отчета.txt"), "// новый отчет\r\n"));

    Outcome r = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"stored: Документы/Счет/Модуль документа",
                                                       "stored: Отчеты/ОСТАТКИ~2/Модуль отчета",
                                                       "2 stored, 15 unchanged"}));
    const std::set<std::string> changed = {"TypedText/Transact_Number201/MD Programm text",
                                           "Report/Report_Number403/WorkBook/MD Programm text"};
    auto after = Streams(file_);
    ASSERT_EQ(after.size(), before.size());
    // With equal stream counts, a stream must differ exactly when it is listed in changed. This
    // catches a text that was not stored as well as a stream that was touched without need.
    for (const auto& [path, bytes] : before) EXPECT_EQ(after[path] != bytes, changed.count(path) == 1) << path;
    EXPECT_EQ(InflatedText(file_, "TypedText/Transact_Number201/MD Programm text"), Cp1251("// новый модуль\r\n"));
    EXPECT_EQ(InflatedText(file_, "Report/Report_Number403/WorkBook/MD Programm text"), Cp1251("// новый отчет\r\n"));

    // Once stored, the texts equal their files, so a repeated import finds nothing to do.
    Outcome again = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.OutLines(), std::vector<std::string>{"0 stored, 17 unchanged"});
}

// The manifest tells a file the export wrote, and may replace, from one the user changed since.
TEST_F(HostExportImport, ExportKeepsOnlyTheFilesChangedSinceItWroteThem) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    // The user's edit, a text changed in the MD file since, and a file deleted.
    const std::string edited = *config_.globalModule + "// моя правка\r\n";
    // Of the three changes, this one is made in the exported file itself, so its bytes no longer
    // match what the manifest recorded.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Глобальный модуль.txt"), edited));
    RunOptions in;
    in.input = "// изменено в файле\r\n";
    // Given no source file, put takes the text from the input. The exported file is now out of
    // date but still as export wrote it, so export may replace it.
    ASSERT_EQ(Host({"put", book_, "Документы/Счет/Описание"}, in).status, 0);
    // A deleted file holds no edit that could be lost, so export writes it again.
    ASSERT_TRUE(DeleteFileA(Exported("Отчеты/Остатки/Модуль отчета.txt").c_str()));
    auto expected = Expected();
    expected["Документы/Счет/Описание.txt"] = in.input;
    // Two outcomes are kept: withEdit for the folder after a refusal, expected for the folder once
    // --force has replaced the edit.
    auto withEdit = expected;
    withEdit["Глобальный модуль.txt"] = edited;

    const std::string refusedLines[] = {
        "zindle: changed since it was exported, kept: " + Utf8(Exported("Глобальный модуль.txt")),
        "zindle: 1 file changed since the export wrote it is kept (import stores it; --force replaces it)"};
    Outcome refused = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(refused.status, 1);
    // The refused file is left out of the 16: 2 written (the changed description and the deleted
    // report) and 14 unchanged. Status 1 tells a script that the folder does not fully match the
    // MD file.
    EXPECT_EQ(refused.out, "exported 16 of 17 texts to " + Utf8(dir_) + ": 2 written, 14 unchanged, 1 refused\n");
    EXPECT_EQ(refused.ErrLines(), std::vector<std::string>(std::begin(refusedLines), std::end(refusedLines)));
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    EXPECT_EQ(files, withEdit);  // the new text and the deleted file written, the edit kept

    // Still the user's edit next time: the manifest keeps what the export wrote there.
    Outcome again = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(again.status, 1);
    // The two files written last time now agree, so 2 written and 14 unchanged become 0 and 16.
    // Had the refused export recorded the edited file as its own, this run would overwrite it.
    EXPECT_EQ(again.out, "exported 16 of 17 texts to " + Utf8(dir_) + ": 0 written, 16 unchanged, 1 refused\n");
    EXPECT_EQ(again.ErrLines(), std::vector<std::string>(std::begin(refusedLines), std::end(refusedLines)));

    // Forcing writes the one file that stood in the way; the other 16 already agree and are not
    // rewritten.
    Outcome forced = Host({"export", "--force", book_, Utf8(dir_)});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "exported 17 texts to " + Utf8(dir_) +
                              ": 1 written, 16 unchanged, 0 refused, replacing 1 changed file\n");
    // Without this, entries from the first Collect would stay in the map and could hide a file
    // that is gone.
    files.clear();
    Collect(dir_, files);
    EXPECT_EQ(files, expected);

    // Over an export that is up to date nothing is in the way.
    Outcome done = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(done.err.empty()) << done.err;
    EXPECT_EQ(done.out, "exported 17 texts to " + Utf8(dir_) + ": 0 written, 17 unchanged, 0 refused\n");
}

// A folder without a manifest (made by hand, or by an older export), or with a damaged one: every
// file that differs from its text counts as an edit.
TEST_F(HostExportImport, ExportWithoutItsManifestTakesEveryOtherFileForAnEdit) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    RunOptions in;
    in.input = "// изменено в файле\r\n";
    // Nobody edits the exported file here; the text in the MD file moves on. With a manifest the
    // file would be replaced, without one its age cannot be told from an edit.
    ASSERT_EQ(Host({"put", book_, "Описание"}, in).status, 0);
    const std::string manifest = host::JoinPath(dir_, kManifest);
    // The empty string stands for no manifest at all and deletes it. The other has the right
    // heading but a line that cannot be read. The first pass leaves the old description in place,
    // so the second starts from the same disagreement.
    for (const char* contents : {"", "zindle export manifest 1\nnot a line of it\n"}) {
        if (*contents) {
            ASSERT_TRUE(host::WriteWholeFile(manifest, contents));
        } else {
            ASSERT_TRUE(DeleteFileA(manifest.c_str()));
        }
        Outcome r = Host({"export", book_, Utf8(dir_)});
        EXPECT_EQ(r.status, 1) << contents;
        EXPECT_EQ(r.out, "exported 16 of 17 texts to " + Utf8(dir_) + ": 0 written, 16 unchanged, 1 refused\n");
        auto lines = r.ErrLines();
        // The damaged manifest adds a warning ahead of the two usual lines. The assertion also
        // keeps the indexes below within the list.
        ASSERT_EQ(lines.size(), *contents ? 3u : 2u) << r.err;
        if (*contents) {
            EXPECT_EQ(lines[0], "zindle: " + Utf8(manifest) +
                                    " is damaged: every file that differs from its text counts as edited");
        }
        // Counted from the end, because the warning shifts the lines in the second pass; the
        // summary is last in both.
        EXPECT_EQ(lines[lines.size() - 2], "zindle: changed since it was exported, kept: " + Utf8(Exported("Описание.txt")));
        // The file still holds the old description, so the refusal did not touch it.
        EXPECT_EQ(FileBytes(Exported("Описание.txt")), *config_.description);
    }
    // The files that agree with their texts are recorded again: only the refused one is missing.
    ASSERT_EQ(Host({"export", "--force", book_, Utf8(dir_)}).status, 0);
    EXPECT_EQ(FileBytes(Exported("Описание.txt")), in.input);
}

// Files whose line ends a checkout changed (git with LF, or with eol=crlf) are their texts: left
// alone, and replaced when their text changes.
TEST_F(HostExportImport, ExportTakesFilesThatDifferOnlyInLineEndsForTheirTexts) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    std::map<std::string, std::string> unix;
    for (const auto& [rel, bytes] : Expected()) {
        std::string lf = bytes;
        // Removes each carriage return in turn, so "a\r\nb\r\n" becomes "a\nb\n", as a checkout
        // with bare line feeds leaves it.
        for (size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
        unix[rel] = lf;
        ASSERT_TRUE(host::WriteWholeFile(Exported(rel), lf));
    }
    // One more as an editor on Windows saves it: a byte order mark in front.
    unix["Описание.txt"] = "\xEF\xBB\xBF" + *config_.description;
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), unix["Описание.txt"]));

    Outcome same = Host({"export", book_, Utf8(dir_)});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "exported 17 texts to " + Utf8(dir_) + ": 0 written, 17 unchanged, 0 refused\n");
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    // Comparing with the altered contents shows that "unchanged" means the files were left as they
    // are, not put back to CRLF.
    EXPECT_EQ(files, unix);  // not rewritten

    RunOptions in;
    in.input = "Процедура ОбработкаПроведения()\r\n\t// заново\r\nКонецПроцедуры\r\n";
    // The file of this module has bare line feeds, so its bytes are not those export wrote. It
    // must still count as unedited, or the new text would be refused.
    ASSERT_EQ(Host({"put", book_, kSmallModule}, in).status, 0);
    Outcome changed = Host({"export", book_, Utf8(dir_)});
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.out, "exported 17 texts to " + Utf8(dir_) + ": 1 written, 16 unchanged, 0 refused\n");
    // The replaced file gets the line ends of the text, so it goes back to CRLF while its
    // neighbours keep bare line feeds.
    EXPECT_EQ(FileBytes(Exported("Документы/Счет/Модуль документа.txt")), in.input);
}

TEST_F(HostExportImport, ExportGoesOnPastATextItCannotRead) {
    // One stream is made impossible to inflate, while the rest of the MD file stays readable.
    ReplaceStream(file_, "TypedText/Transact_Number201/MD Programm text", "not a deflate stream \xFF\xFF\xFF");
    Outcome r = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("exported 16 of 17 texts"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("zindle: not exported: Документы/Счет/Модуль документа: "), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrLines().back(), "zindle: 1 text could not be read") << r.err;
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    auto expected = Expected();
    // No file may appear for the unreadable text, not even an empty one, which a later import
    // could take for a new text.
    expected.erase("Документы/Счет/Модуль документа.txt");
    EXPECT_EQ(files, expected);

    // grep and diff go on past it as well, and say so with status 2.
    Outcome grep = Host({"grep", "Процедура", book_});
    EXPECT_EQ(grep.status, 2);
    EXPECT_NE(grep.out.find("Документы/Счет/Модуль формы:Процедура ВводНового()"), std::string::npos) << grep.out;
    EXPECT_NE(grep.err.find("Документы/Счет/Модуль документа"), std::string::npos) << grep.err;
    Outcome diff = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(diff.status, 2);
    EXPECT_NE(diff.err.find("Документы/Счет/Модуль документа"), std::string::npos) << diff.err;
}

TEST_F(HostExportImport, ImportStoresLoneLineFeedsAsCrLfAndRawKeepsThem) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    const char kStream[] = "TypedText/Transact_Number201/MD Programm text";
    // As after sed 's/\r$//' or git's line-end conversion: the same text, bare LF.
    std::string unix = *config_.documents[0].module;
    // Drops the carriage returns, leaving the line feeds as the line ends.
    for (size_t at; (at = unix.find('\r')) != std::string::npos;) unix.erase(at, 1);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), unix));
    std::string before = FileBytes(file_);
    Outcome same = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.OutLines(), std::vector<std::string>{"0 stored, 17 unchanged"});
    // The bytes of the whole MD file are compared, so a text stored again with the same contents
    // would be noticed too.
    EXPECT_EQ(FileBytes(file_), before);
    // diff has to agree with import here: a file that import would not store shows no difference.
    Outcome diff = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;

    // The added line makes the text differ for real, and then the whole text is stored with CRLF,
    // including the lines that were not edited.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), unix + "// ещё\n"));
    Outcome changed = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(InflatedText(file_, kStream), Cp1251(*config_.documents[0].module + "// ещё\r\n"));

    std::string rawDir = scratch_.File("raw");
    ASSERT_EQ(Host({"--raw", "export", book_, Utf8(rawDir)}).status, 0);
    // Exported looks in dir_, so the path in the raw folder is built by hand. The contents are in
    // code page 1251 because --raw import converts neither characters nor line ends.
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(rawDir, Oem("Документы\\Счет\\Модуль документа.txt")),
                                     Cp1251("сырой\nтекст\n")));
    ASSERT_EQ(Host({"--raw", "import", book_, Utf8(rawDir)}).status, 0);
    EXPECT_EQ(InflatedText(file_, kStream), Cp1251("сырой\nтекст\n"));
}

TEST_F(HostExportImport, ImportDryRunSaysWhatItWouldStoreAndStoresNothing) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    // A change that can be stored; the real import would report it as "stored" and not "would
    // store".
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "// другое описание\r\n"));
    std::string before = FileBytes(file_);
    Outcome r = Host({"import", "--dry-run", book_, Utf8(dir_)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"would store: Описание",
                                                       "1 would be stored, 16 unchanged; nothing stored (--dry-run)"}));
    EXPECT_EQ(FileBytes(file_), before);
    // The same checks as a real import: a file that cannot be stored fails it.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "нельзя: ✓\r\n"));
    // The check mark does not exist in code page 1251, so the dry run gives status 1, as the
    // import itself does.
    Outcome bad = Host({"import", "--dry-run", book_, Utf8(dir_)});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("U+2713"), std::string::npos) << bad.err;
    EXPECT_EQ(FileBytes(file_), before);
}

TEST_F(HostExportImport, ImportStoresNothingWhenOneFileCannotBeStored) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    std::string bytes = FileBytes(file_);
    // This file could be stored by itself. It must stay out of the MD file because the other one
    // fails, so the files have to be checked before the first is written.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), "// можно\r\n"));
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "нельзя: ✓\r\n"));
    Outcome r = Host({"import", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Описание.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing stored"), std::string::npos) << r.err;
    EXPECT_EQ(FileBytes(file_), bytes);
}

TEST_F(HostExportImport, ImportNamesFilesThatAreNoTextAndLeavesThemAlone) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Лишний.txt"), "// чужой\r\n"));
    std::string bytes = FileBytes(file_);
    Outcome r = Host({"import", book_, Utf8(dir_)});
    // A stray file is a note on the error output and not a failure, so the status stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("left alone: Документы/Лишний.txt"), std::string::npos) << r.err;
    EXPECT_EQ(FileBytes(file_), bytes);

    // A folder that is not there gives status 1 here, where diff gives 2 for the same trouble.
    Outcome missing = Host({"import", book_, Utf8(scratch_.File("nowhere"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such folder"), std::string::npos) << missing.err;
}

// A folder in which no file names a text is the wrong folder, not one with nothing to store;
// texts without their file are named, as diff names them, and left as they are.
TEST_F(HostExportImport, ImportSaysSoWhenNoFileNamesATextAndNamesTheTextsWithout) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    const std::string bytes = FileBytes(file_);
    const std::string empty = scratch_.File("empty");
    ASSERT_TRUE(CreateDirectoryA(empty.c_str(), nullptr));
    // From the parent folder each exported path begins with "texts", so none of them matches the
    // name of a text although the right files lie below it.
    for (const std::string& folder : {empty, scratch_.Path()}) {  // the second: the export's parent
        for (const char* dryRun : {"", "--dry-run"}) {
            std::vector<std::string> args = {"import", book_, Utf8(folder)};
            // Goes in right after the command name: import, --dry-run, then the MD file and the
            // folder. The message must be the same with and without it.
            if (*dryRun) args.insert(args.begin() + 1, dryRun);
            Outcome r = Host(args);
            EXPECT_EQ(r.status, 1) << Utf8(folder) << dryRun;
            EXPECT_TRUE(r.out.empty()) << r.out;
            ASSERT_FALSE(r.ErrLines().empty());
            EXPECT_EQ(r.ErrLines().back(), "zindle: nothing stored: no file in " + Utf8(folder) +
                                               " names one of the 17 texts of " + book_ +
                                               " (is it the folder export wrote?)");
        }
    }
    EXPECT_EQ(FileBytes(file_), bytes);

    // Two files are removed and one is changed, so the 17 texts split into 1 stored, 14 unchanged
    // and 2 without a file. A missing file must not empty its text.
    ASSERT_TRUE(DeleteFileA(Exported("Документы/Счет/Описание.txt").c_str()));
    ASSERT_TRUE(DeleteFileA(Exported("Отчеты/ОСТАТКИ~2/Модуль отчета.txt").c_str()));
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "// другое\r\n"));
    Outcome partly = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(partly.status, 0) << partly.err;
    EXPECT_EQ(partly.OutLines(), (std::vector<std::string>{"stored: Описание", "1 stored, 14 unchanged"}));
    EXPECT_EQ(partly.ErrLines(),
              (std::vector<std::string>{
                  "zindle: note: no file for Документы/Счет/Описание (Документы/Счет/Описание.txt), left as it is",
                  "zindle: note: no file for Отчеты/ОСТАТКИ~2/Модуль отчета (Отчеты/ОСТАТКИ~2/Модуль отчета.txt), left as it is"}));
}

}  // namespace
}  // namespace host_program
