// The plugin's own find, through the exports as the host calls them: Shift+F7 in the panel (or
// the host's plugin menu), the dialog and the results menu answered by our host. Its matches are
// zindle grep -n's on real files and on the bench's file; Esc stops it; Enter on a result edits
// the text at the match and its save stores the text back as F4's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/SyntheticFiles.h"
#include "host/Files.h"
#include "host/Text.h"
#include "shell/FindDialog.h"
#include "shell/MessageIds.h"
#include "tests/support/MdPanelTest.h"
#include "tests/terminal/HostProgram.h"

namespace {

using testing_support::MdPanelTest;

constexpr int kKeyF7 = 0x76;

struct Ask {
    std::string pattern;  // UTF-8
    bool regex = false, matchCase = false, words = false, layouts = true, metadata = true, here = false;
};

host::DialogAnswer Answer(const Ask& a) {
    host::DialogAnswer answer;
    answer.setText = {{kFindPatternEdit, host::Oem(a.pattern)}};
    answer.setSelected = {{kFindRegexBox, a.regex},       {kFindCaseBox, a.matchCase},
                          {kFindWordsBox, a.words},       {kFindLayoutsBox, a.layouts},
                          {kFindMetadataBox, a.metadata}, {a.here ? kFindHereButton : kFindWholeFileButton, 1}};
    answer.closeItem = kFindConfirmItem;
    return answer;
}

// A result line as the menu shows it: the text's path (UTF-8, "/" between names as zindle
// names it), the line's number, and whether the text was stored since the search.
struct Line {
    std::string path;
    unsigned number = 0;
    bool changed = false;
    bool operator<(const Line& o) const { return std::tie(path, number) < std::tie(o.path, o.number); }
    bool operator==(const Line& o) const { return path == o.path && number == o.number; }
};

std::vector<Line> Lines(const host::MenuCall& menu) {
    std::vector<Line> out;
    static const std::regex shape(R"(^(\*?)(.*?):([0-9]+): )");
    for (const FarMenuItem& item : menu.items) {
        if (item.Separator) continue;
        std::smatch m;
        const std::string text = item.Text;
        if (!std::regex_search(text, m, shape)) {
            ADD_FAILURE() << "not a result line: " << text;
            continue;
        }
        std::string path = host::OemToUtf8(m[2]);
        std::replace(path.begin(), path.end(), '\\', '/');
        out.push_back({path, static_cast<unsigned>(std::stoul(m[3])), m[1].length() > 0});
    }
    return out;
}

class Find : public MdPanelTest {
protected:
    // Shift+F7 at the top of the panel, the dialog answered, the results left with Esc: the
    // menus shown meanwhile.
    std::vector<host::MenuCall> Run(host::Panel& panel, const Ask& ask, std::vector<int> choices = {}) {
        host_->Menus.clear();
        host_->DialogAnswers.push_back(Answer(ask));
        for (int c : choices) host_->MenuAnswers.push_back(c);
        host_->MenuAnswers.push_back(-1);
        EXPECT_EQ(panel.PressKey(kKeyF7, PKF_SHIFT, 0), 1);
        host_->MenuAnswers.clear();
        return host_->Menus;
    }

    // zindle grep -n with the same pattern, as lines.
    static std::set<Line> Grep(const std::string& file, const Ask& ask) {
        std::vector<std::string> args = {"grep", "-n"};
        if (!ask.matchCase) args.push_back("-i");
        args.push_back("--");
        args.push_back(ask.pattern);
        args.push_back(host::OemToUtf8(file));
        const host_program::Outcome run = host_program::RunHost(args);
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;
        std::set<Line> out;
        for (const std::string& l : run.OutLines()) {
            const size_t first = l.find(':');
            const size_t second = l.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            out.insert({l.substr(0, first), static_cast<unsigned>(std::stoul(l.substr(first + 1, second - first - 1)))});
        }
        return out;
    }

    void ExpectSameAsGrep(const std::string& file) {
        const Ask asks[] = {
            {"Сообщить"},                                     // a plain word, case ignored
            {"процедура", false, false},                      // Cyrillic, case ignored
            {"Процедура", false, true},                       // Cyrillic, case kept
            {"КонецЕсли;", false, true},
            {"Сообщить\\(", true, false},                     // regular expressions
            {"\\<Остат\\w*\\s*=", true, true},
            {"^\\s*Перем\\s", true, false},
            {"ZzNowhereQq"},
        };
        auto panel = OpenPanel(file);
        ASSERT_TRUE(panel);
        for (const Ask& ask : asks) {
            const std::vector<host::MenuCall> menus = Run(*panel, ask);
            std::set<Line> found;
            if (!menus.empty()) {
                for (const Line& l : Lines(menus.back())) found.insert(l);
            }
            const std::set<Line> grep = Grep(file, ask);
            EXPECT_EQ(found.size(), grep.size()) << ask.pattern << " in " << file;
            EXPECT_TRUE(found == grep) << ask.pattern << " in " << file;
            if (grep.empty()) {
                EXPECT_TRUE(menus.empty()) << "nothing found: a note, no menu";
            }
        }
    }
};

host::MdConfig Fixture() {
    host::MdConfig config;
    config.globalModule = "Перем Сумма;\r\n// глобальный\r\n";
    host::MdObject doc;
    doc.id = 31;
    doc.names[0] = "Приход";
    doc.module = "Процедура Провести()\r\n\tИтог = Сумма + 1;\r\nКонецПроцедуры\r\n";
    doc.workbook = "// форма: Сумма\r\n";
    doc.layout = "{\"ПолеМакета\",\"Сумма\"}\r\n";
    config.documents.push_back(doc);
    host::MdObject cat;
    cat.id = 32;
    cat.names[0] = "Товары";
    cat.workbook = "// справочник\r\nСУММА = 0;\r\n";
    config.catalogs.push_back(cat);
    return config;
}

TEST_F(Find, MatchesAreZindleGrepsOnTheRealFiles) {
    bool any = false;
    for (const char* name : {"real-1.md", "real-2.md", "real-3.md"}) {
        const std::string real = testing_support::RealMdFile(name);
        if (real.empty()) continue;
        any = true;
        ExpectSameAsGrep(real);
    }
    if (!any) GTEST_SKIP() << "no real MD files on this machine";
}

TEST_F(Find, MatchesAreZindleGrepsOnTheBenchFile) {
    bench::FileParams params;
    params.objects = 500;
    params.timedTextBytes = 64u << 10;
    params.editTextBytes = 256u << 10;
    std::string error;
    // A cache of each test's own: ctest runs the tests side by side, and a file is made in place.
    const std::string file = bench::EnsureFile(testing_support::TestBinDir() + "\\findcache-grep", params, error);
    ASSERT_FALSE(file.empty()) << error;
    ExpectSameAsGrep(file);
}

TEST_F(Find, ResultsAreGroupedByTextAndCountedWithWhereAndWhatTheDialogAsks) {
    auto panel = OpenPanel(WriteFixture(Fixture()));
    ASSERT_TRUE(panel);
    auto menus = Run(*panel, {"сумма"});
    ASSERT_EQ(menus.size(), 1u);
    const host::MenuCall& all = menus[0];
    // The global module, the document's module, its layout? (not the form's text: "форма" is in the
    // workbook), the catalog's module in capitals, and the metadata text naming nothing of it.
    std::vector<Line> lines = Lines(all);
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"Глобальный модуль", 1},
        {"Документы/Приход/Модуль документа", 2},
        {"Документы/Приход/Модуль формы", 1},
        {"Справочники/Товары/Форма элемента", 2},
    };
    std::vector<std::pair<std::string, unsigned>> got;
    for (const Line& l : lines) got.push_back({l.path, l.number});
    for (const auto& e : expected) {
        EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << e.first << ":" << e.second;
    }
    // A separator between two texts, none before the first.
    EXPECT_FALSE(all.items.front().Separator);
    size_t separators = 0;
    for (const FarMenuItem& item : all.items) separators += item.Separator ? 1 : 0;
    std::set<std::string> texts;
    for (const Line& l : lines) texts.insert(l.path);
    EXPECT_EQ(separators + 1, texts.size());
    EXPECT_EQ(all.title, std::to_string(lines.size()) + " matches in " + std::to_string(texts.size()) + " texts");
    EXPECT_EQ(all.items.front().Selected, 1);

    // Case kept: the capitals are not found.
    got.clear();
    for (const Line& l : Lines(Run(*panel, {"Сумма", false, true}).at(0))) got.push_back({l.path, l.number});
    EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(std::string("Справочники/Товары/Форма элемента"), 2u)), 0);
    // Whole words: "Сумма" in "Сумма;" yes, in a longer word no.
    auto words = Run(*panel, {"Сум", false, false, true});
    EXPECT_TRUE(words.empty()) << "no whole word \"Сум\"";
    // Without layouts and the metadata text: the layout's line goes.
    for (const Line& l : Lines(Run(*panel, {"сумма", false, false, false, false, false}).at(0))) {
        EXPECT_EQ(l.path.find("(диалог)"), std::string::npos) << l.path;
        EXPECT_NE(l.path, "Метаданные");
    }
    // Only the metadata text: the objects' names are in it.
    bool inMetadata = false;
    for (const Line& l : Lines(Run(*panel, {"Товары", false, true, false, false, true}).at(0))) inMetadata |= l.path == "Метаданные";
    EXPECT_TRUE(inMetadata);
    // This folder and below: from Документы, only the document's texts.
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Документы"), 1);
    for (const Line& l : Lines(Run(*panel, {"сумма", false, false, false, true, true, true}).at(0))) {
        EXPECT_EQ(l.path.rfind("Документы/Приход/", 0), 0u) << l.path;
    }
    // The next dialog starts from what the last one asked.
    host_->Dialogs.clear();
    Run(*panel, {"итог", true, true, true, false, false, true});
    host_->DialogAnswers.push_back({});  // Esc
    EXPECT_EQ(panel->PressKey(kKeyF7, PKF_SHIFT, 0), 1);
    ASSERT_EQ(host_->Dialogs.size(), 2u);
    const auto& again = host_->Dialogs[1].items;
    EXPECT_EQ(host::OemToUtf8(again[kFindPatternEdit].Data), "итог");
    EXPECT_EQ(again[kFindRegexBox].Selected, 1);
    EXPECT_EQ(again[kFindCaseBox].Selected, 1);
    EXPECT_EQ(again[kFindWordsBox].Selected, 1);
    EXPECT_EQ(again[kFindLayoutsBox].Selected, 0);
    EXPECT_EQ(again[kFindMetadataBox].Selected, 0);
    EXPECT_EQ(again[kFindHereButton].Selected, 1);
}

TEST_F(Find, APatternThatIsNoExpressionIsNamedAndSearchesNothing) {
    auto panel = OpenPanel(WriteFixture(Fixture()));
    ASSERT_TRUE(panel);
    host_->Messages.clear();
    EXPECT_TRUE(Run(*panel, {"(Сумма", true}).empty());
    ASSERT_EQ(host_->Messages.size(), 1u);
    EXPECT_EQ(host_->Messages[0].flags, FMSG_WARNING);
    EXPECT_EQ(host_->Messages[0].items.at(1), "This is no valid regular expression:");
    EXPECT_EQ(host::OemToUtf8(host_->Messages[0].items.at(2)), "(Сумма");
    // The same characters as plain text are found as they stand.
    EXPECT_TRUE(Run(*panel, {"Сумма +", false}).size() == 1u);
}

TEST_F(Find, EscStopsTheSearchBetweenTextsAndTheResultsSaySo) {
    bench::FileParams params;
    params.objects = 500;
    params.timedTextBytes = 64u << 10;
    params.editTextBytes = 256u << 10;
    std::string error;
    const std::string file = bench::EnsureFile(testing_support::TestBinDir() + "\\findcache-esc", params, error);
    ASSERT_FALSE(file.empty()) << error;
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    const Ask everyLine{"."};  // a regular expression every text with a line matches
    Ask ask = everyLine;
    ask.regex = true;
    const auto whole = Run(*panel, ask);
    ASSERT_EQ(whole.size(), 1u);
    const size_t all = Lines(whole[0]).size();
    host_->ProgressBoxes = 0;
    host_->Messages.clear();
    host_->EscAfterProgressBoxes = 2;  // during the second box: a few hundred texts in
    const auto stopped = Run(*panel, ask);
    host_->EscAfterProgressBoxes = -1;
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_LT(Lines(stopped[0]).size(), all);
    EXPECT_GT(Lines(stopped[0]).size(), 0u);
    EXPECT_NE(stopped[0].title.find("(stopped)"), std::string::npos) << stopped[0].title;
    EXPECT_EQ(whole[0].title.find("(stopped)"), std::string::npos);
    // The progress: boxes without buttons telling texts done of all; none after Esc.
    ASSERT_EQ(host_->ProgressBoxes, 2);
    ASSERT_GE(host_->Messages.size(), 2u);
    EXPECT_EQ(host_->Messages[0].buttons, 0);
    EXPECT_EQ(host_->Messages[0].items.at(0), "Find in the MD file");
    EXPECT_EQ(host_->Messages[0].items.at(1).rfind("Searching the texts: 0 of ", 0), 0u) << host_->Messages[0].items.at(1);
}

TEST_F(Find, EnterOnAResultEditsTheTextAtTheMatchAndItsSaveStoresItAsF4Does) {
    const std::string fileName = WriteFixture(Fixture());
    auto panel = OpenPanel(fileName);
    ASSERT_TRUE(panel);
    // The user adds a line at the top of the text and saves.
    host_->EditorAction = [](std::string& bytes) { bytes = host::Ansi("// Сумма сверху\r\n") + bytes; };
    // The menu's third line: the document module's (after the form module's line and a separator).
    const auto menus = Run(*panel, {"Сумма", false, true, false, false, false}, {2});
    host_->EditorAction = nullptr;
    ASSERT_EQ(menus.size(), 2u) << "the results again after the edit";
    // The second line is the document module's "\tИтог = Сумма + 1;": line 2, column 8.
    const std::vector<Line> before = Lines(menus[0]);
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(before[1].path, "Документы/Приход/Модуль документа");
    ASSERT_EQ(host_->Editors.size(), 1u);
    const host::EditorCall& editor = host_->Editors[0];
    EXPECT_EQ(editor.startLine, 2);
    EXPECT_EQ(editor.startChar, 9);
    EXPECT_EQ(editor.bytes, host::Ansi("Процедура Провести()\r\n\tИтог = Сумма + 1;\r\nКонецПроцедуры\r\n"));
    EXPECT_FALSE(host::FileExists(editor.file)) << "the edited file goes once it is stored";
    // The results show the text as changed: its lines matched afresh, the others as they were.
    const std::vector<Line> after = Lines(menus[1]);
    std::vector<Line> changed;
    for (const Line& l : after) {
        if (l.changed) changed.push_back(l);
    }
    ASSERT_EQ(changed.size(), 2u) << testing::PrintToString([&] {
        std::vector<std::string> t;
        for (const FarMenuItem& i : menus[1].items) t.push_back(host::OemToUtf8(i.Text));
        return t;
    }());
    EXPECT_EQ(changed[0].path, "Документы/Приход/Модуль документа");
    EXPECT_EQ(changed[0].number, 1u);
    EXPECT_EQ(changed[1].number, 3u);
    EXPECT_EQ(host_->MenuAnswers.size(), 0u);
    EXPECT_EQ(menus[1].items[2].Selected, 1) << "the cursor stays on the line chosen";
    // Stored in the MD file as F4 stores it: the next F4 has the edited text.
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Документы"), 1);
    ASSERT_EQ(panel->Enter(host::Oem("Приход")), 1);
    const host::Item* module = panel->Find(host::Oem("Модуль документа"));
    ASSERT_TRUE(module);
    host::Panel::EditResult f4 = panel->BeginEdit(*module);
    ASSERT_EQ(f4.getResult, 1);
    std::string stored;
    ASSERT_TRUE(host::ReadWholeFile(f4.file, stored));
    EXPECT_EQ(stored, host::Ansi("// Сумма сверху\r\nПроцедура Провести()\r\n\tИтог = Сумма + 1;\r\nКонецПроцедуры\r\n"));
}

TEST_F(Find, AnEditOfALayoutIsRefusedAndTheEditedFileKept) {
    auto panel = OpenPanel(WriteFixture(Fixture()));
    ASSERT_TRUE(panel);
    host_->EditorAction = [](std::string& bytes) { bytes += host::Ansi("// изменено\r\n"); };
    host_->Messages.clear();
    // The layout of the document's form is the only text with "ПолеМакета".
    const auto menus = Run(*panel, {"ПолеМакета", false, true, false, true, false}, {0});
    host_->EditorAction = nullptr;
    ASSERT_EQ(menus.size(), 2u);
    ASSERT_EQ(host_->Editors.size(), 1u);
    EXPECT_TRUE(host::FileExists(host_->Editors[0].file)) << "the user's edit is kept";
    bool kept = false;
    for (const host::MessageCall& m : host_->Messages) {
        kept |= m.items.size() > 2 && m.items[1] == "The edited text is kept in" && m.items[2] == host_->Editors[0].file;
    }
    EXPECT_TRUE(kept);
    for (const Line& l : Lines(menus[1])) EXPECT_FALSE(l.changed);
}

TEST_F(Find, ThePluginMenuFindsInTheActivePanelOfThePlugin) {
    // No panel of the plugin: a note says to open one.
    host_->Messages.clear();
    EXPECT_EQ(host_->PluginMenu(0), nullptr);
    ASSERT_EQ(host_->Messages.size(), 1u);
    EXPECT_EQ(host_->Messages[0].items.at(1), "Open an MD file in the active panel first.");
    auto panel = OpenPanel(WriteFixture(Fixture()));
    ASSERT_TRUE(panel);
    host_->Menus.clear();
    host_->DialogAnswers.push_back(Answer({"Сумма", false, true, false, false, false}));
    EXPECT_EQ(host_->PluginMenu(0), nullptr) << "no panel of its own";
    ASSERT_EQ(host_->Menus.size(), 1u);
    EXPECT_EQ(Lines(host_->Menus[0]).size(), 3u);
}

}  // namespace
