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
        // A name with a character no file name may hold, and two reports of one name.
        host::MdObject slash;
        slash.id = 402;
        slash.names[0] = "Приход/Расход";
        slash.workbook = "// приход и расход\r\n";
        host::MdObject twin;
        twin.id = 403;
        twin.names[0] = "Остатки";
        twin.workbook = "// второй отчет остатков\r\n";
        config_.reports.push_back(slash);
        config_.reports.push_back(twin);
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        dir_ = scratch_.File("texts");
    }
    std::map<std::string, std::string> Expected() const {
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
            {"Отчеты/Остатки~2/Модуль отчета.txt", *config_.reports[2].workbook},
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
    EXPECT_NE(r.out.find("exported 10 texts"), std::string::npos) << r.out;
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
    ASSERT_TRUE(host::WriteWholeFile(Exported("Отчеты/Остатки~2/Модуль отчета.txt"), "// новый отчет\r\n"));

    Outcome r = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"stored: Документы/Счет/Модуль документа",
                                                       "stored: Отчеты/Остатки~2/Модуль отчета",
                                                       "2 stored, 8 unchanged"}));
    const std::set<std::string> changed = {"TypedText/Transact_Number201/MD Programm text",
                                           "Report/Report_Number403/WorkBook/MD Programm text"};
    auto after = Streams(file_);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, bytes] : before) EXPECT_EQ(after[path] != bytes, changed.count(path) == 1) << path;
    EXPECT_EQ(InflatedText(file_, "TypedText/Transact_Number201/MD Programm text"), Cp1251("// новый модуль\r\n"));
    EXPECT_EQ(InflatedText(file_, "Report/Report_Number403/WorkBook/MD Programm text"), Cp1251("// новый отчет\r\n"));

    Outcome again = Host({"import", book_, Utf8(dir_)});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.OutLines(), std::vector<std::string>{"0 stored, 10 unchanged"});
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
