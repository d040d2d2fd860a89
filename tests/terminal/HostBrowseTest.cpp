// ls, tree, the program's help and argument errors, and the plugin folder it loads.
#include <cstdio>

#include <windows.h>

#include "host/HostFiles.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

const char* const kCategories[] = {"Документы", "Справочники", "Журналы", "Отчеты",
                                   "Обработки", "Журналы расчетов", "Виды расчетов"};

std::string Line(const std::string& size, const std::string& name, int depth = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10s", size.c_str());
    return std::string(buf) + "  " + std::string(static_cast<size_t>(depth) * 2, ' ') + name;
}
std::string Dir(const std::string& name, int depth = 0) { return Line("<DIR>", name, depth); }
std::string File(const host::MdConfig& c, const std::string& stream, const std::string& name, int depth = 0) {
    auto bytes = host::MdFileStream(c, stream);
    EXPECT_TRUE(bytes.has_value()) << stream;
    return Line(std::to_string(bytes ? bytes->size() : 0), name, depth);
}

// Whether the wanted lines appear in this order among the lines.
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const auto& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing or out of order: [" << w << "]";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

class HostBrowse : public HostProgramTest {};

TEST_F(HostBrowse, LsShowsEachFolderOfThePanelWithDirOrSize) {
    host::MdConfig c = SmallConfig();
    std::string book = Utf8(Fixture(c));

    Outcome top = Host({"ls", book});
    ASSERT_EQ(top.status, 0) << top.err;
    std::vector<std::string> folders;
    for (const char* k : kCategories) folders.push_back(Dir(k));
    EXPECT_TRUE(InOrder(top.OutLines(), folders)) << top.out;
    auto lines = top.OutLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], File(c, "TypedText/ModuleText_Number1/MD Programm text", "Глобальный модуль"));
    EXPECT_EQ(lines.back(), File(c, "TypedText/UserHelp_Number1/MD Programm text", "Описание"));

    Outcome category = Host({"ls", book, "Документы"});
    ASSERT_EQ(category.status, 0) << category.err;
    EXPECT_EQ(category.OutLines(), std::vector<std::string>{Dir("Счет")});

    Outcome object = Host({"ls", book, "Документы/Счет"});
    ASSERT_EQ(object.status, 0) << object.err;
    EXPECT_EQ(object.OutLines(),
              (std::vector<std::string>{File(c, "Document/Document_Number201/WorkBook/MD Programm text", "Модуль формы"),
                                        File(c, "TypedText/Transact_Number201/MD Programm text", "Модуль документа"),
                                        File(c, "TypedText/UserHelp_Number201/MD Programm text", "Описание")}));
    EXPECT_TRUE(object.err.empty()) << object.err;
}

TEST_F(HostBrowse, TreeShowsEveryFolderAndTextIndentedWithSizes) {
    host::MdConfig c = SmallConfig();
    Outcome tree = Host({"tree", Utf8(Fixture(c))});
    ASSERT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(InOrder(tree.OutLines(),
                        {Dir("Документы"), Dir("Счет", 1),
                         File(c, "Document/Document_Number201/WorkBook/MD Programm text", "Модуль формы", 2),
                         File(c, "TypedText/Transact_Number201/MD Programm text", "Модуль документа", 2),
                         File(c, "TypedText/UserHelp_Number201/MD Programm text", "Описание", 2), Dir("Справочники"),
                         Dir("Товары", 1),
                         File(c, "Subconto/Subconto_Number101/WorkBook/MD Programm text", "Форма элемента", 2),
                         File(c, "SubList/SubList_Number102/WorkBook/MD Programm text", "ФормаСписка", 2),
                         Dir("Отчеты"), Dir("Остатки", 1),
                         File(c, "Report/Report_Number401/WorkBook/MD Programm text", "Модуль отчета", 2),
                         File(c, "TypedText/ModuleText_Number1/MD Programm text", "Глобальный модуль"),
                         File(c, "TypedText/UserHelp_Number1/MD Programm text", "Описание")}))
        << tree.out;
    size_t texts = 0;
    for (const auto& l : tree.OutLines())
        if (l.find("<DIR>") == std::string::npos) ++texts;
    EXPECT_EQ(texts, 8u) << tree.out;
}

TEST_F(HostBrowse, ItemsOfOneNameAreToldApartAsNameTildeN) {
    host::MdConfig c = SmallConfig();
    host::MdObject twin = c.catalogs[0];
    twin.id = 103;
    twin.workbook = "// второй\r\n";
    twin.forms.clear();
    c.catalogs.push_back(twin);
    std::string book = Utf8(Fixture(c));

    Outcome list = Host({"ls", book, "Справочники"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.OutLines(), (std::vector<std::string>{Dir("Товары"), Dir("Товары~2")}));
    Outcome second = Host({"cat", book, "Справочники/Товары~2/Форма элемента"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "// второй\r\n");
    Outcome first = Host({"cat", book, "Справочники/Товары/Форма элемента"});
    EXPECT_EQ(first.out, *c.catalogs[0].workbook);
}

TEST_F(HostBrowse, AWalkThatCannotListAFolderGoesOnAndFails) {
    // Without "TypedText" a document's folder does not list; the catalog's still does.
    host::MdConfig c = SmallConfig();
    c.typedTextStorage = false;
    std::string file = Fixture(c);
    std::string book = Utf8(file);

    Outcome tree = Host({"tree", book});
    EXPECT_EQ(tree.status, 1);
    EXPECT_TRUE(InOrder(tree.OutLines(),
                        {Dir("Документы"), Dir("Счет", 1), Dir("Справочники"), Dir("Товары", 1),
                         File(c, "Subconto/Subconto_Number101/WorkBook/MD Programm text", "Форма элемента", 2)}))
        << tree.out;
    EXPECT_EQ(tree.ErrLines(), (std::vector<std::string>{"zindle: the plugin could not list Документы/Счет",
                                                          "zindle: 1 folder of the tree could not be listed"}));

    std::string dir = scratch_.File("texts");
    Outcome exported = Host({"export", book, Utf8(dir)});
    EXPECT_EQ(exported.status, 1);
    EXPECT_TRUE(host::FileExists(host::JoinPath(dir, Oem("Справочники\\Товары\\Форма элемента.txt"))));
    ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(dir, Oem("Справочники\\Товары\\Форма элемента.txt")), "// другой\r\n"));
    std::string before = FileBytes(file);
    Outcome imported = Host({"import", book, Utf8(dir)});
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.err.find("nothing stored"), std::string::npos) << imported.err;
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(HostBrowse, RawShowsNamesAsThePluginGivesThem) {
    Outcome raw = Host({"--raw", "ls", Utf8(Fixture(SmallConfig())), "Документы"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(raw.out, Dir(Oem("Счет")) + "\n");
}

TEST_F(HostBrowse, FailuresEndWithStatusAndOneLineReason) {
    std::string book = Utf8(Fixture(SmallConfig()));
    std::string text = scratch_.File("NOTES.MD");
    ASSERT_TRUE(host::WriteWholeFile(text, "not a compound file"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    } cases[] = {
        {{"ls", Utf8(scratch_.File("MISSING.MD"))}, 1, "no such file"},
        {{"ls", Utf8(text)}, 1, "does not open"},
        {{"ls", book, "Нет"}, 1, "there is no Нет in the top folder"},
        {{"ls", book, "Документы/Нет"}, 1, "there is no Нет in Документы"},
        {{"ls", book, "Документы/Счет/Модуль документа"}, 1, "is a text, not a folder"},
        {{"cat", book, "Документы/Счет"}, 1, "is a folder, not a text"},
        {{"cat", book, "Документы/Счет/Нет"}, 1, "there is no Нет in Документы/Счет"},
        {{"ls", book, "✓"}, 1, "there is no ✓"},
        {{"cat", book}, 2, "wrong arguments"},
        {{"tree", book, "extra"}, 2, "wrong arguments"},
        {{"ls", "--bogus", book}, 2, "unknown option --bogus"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"--plugin"}, 2, "needs a value"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        std::string what = k.args[0] + (k.args.size() > 1 ? " " + k.args.back() : "");
        EXPECT_EQ(r.status, k.status) << what;
        ASSERT_EQ(r.ErrLines().size(), 1u) << what << ": " << r.err;
        EXPECT_EQ(r.ErrLines()[0].rfind("zindle: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << what << ": " << r.out;
    }
}

TEST_F(HostBrowse, EveryCommandHasHelp) {
    for (const char* command : {"ls", "tree", "cat", "put", "edit", "export", "import", "config", "sample", "demo"}) {
        Outcome r = RunHost({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("usage: zindle ") + command + " ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--plugin DIR"), std::string::npos) << command;
    }
    Outcome overview = RunHost({"--help"});
    EXPECT_EQ(overview.status, 0);
    for (const char* command : {"ls", "tree", "cat", "put", "edit", "export", "import", "config", "sample", "demo"})
        EXPECT_NE(overview.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_EQ(RunHost({}).status, 2);
}

TEST_F(HostBrowse, PluginFolderIsBesideTheProgramUnlessGiven) {
    std::string book = Utf8(Fixture(SmallConfig()));
    EXPECT_EQ(Host({"--plugin", Utf8(testing_support::DistDir()), "ls", book}).status, 0);

    Outcome empty = Host({"--plugin", Utf8(scratch_.Path()), "ls", book});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("cannot load"), std::string::npos) << empty.err;

    // A plugin folder without the zip library: the plugin's own message box comes out as
    // "Title: line", then the reason.
    std::string folder = scratch_.File("plugin");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    for (const char* f : {"Zindle.dll", "ZindleEng.lng", "UNZDLL.LIB"})
        ASSERT_TRUE(CopyFileA(host::JoinPath(testing_support::DistDir(), f).c_str(), host::JoinPath(folder, f).c_str(),
                              FALSE))
            << f;
    Outcome noZip = Host({"--plugin", Utf8(folder), "ls", book});
    EXPECT_EQ(noZip.status, 1);
    ASSERT_EQ(noZip.ErrLines().size(), 2u) << noZip.err;
    EXPECT_EQ(noZip.ErrLines()[0], "Zindle: Can't open ZIPDLL.LIB.");
}

}  // namespace
}  // namespace host_program
