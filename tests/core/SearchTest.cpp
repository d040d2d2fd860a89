// The core's search over a whole file: every text the panel shows is searched in panel order with
// the bytes a read of it gives, a text shown in two folders in each of them, and the matches are
// the text's own lines.
#include <map>
#include <string>
#include <vector>

#include "core/Reading.h"
#include "core/Search.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using core::Result;

// Two account charts: the list forms of the first group are shown under each chart.
host::MdConfig Config() {
    host::MdConfig c;
    c.globalModule = "Перем Сумма;\r\n";
    host::MdObject chart;
    chart.id = 57;
    chart.names[0] = "Основной";
    chart.workbook = "// форма счета\r\n";
    chart.forms = {{8, "ФормаСписка", std::string("// список\r\nСумма = 0;\r\n")}};
    host::MdObject other = chart;
    other.id = 58;
    other.names[0] = "Валютный";
    other.workbook = "// СУММА в валюте\r\n";
    other.forms.clear();
    c.accountCharts = {chart, other};
    host::MdObject doc;
    doc.id = 201;
    doc.names[0] = "Счет";
    doc.workbook = "// форма\r\n";
    doc.module = "Процедура ОбработкаПроведения()\r\n\tсумма = 1;\r\nКонецПроцедуры\r\n";
    c.documents = {doc};
    return c;
}

struct Shown {
    std::string path;
    std::string bytes;
    std::vector<core::LineMatch> matches;
};

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& name : path) out += (out.empty() ? "" : "\\") + name;
    return out;
}

class Recorder : public core::SearchEvents {
public:
    void Searched(const core::SearchedText& text, const std::string& bytes, std::vector<core::LineMatch>& matches) override {
        shown.push_back({Joined(text.path), bytes, matches});
    }
    void NotRead(const core::SearchedText& text, Result) override { failed.push_back(Joined(text.path)); }
    void NotListed(const std::vector<std::string>& folder, Result) override { failed.push_back(Joined(folder)); }
    std::vector<Shown> shown;
    std::vector<std::string> failed;
};

// The panel's texts by List and Read, folder by folder, as the reference.
void Walk(core::Reading& reading, const core::Place& place, std::vector<std::string>& path, std::vector<Shown>& out,
          std::map<std::wstring, int>& streams) {
    std::vector<core::Item> items;
    ASSERT_EQ(reading.List(place, items), Result::Ok) << Joined(path);
    for (const core::Item& item : items) {
        path.push_back(item.name);
        if (item.IsFolder()) {
            Walk(reading, item.leadsTo, path, out, streams);
        } else if (!core::IsMetadataText(item)) {
            Shown s{Joined(path), {}, {}};
            EXPECT_EQ(reading.Read(item, s.bytes), Result::Ok) << s.path;
            out.push_back(std::move(s));
            std::wstring key;
            for (const std::wstring& name : item.element) key += name + L"\\";
            ++streams[key];
        }
        path.pop_back();
    }
}

class CoreSearch : public testing_support::PluginTest {
protected:
    core::PluginSettings Settings() const { return core::ReadPluginSettings(core::SettingsKeyName(rootKey_.c_str())); }
};

TEST_F(CoreSearch, EveryTextThePanelShowsIsSearchedWithItsOwnBytesWhereverItIsShown) {
    const std::string file = scratch_.File("BOOK.MD");
    ASSERT_TRUE(host::WriteMdFile(Config(), file));
    core::PatternOptions how;
    how.regex = false;
    how.ignoreCase = true;
    const core::Pattern pattern(L"сумма", how);

    core::Reading reference;
    ASSERT_EQ(reference.Open(host::FullPath(file), Settings()), Result::Ok);
    std::vector<Shown> expected;
    std::map<std::wstring, int> streams;
    std::vector<std::string> top;
    Walk(reference, core::Place{}, top, expected, streams);
    int twice = 0;
    for (const auto& [stream, showings] : streams) twice += showings > 1 ? 1 : 0;
    ASSERT_GE(twice, 1) << "the fixture shows no text in two folders";

    for (bool firstOnly : {false, true}) {
        core::Reading reading;
        ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
        core::SearchScope scope;
        scope.metadata = false;
        scope.firstMatchOnly = firstOnly;
        Recorder recorder;
        core::SearchSummary summary;
        ASSERT_EQ(core::Search(reading, scope, pattern, recorder, summary), Result::Ok);
        EXPECT_TRUE(recorder.failed.empty());
        ASSERT_EQ(recorder.shown.size(), expected.size());
        EXPECT_EQ(summary.texts, expected.size());
        size_t matched = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Shown& got = recorder.shown[i];
            EXPECT_EQ(got.path, expected[i].path);
            EXPECT_EQ(got.bytes, expected[i].bytes) << expected[i].path;
            std::vector<core::LineMatch> lines;
            core::MatchLines(pattern, expected[i].bytes, firstOnly, lines);
            ASSERT_EQ(got.matches.size(), lines.size()) << expected[i].path;
            for (size_t m = 0; m < lines.size(); ++m) {
                EXPECT_EQ(got.matches[m].line, lines[m].line) << expected[i].path;
                EXPECT_EQ(got.matches[m].text, lines[m].text) << expected[i].path;
            }
            matched += lines.empty() ? 0 : 1;
        }
        EXPECT_EQ(summary.matchedTexts, matched);
        // The global module, both showings of the list form, the second chart's form, the document's module.
        EXPECT_EQ(matched, 5u);
        EXPECT_EQ(reading.Confirm(), Result::Ok);
    }
}

}  // namespace
