// ls, tree, the program's help and argument errors, and the plugin folder it loads.
#include <algorithm>
#include <cstdio>

#include <windows.h>

#include "host/Files.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

const char* const kCategories[] = {"Документы", "Справочники", "Журналы", "Отчеты",
                                   "Обработки", "Журналы расчетов", "Виды расчетов"};

std::string D(const std::string& name, int depth = 0) { return "D " + std::string(static_cast<size_t>(depth) * 2, ' ') + name; }
std::string T(const std::string& name, int depth = 0) { return "T " + std::string(static_cast<size_t>(depth) * 2, ' ') + name; }

// Expected sizes of a text computed from the fixture itself: what F4 writes (the inflated
// text) and the stream's bytes.
std::pair<uint32_t, uint32_t> FixtureSizes(const host::MdConfig& c, const std::string& stream) {
    auto bytes = host::MdFileStream(c, stream);
    EXPECT_TRUE(bytes.has_value()) << stream;
    if (!bytes) return {0, 0};
    std::string text;
    EXPECT_TRUE(host::RawInflate(*bytes, text)) << stream;
    return {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(bytes->size())};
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

TEST_F(HostBrowse, LsShowsEachFolderOfThePanel) {
    host::MdConfig c = SmallConfig();
    std::string book = Utf8(Fixture(c));

    Outcome top = Host({"ls", book});
    ASSERT_EQ(top.status, 0) << top.err;
    std::vector<std::string> folders;
    for (const char* k : kCategories) folders.push_back(D(k));
    EXPECT_TRUE(InOrder(Shapes(top), folders)) << top.out;
    auto shapes = Shapes(top);
    ASSERT_GE(shapes.size(), 3u);
    EXPECT_EQ(shapes[shapes.size() - 3], T("Глобальный модуль"));
    EXPECT_EQ(shapes[shapes.size() - 2], T("Описание"));
    EXPECT_EQ(shapes.back(), T("Метаданные"));

    Outcome category = Host({"ls", book, "Документы"});
    ASSERT_EQ(category.status, 0) << category.err;
    EXPECT_EQ(category.OutLines(), std::vector<std::string>{DirLine("Счет")});

    Outcome object = Host({"ls", book, "Документы/Счет"});
    ASSERT_EQ(object.status, 0) << object.err;
    EXPECT_EQ(Shapes(object), (std::vector<std::string>{T("Модуль формы"), T("Модуль формы (диалог)"),
                                                         T("Модуль документа"), T("Описание")}));
    EXPECT_TRUE(object.err.empty()) << object.err;
}

TEST_F(HostBrowse, TreeShowsEveryFolderAndTextIndented) {
    host::MdConfig c = SmallConfig();
    std::string book = Utf8(Fixture(c));
    Outcome tree = Host({"tree", book});
    ASSERT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(InOrder(Shapes(tree), {D("Документы"), D("Счет", 1), T("Модуль формы", 2), T("Модуль формы (диалог)", 2),
                                       T("Модуль документа", 2), T("Описание", 2), D("Справочники"), D("Товары", 1),
                                       T("Форма элемента", 2), T("Форма элемента (диалог)", 2), T("ФормаСписка", 2),
                                       T("ФормаСписка (диалог)", 2), D("Отчеты"), D("Остатки", 1),
                                       T("Модуль отчета", 2), T("Модуль отчета (диалог)", 2), T("Глобальный модуль"),
                                       T("Описание"), T("Метаданные")}))
        << tree.out;
    size_t texts = 0;
    for (const auto& l : Shapes(tree))
        if (l[0] == 'T') ++texts;
    EXPECT_EQ(texts, 8u + 4 + 1) << tree.out;  // the 8 texts, the 4 forms' layouts, the metadata text

    Outcome below = Host({"tree", book, "Справочники"});
    ASSERT_EQ(below.status, 0) << below.err;
    EXPECT_EQ(Shapes(below), (std::vector<std::string>{D("Товары"), T("Форма элемента", 1), T("Форма элемента (диалог)", 1),
                                                        T("ФормаСписка", 1), T("ФормаСписка (диалог)", 1)}));
}

TEST_F(HostBrowse, ListingsShowTheSizeAndTheStoredSizeThePluginGives) {
    std::string file = Fixture(SmallConfig());
    auto sizes = PluginSizes(file, rootKey_);
    ASSERT_EQ(sizes.size(), 8u + 4 + 1);
    Outcome object = Host({"ls", Utf8(file), "Документы/Счет"});
    ASSERT_EQ(object.status, 0) << object.err;
    std::vector<std::string> expected;
    for (const char* name : {"Модуль формы", "Модуль формы (диалог)", "Модуль документа", "Описание"}) {
        auto [size, stored] = sizes[std::string("Документы/Счет/") + name];
        expected.push_back(TextLine(size, stored, name));
    }
    EXPECT_EQ(object.OutLines(), expected);

    // Every text of the tree, each at its depth.
    Outcome tree = Host({"tree", Utf8(file)});
    ASSERT_EQ(tree.status, 0) << tree.err;
    size_t checked = 0;
    for (const auto& [path, size] : sizes) {
        int depth = static_cast<int>(std::count(path.begin(), path.end(), '/'));
        std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        std::string line = TextLine(size.first, size.second, name, depth);
        EXPECT_TRUE(tree.HasOutLine(line))
            << line << "\n" << tree.out;
        ++checked;
    }
    EXPECT_EQ(checked, 8u + 4 + 1);
}

// Holds once the plugin lists a text's inflated length as its size and the stream's bytes
// as its packed size. Plugins that list the stream's bytes as the size and no packed size
// are told by exactly that, and the test is skipped for them.
TEST_F(HostBrowse, SizesAreTheTextsLengthAndTheBytesItTakesInTheFile) {
    host::MdConfig c = SmallConfig();
    std::string book = Utf8(Fixture(c));
    struct Case {
        const char* path;
        const char* stream;
    } cases[] = {
        {"Документы/Счет/Модуль формы", "Document/Document_Number201/WorkBook/MD Programm text"},
        {"Документы/Счет/Модуль документа", "TypedText/Transact_Number201/MD Programm text"},
        {"Документы/Счет/Описание", "TypedText/UserHelp_Number201/MD Programm text"},
        {"Справочники/Товары/ФормаСписка", "SubList/SubList_Number102/WorkBook/MD Programm text"},
        {"Глобальный модуль", "TypedText/ModuleText_Number1/MD Programm text"},
    };
    Outcome all = Host({"tree", "--json", book});
    ASSERT_EQ(all.status, 0) << all.err;
    for (const auto& k : cases) {
        auto [size, stored] = FixtureSizes(c, k.stream);
        std::string json = std::string("{\"path\": \"") + k.path + "\", \"kind\": \"text\", \"size\": " +
                           std::to_string(size) + ", \"stored_size\": " + std::to_string(stored) + "}";
        EXPECT_TRUE(all.HasOutLine(json))
            << json << "\n" << all.out;
        EXPECT_EQ(Host({"cat", "--raw", book, k.path}).out.size(), size) << k.path;
    }
}

TEST_F(HostBrowse, JsonGivesOneObjectPerItem) {
    std::string file = Fixture(SmallConfig());
    std::string book = Utf8(file);
    auto sizes = PluginSizes(file, rootKey_);
    auto text = [&](const std::string& path) {
        return "{\"path\": \"" + path + "\", \"kind\": \"text\", \"size\": " + std::to_string(sizes[path].first) +
               ", \"stored_size\": " + std::to_string(sizes[path].second) + "}";
    };
    auto folder = [](const std::string& path) {
        return "{\"path\": \"" + path + "\", \"kind\": \"folder\", \"size\": null, \"stored_size\": null}";
    };
    Outcome ls = Host({"ls", "--json", book, "Документы/Счет"});
    ASSERT_EQ(ls.status, 0) << ls.err;
    EXPECT_EQ(ls.OutLines(), (std::vector<std::string>{text("Документы/Счет/Модуль формы"),
                                                        text("Документы/Счет/Модуль формы (диалог)"),
                                                        text("Документы/Счет/Модуль документа"),
                                                        text("Документы/Счет/Описание")}));
    Outcome tree = Host({"tree", "--json", book});
    ASSERT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(InOrder(tree.OutLines(), {folder("Документы"), folder("Документы/Счет"), text("Документы/Счет/Модуль формы"),
                                          folder("Справочники"), folder("Справочники/Товары"),
                                          text("Справочники/Товары/ФормаСписка"), text("Глобальный модуль")}))
        << tree.out;
    // One line per item of the plain tree, and nothing else.
    EXPECT_EQ(tree.OutLines().size(), Host({"tree", book}).OutLines().size());

}

TEST_F(HostBrowse, NamesAreThoseThePluginGives) {
    host::MdConfig c = SmallConfig();
    host::MdObject twin = c.catalogs[0];
    twin.id = 103;
    twin.workbook = "// второй\r\n";
    twin.forms.clear();
    c.catalogs.push_back(twin);
    std::string book = Utf8(Fixture(c));

    Outcome list = Host({"ls", book, "Справочники"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The plugin tells them apart as "name~2": the program shows and reaches them so.
    EXPECT_EQ(Shapes(list), (std::vector<std::string>{D("Товары"), D("Товары~2")}));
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
    EXPECT_TRUE(InOrder(Shapes(tree), {D("Документы"), D("Счет", 1), D("Справочники"), D("Товары", 1),
                                       T("Форма элемента", 2)}))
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
    EXPECT_EQ(raw.out, DirLine(Oem("Счет")) + "\n");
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
        {{"ls", Utf8(scratch_.File("MISSING.MD"))}, 1, "no such file: " + Utf8(scratch_.File("MISSING.MD"))},
        {{"ls", Utf8(scratch_.Path())}, 1, Utf8(scratch_.Path()) + " is a folder, not an MD file"},
        {{"ls", Utf8(text)}, 2, Utf8(text) + " is not an MD file"},
        {{"ls", book, "Нет"}, 1, "there is no Нет in the top folder"},
        {{"ls", book, "Документы/Нет"}, 1, "there is no Нет in Документы"},
        {{"ls", book, "Документы/Счет/Модуль документа"}, 1, "is a text, not a folder"},
        {{"cat", book, "Документы/Счет"}, 1, "is a folder, not a text"},
        {{"cat", book, "Документы/Счет/Нет"}, 1, "there is no Нет in Документы/Счет"},
        {{"ls", book, "✓"}, 1, "there is no ✓"},
        {{"cat", book}, 2, "wrong arguments"},
        {{"tree", book, "Документы", "extra"}, 2, "wrong arguments"},
        {{"ls", "--bogus", book}, 2, "unknown option --bogus"},
        {{"ls", "--force", book}, 2, "ls: unknown option --force"},
        {{"grep", "-x", "a", book}, 2, "grep: unknown option -x"},
        {{"grep", "-il", book}, 2, "wrong arguments"},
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

// A file that is no MD file is said to be none, whatever the command, with status 2 and nothing
// done; a file the plugin declines for another reason says which.
TEST_F(HostBrowse, WhatIsNoMdFileIsSaidSoAndSoIsWhyThePluginDeclinesOne) {
    std::string book = Fixture(SmallConfig());
    std::string dir = scratch_.File("texts");
    ASSERT_EQ(Host({"export", Utf8(book), Utf8(dir)}).status, 0);
    const std::string empty = scratch_.File("EMPTY.MD"), text = scratch_.File("TEXT.MD"), other = scratch_.File("OTHER.MD");
    ASSERT_TRUE(host::WriteWholeFile(empty, ""));
    ASSERT_TRUE(host::WriteWholeFile(text, "Процедура\r\n"));
    host::CompoundFileWriter w;  // another program's compound document: one stream
    w.Stream("x.md", "not a configuration");
    ASSERT_TRUE(w.Write(other));
    const struct {
        std::string file, reason;
    } files[] = {
        {empty, " is not an MD file: it is empty"},
        {text, " is not an MD file"},
        {other, " is not an MD file: a compound file without the metadata stream"},
    };
    RunOptions in;
    in.input = "// текст\r\n";
    for (const auto& f : files) {
        const std::string p = Utf8(f.file), before = FileBytes(f.file);
        for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
                 {"ls", p}, {"tree", p}, {"ls", p, "Документы"}, {"cat", p, "Описание"}, {"put", p, "Описание"},
                 {"export", p, Utf8(scratch_.File("out"))}, {"import", p, Utf8(dir)}, {"diff", p, Utf8(dir)},
                 {"grep", "x", p}}) {
            Outcome r = Host(args, in);
            const std::string what = args[0] + " " + Utf8(f.file.substr(scratch_.Path().size()));
            EXPECT_EQ(r.status, 2) << what << ": " << r.err;
            EXPECT_EQ(r.ErrLines(), std::vector<std::string>{"zindle: " + p + f.reason}) << what;
            EXPECT_TRUE(r.out.empty()) << what << ": " << r.out;
        }
        EXPECT_EQ(FileBytes(f.file), before);
    }
    EXPECT_FALSE(host::DirectoryExists(scratch_.File("out")));

    // An MD file whose name the plugin does not take, and the plugin switched off.
    std::string renamed = scratch_.File("BOOK.OLD.MD");
    ASSERT_TRUE(CopyFileA(book.c_str(), renamed.c_str(), FALSE));
    Outcome name = Host({"ls", Utf8(renamed)});
    EXPECT_EQ(name.status, 1);
    EXPECT_EQ(name.ErrLines(), std::vector<std::string>{"zindle: the plugin does not open " + Utf8(renamed) +
                                                         ": it takes only names with MD after the first dot"})
        << name.err;
    // An external report has no metadata stream, yet it is no stranger: switched off is the reason.
    host::ErtConfig ert;
    ert.module = "// отчет\r\n";
    const std::string report = scratch_.File("REPORT.ert"), upper = scratch_.File("REPORT2.ERT");
    ASSERT_TRUE(host::WriteErtFile(ert, report));
    ASSERT_TRUE(host::WriteErtFile(ert, upper));
    ASSERT_EQ(Host({"config", "--disable"}).status, 0);
    for (const std::string& file : {book, report, upper}) {
        Outcome off = Host({"ls", Utf8(file)});
        EXPECT_EQ(off.status, 1) << file;
        EXPECT_EQ(off.ErrLines(), std::vector<std::string>{"zindle: the plugin is switched off and opens no MD file "
                                                            "(zindle config --enable switches it on)"})
            << off.err;
    }
    Outcome none = Host({"ls", Utf8(empty)});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.ErrLines(), std::vector<std::string>{"zindle: " + Utf8(empty) + " is not an MD file: it is empty"})
        << none.err;
}

TEST_F(HostBrowse, MessagesNameThePathsAsTheUserTypedThem) {
    std::string book = Fixture(SmallConfig());
    std::string before = FileBytes(book);
    ASSERT_TRUE(CreateDirectoryA(scratch_.File(Oem("папка")).c_str(), nullptr));
    RunOptions bad;
    bad.input = "нельзя: ✓\n";
    bad.folder = scratch_.Path();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"ls", "НЕТ.MD"}, "zindle: no such file: НЕТ.MD"},
        {{"ls", "папка"}, "zindle: папка is a folder, not an MD file"},
        {{"ls", "папка\\..\\папка"}, "zindle: папка\\..\\папка is a folder, not an MD file"},
        {{"put", "BOOK.MD", "Описание", "папка\\нет.txt"}, "zindle: no such file: папка\\нет.txt"},
        {{"put", "BOOK.MD", "Описание", "папка"}, "zindle: папка is a folder, not a text file"},
        {{"put", "BOOK.MD", "Описание"}, "zindle: nothing written: standard input: U+2713 '✓' on line 1 has no form in code page 1251"},
        {{"import", "BOOK.MD", "тексты"}, "zindle: no such folder: тексты"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args, bad);
        EXPECT_EQ(r.status, 1) << k.line;
        EXPECT_EQ(r.ErrLines(), std::vector<std::string>{k.line}) << r.err;
    }
    EXPECT_EQ(FileBytes(book), before);
}

TEST_F(HostBrowse, VersionIsTheProjectsForProgramAndPlugin) {
    Outcome r = RunHost({"--version"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.OutLines().size(), 2u) << r.out;
    EXPECT_EQ(r.OutLines()[0], std::string("zindle ") + ZINDLE_PROJECT_VERSION);
    EXPECT_EQ(r.OutLines()[1].rfind(std::string("plugin ") + ZINDLE_PROJECT_VERSION + " ", 0), 0u) << r.out;
    EXPECT_NE(r.OutLines()[1].find("Zindle.dll"), std::string::npos) << r.out;

    Outcome elsewhere = RunHost({"--plugin", Utf8(scratch_.Path()), "--version"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(elsewhere.err.find("no plugin at"), std::string::npos) << elsewhere.err;
}

TEST_F(HostBrowse, EveryCommandHasHelp) {
    for (const char* command : {"ls", "tree", "cat", "put", "edit", "export", "import", "grep", "diff", "config", "sample", "demo"}) {
        Outcome r = RunHost({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("usage: zindle ") + command + " ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--plugin DIR"), std::string::npos) << command;
    }
    Outcome overview = RunHost({"--help"});
    EXPECT_EQ(overview.status, 0);
    for (const char* command : {"ls", "tree", "cat", "put", "edit", "export", "import", "grep", "diff", "config", "sample", "demo"})
        EXPECT_NE(overview.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_EQ(RunHost({}).status, 2);
}

// Every command reads and stores the file in-process on the plugin's code and loads no plugin:
// --plugin names the folder --version reports on, and a folder without the plugin changes no
// other command.
TEST_F(HostBrowse, NoCommandButVersionLoadsThePluginFolder) {
    std::string book = Utf8(Fixture(SmallConfig()));
    EXPECT_EQ(Host({"--plugin", Utf8(testing_support::DistDir()), "ls", book}).status, 0);
    EXPECT_EQ(Host({"--plugin", Utf8(scratch_.Path()), "ls", book}).status, 0);

    RunOptions editor;
    editor.env = {{"VISUAL", "\"" + Utf8(TestEditorExe()) + "\" append \"// без модуля\""}, {"ZINDLE_EDIT_BRIDGE", ""}};
    Outcome edit = Host({"--plugin", Utf8(scratch_.Path()), "edit", book, "Описание"}, editor);
    EXPECT_EQ(edit.status, 0) << edit.err;
    EXPECT_EQ(edit.out, "stored: Описание\n");
    Outcome config = Host({"--plugin", Utf8(scratch_.Path()), "config", "--name-by", "synonym"});
    EXPECT_EQ(config.status, 0) << config.err;
    EXPECT_TRUE(config.HasOutLine("names: synonym")) << config.out;
    EXPECT_NE(Host({"--plugin", Utf8(scratch_.Path()), "cat", book, "Описание"}).out.find("// без модуля"),
              std::string::npos);
}

}  // namespace
}  // namespace host_program
