// export --prune: the files of texts the MD file no longer holds go, with the folders they
// leave empty; without it they are named and kept.
#include <set>

#include <windows.h>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Gives paths relative to the folder, in UTF-8 with '/', so that exports in different folders
// compare equal whatever order their files are found in.
std::set<std::string> FilesOf(const std::string& folder) {
    std::set<std::string> files;
    for (auto rel : host::FilesBelow(folder)) {
        for (char& c : rel)
            if (c == '\\') c = '/';
        files.insert(Utf8(rel));
    }
    return files;
}

// Leaves dir_ with the export of an older configuration plus foreign files, current_ with a fresh
// export of the newer one, and book_ naming the newer file.
class HostPrune : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        host::MdConfig before = SmallConfig();
        host::MdObject extra;
        extra.id = 402;
        extra.names[0] = "Продажи";
        extra.workbook = "// продажи\r\n";
        before.reports.push_back(extra);
        file_ = Fixture(before);
        book_ = Utf8(file_);
        dir_ = scratch_.File("texts");
        // Has to run while the file still holds the old configuration; this is what makes files in
        // dir_ stale later.
        ASSERT_EQ(Host({"export", book_, Utf8(dir_)}).status, 0);
        // Files that are not the export's own.
        ASSERT_TRUE(CreateDirectoryA(host::JoinPath(dir_, ".git").c_str(), nullptr));
        ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir_, ".git\\notes.txt"), "git's\n"));
        ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir_, ".gitattributes"), "*.txt -text\n"));

        // The document renamed, the extra report removed.
        host::MdConfig after = SmallConfig();
        // A new name means a new folder, so all four of the document's texts go stale under the
        // old one.
        after.documents[0].names[0] = "СчетНаОплату";
        ASSERT_TRUE(DeleteFileA(file_.c_str()));
        // Written under the same default name, so file_ and book_ now lead to the new
        // configuration.
        Fixture(after);
        current_ = scratch_.File("current");
        ASSERT_EQ(Host({"export", book_, Utf8(current_)}).status, 0);
    }
    std::string file_, book_, dir_, current_;
};

TEST_F(HostPrune, WithoutPruneStaleFilesAreNamedAndKept) {
    auto before = FilesOf(dir_);
    Outcome r = Host({"export", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> named;
    // The prefix is 23 characters long, so substr(23) leaves just the path.
    for (const auto& l : r.OutLines())
        if (l.rfind("no such text any more: ", 0) == 0) named.push_back(l.substr(23));
    std::string d = Utf8(dir_) + "\\";
    // Compared as a vector, so the order counts too. Four texts of the renamed document and two of
    // the removed report make the six that the summary must report.
    EXPECT_EQ(named, (std::vector<std::string>{d + "Документы\\Счет\\Модуль документа.txt",
                                               d + "Документы\\Счет\\Модуль формы (диалог).txt",
                                               d + "Документы\\Счет\\Модуль формы.txt",
                                               d + "Документы\\Счет\\Описание.txt",
                                               d + "Отчеты\\Продажи\\Модуль отчета (диалог).txt",
                                               d + "Отчеты\\Продажи\\Модуль отчета.txt"}))
        << r.out;
    EXPECT_NE(r.out.find("6 file(s) kept"), std::string::npos) << r.out;
    auto after = FilesOf(dir_);
    // Checked one by one rather than as equal sets, because the export also adds the files of the
    // renamed document.
    for (const auto& f : before) EXPECT_TRUE(after.count(f)) << f;
    EXPECT_TRUE(after.count("Документы/СчетНаОплату/Модуль документа.txt"));
}

TEST_F(HostPrune, PruneLeavesExactlyTheCurrentTexts) {
    Outcome r = Host({"export", "--prune", book_, Utf8(dir_)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("pruned: " + Utf8(dir_) + "\\Отчеты\\Продажи\\Модуль отчета.txt"), std::string::npos) << r.out;
    // An exact set catches both a stale file left behind and a current or foreign one wrongly
    // removed.
    auto expected = FilesOf(current_);
    expected.insert(".git/notes.txt");
    expected.insert(".gitattributes");
    EXPECT_EQ(FilesOf(dir_), expected);
    // The set above speaks only of files, so an emptied folder left standing would pass it.
    EXPECT_FALSE(host::DirectoryExists(host::JoinPath(dir_, Oem("Документы\\Счет"))));
    EXPECT_FALSE(host::DirectoryExists(host::JoinPath(dir_, Oem("Отчеты\\Продажи"))));
    // A report that still exists keeps its folder, though its neighbour under the same parent
    // went.
    EXPECT_TRUE(host::DirectoryExists(host::JoinPath(dir_, Oem("Отчеты\\Остатки"))));

    // Nothing left to prune: a second run names nothing.
    Outcome again = Host({"export", "--prune", book_, Utf8(dir_)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.OutLines().size(), 1u) << again.out;
}

}  // namespace
}  // namespace host_program
