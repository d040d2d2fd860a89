// export and import: every text as a file of a folder tree, and the changed files stored back.
#include <set>

#include <windows.h>

#include "host/HostFiles.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Every file under a folder: relative path (UTF-8, '/' separated) -> bytes.
void Collect(const std::string& folder, std::map<std::string, std::string>& out) {
    for (const auto& path : host::FilesBelow(folder)) {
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
        slash.id = 402;
        slash.names[0] = "Приход/Расход";
        slash.workbook = "// приход и расход\r\n";
        host::MdObject twin;
        twin.id = 403;
        twin.names[0] = "ОСТАТКИ";
        twin.workbook = "// второй отчет остатков\r\n";
        config_.reports.push_back(slash);
        config_.reports.push_back(twin);
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        dir_ = scratch_.File("texts");
    }
    std::map<std::string, std::string> Expected() const {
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
    std::string Exported(const std::string& rel) {
        std::string path = dir_;
        size_t start = 0;
        while (true) {
            size_t slash = rel.find('/', start);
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
    EXPECT_NE(r.out.find("exported 17 texts"), std::string::npos) << r.out;
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    EXPECT_EQ(files, Expected());

    std::string raw = scratch_.File("raw");
    ASSERT_EQ(Host({"--raw", "export", book_, Utf8(raw)}).status, 0);
    std::map<std::string, std::string> rawFiles;
    Collect(raw, rawFiles);
    ASSERT_EQ(rawFiles.size(), Expected().size());
    EXPECT_EQ(rawFiles["Документы/Счет/Модуль документа.txt"], Cp1251(*config_.documents[0].module));
}

TEST_F(HostExportImport, ImportStoresTheFilesThatDifferAndSaysWhich) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    auto before = Streams(file_);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), "// новый модуль\r\n"));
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
    for (const auto& [path, bytes] : before) EXPECT_EQ(after[path] != bytes, changed.count(path) == 1) << path;
    EXPECT_EQ(InflatedText(file_, "TypedText/Transact_Number201/MD Programm text"), Cp1251("// новый модуль\r\n"));
    EXPECT_EQ(InflatedText(file_, "Report/Report_Number403/WorkBook/MD Programm text"), Cp1251("// новый отчет\r\n"));

    Outcome again = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.OutLines(), std::vector<std::string>{"0 stored, 17 unchanged"});
}

TEST_F(HostExportImport, ExportReplacesNoChangedFileUnlessForced) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    // The user's edit, and a text changed in the MD file since: both files would be replaced.
    const std::string edited = *config_.globalModule + "// моя правка\r\n";
    ASSERT_TRUE(host::WriteWholeFile(Exported("Глобальный модуль.txt"), edited));
    RunOptions in;
    in.input = "// изменено в файле\r\n";
    ASSERT_EQ(Host({"put", book_, "Документы/Счет/Описание"}, in).status, 0);
    ASSERT_TRUE(DeleteFileA(Exported("Отчеты/Остатки/Модуль отчета.txt").c_str()));
    std::map<std::string, std::string> before;
    Collect(dir_, before);

    Outcome refused = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    auto lines = refused.ErrLines();
    ASSERT_EQ(lines.size(), 3u) << refused.err;
    EXPECT_EQ(lines[0], "zindle: would replace: " + Utf8(Exported("Документы/Счет/Описание.txt")));
    EXPECT_EQ(lines[1], "zindle: would replace: " + Utf8(Exported("Глобальный модуль.txt")));
    EXPECT_NE(lines[2].find("nothing written"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("--force"), std::string::npos) << lines[2];
    std::map<std::string, std::string> after;
    Collect(dir_, after);
    EXPECT_EQ(after, before);  // not even the missing file was written

    Outcome forced = Host({"export", "--force", book_, Utf8(dir_)});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("replacing 2 changed files"), std::string::npos) << forced.out;
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    auto expected = Expected();
    expected["Документы/Счет/Описание.txt"] = in.input;
    EXPECT_EQ(files, expected);

    // Over an export that is up to date nothing is in the way.
    Outcome again = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.err.empty()) << again.err;
}

TEST_F(HostExportImport, ExportGoesOnPastATextItCannotRead) {
    ReplaceStream(file_, "TypedText/Transact_Number201/MD Programm text", "not a deflate stream \xFF\xFF\xFF");
    Outcome r = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("exported 16 of 17 texts"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("zindle: not exported: Документы/Счет/Модуль документа: "), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrLines().back(), "zindle: 1 text could not be read") << r.err;
    std::map<std::string, std::string> files;
    Collect(dir_, files);
    auto expected = Expected();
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
    for (size_t at; (at = unix.find('\r')) != std::string::npos;) unix.erase(at, 1);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), unix));
    std::string before = FileBytes(file_);
    Outcome same = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.OutLines(), std::vector<std::string>{"0 stored, 17 unchanged"});
    EXPECT_EQ(FileBytes(file_), before);
    Outcome diff = Host({"diff", book_, Utf8(dir_)});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;

    ASSERT_TRUE(host::WriteWholeFile(Exported("Документы/Счет/Модуль документа.txt"), unix + "// ещё\n"));
    Outcome changed = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(InflatedText(file_, kStream), Cp1251(*config_.documents[0].module + "// ещё\r\n"));

    std::string rawDir = scratch_.File("raw");
    ASSERT_EQ(Host({"--raw", "export", book_, Utf8(rawDir)}).status, 0);
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(rawDir, Oem("Документы\\Счет\\Модуль документа.txt")),
                                     Cp1251("сырой\nтекст\n")));
    ASSERT_EQ(Host({"--raw", "import", book_, Utf8(rawDir)}).status, 0);
    EXPECT_EQ(InflatedText(file_, kStream), Cp1251("сырой\nтекст\n"));
}

TEST_F(HostExportImport, ImportDryRunSaysWhatItWouldStoreAndStoresNothing) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "// другое описание\r\n"));
    std::string before = FileBytes(file_);
    Outcome r = Host({"import", "--dry-run", book_, Utf8(dir_)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"would store: Описание",
                                                       "1 would be stored, 16 unchanged; nothing stored (--dry-run)"}));
    EXPECT_EQ(FileBytes(file_), before);
    // The same checks as a real import: a file that cannot be stored fails it.
    ASSERT_TRUE(host::WriteWholeFile(Exported("Описание.txt"), "нельзя: ✓\r\n"));
    Outcome bad = Host({"import", "--dry-run", book_, Utf8(dir_)});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("U+2713"), std::string::npos) << bad.err;
    EXPECT_EQ(FileBytes(file_), before);
}

TEST_F(HostExportImport, ImportStoresNothingWhenOneFileCannotBeStored) {
    ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
    std::string bytes = FileBytes(file_);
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
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("left alone: Документы/Лишний.txt"), std::string::npos) << r.err;
    EXPECT_EQ(FileBytes(file_), bytes);

    Outcome missing = Host({"import", book_, Utf8(scratch_.File("nowhere"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such folder"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace host_program
