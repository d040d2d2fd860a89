// Whole walks through a panel: every folder lists without a warning, every file item stands
// for its stream with that stream's size, the file is not changed by looking at it, and
// walking again and again holds no more handles than walking once.
#include <algorithm>

#include <windows.h>

#include "tests/support/MdPanelTest.h"
#include "tests/support/PanelWalk.h"

namespace {

using host::MdConfig;
using host::MdObject;
using testing_support::MdPanelTest;
using testing_support::WalkPanel;
using testing_support::WalkResult;

std::string Problems(const WalkResult& r) {
    std::string all;
    for (const auto& p : r.problems) all += "\n  " + p;
    return all;
}

std::string NotReachedOnce(const WalkResult& r) {
    std::string all;
    for (const auto& p : testing_support::TextsNotReachedOnce(r)) all += "\n  " + p;
    return all;
}

MdObject Named(uint32_t id, const std::string& name, const std::string& text) {
    MdObject o;
    o.id = id;
    o.names[0] = name;
    o.workbook = "// " + text;
    o.groupForm = "// группа " + text;
    o.module = "// модуль " + text;
    o.description = "Описание: " + text;
    return o;
}

// One object of every category, two of some, with every text they can have.
MdConfig EveryKind() {
    MdConfig c;
    c.globalModule = "Перем Глоб;\r\n";
    c.description = "Конфигурация для проверки";
    MdObject catalog = Named(12, "Номенклатура", "справочник");
    catalog.forms = {{13, "ФормаСписка", std::string("// список")}};
    c.catalogs = {catalog, Named(14, "Склады", "склады")};
    c.documents = {Named(27, "Приход", "приход"), Named(36, "Расход", "расход")};
    MdObject journal = Named(28, "Сводка", "журнал");
    journal.forms = {{29, "ФормаЖурнала", std::string("// журнал")}};
    c.journals = {journal};
    c.reports = {Named(33, "Остатки", "отчет")};
    c.processings = {Named(34, "Перепроведение", "обработка")};
    MdObject chart = Named(57, "Основной", "план");
    chart.forms = {{58, "ФормаСписка", std::string("// счета")}};
    c.accountCharts = {chart};
    MdObject calcJournal = Named(45, "Зарплата", "расчеты");
    calcJournal.forms = {{46, "ФормаЖурнала", std::string("// расчеты")}};
    c.calcJournals = {calcJournal};
    c.calcKinds = {Named(54, "Оклад", "оклад")};
    return c;
}

class Walk : public MdPanelTest {};

TEST_F(Walk, FixtureOfEveryKindWalksCleanAndStaysAsItWas) {
    const std::string file = WriteFixture(EveryKind());
    const std::string reference = scratch_.File("REFERENCE.MD");
    ASSERT_TRUE(CopyFileA(file.c_str(), reference.c_str(), FALSE));
    std::string before;
    ASSERT_TRUE(host::ReadWholeFile(file, before));

    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    WalkResult r = WalkPanel(*host_, *panel, reference);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    // Root, 8 categories, 10 objects. Texts: the root's 2 and the metadata text; catalogs 4 and
    // 3 (one list form); documents 3 each; journal, report, processing 2 each; chart 3; calc
    // journal and kind 2. Each form text has its layout beside it: 3 and 2 in the catalogs, 1 in
    // each document, the journal, the report and the processing, 2 in the chart, 1 in the calc
    // journal.
    EXPECT_EQ(r.folders, 1 + 8 + 10);
    EXPECT_EQ(r.files, 3 + (4 + 3) + (3 + 3) + 2 + 2 + 2 + 3 + 2 + 2 + (3 + 2 + 1 + 1 + 1 + 1 + 1 + 2 + 1));
    EXPECT_TRUE(NotReachedOnce(r).empty()) << NotReachedOnce(r);
    EXPECT_EQ(Warnings(), 0u);
    panel->Close();

    std::string after;
    ASSERT_TRUE(host::ReadWholeFile(file, after));
    EXPECT_TRUE(before == after) << "the walk changed the file";
}

TEST_F(Walk, WalkingAgainHoldsNoMoreHandles) {
    const std::string file = WriteFixture(EveryKind());
    const std::string reference = scratch_.File("REFERENCE.MD");
    ASSERT_TRUE(CopyFileA(file.c_str(), reference.c_str(), FALSE));
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(WalkPanel(*host_, *panel, reference).problems.empty());
    DWORD afterOne = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &afterOne));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WalkPanel(*host_, *panel, reference).problems.empty());
    DWORD afterFive = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &afterFive));
    EXPECT_LE(afterFive, afterOne);
}

TEST_F(Walk, ExternalReportFixtureWalksCleanReachingItsModuleAndLayoutOnce) {
    host::ErtConfig report;
    report.module = "Процедура Сформировать()\r\nКонецПроцедуры\r\n";
    const std::string file = scratch_.File("REPORT.ERT");
    ASSERT_TRUE(host::WriteErtFile(report, file));
    const std::string reference = scratch_.File("REFERENCE.ERT");
    ASSERT_TRUE(CopyFileA(file.c_str(), reference.c_str(), FALSE));
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    WalkResult r = WalkPanel(*host_, *panel, reference);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_EQ(r.folders, 1);
    EXPECT_EQ(r.files, 2);
    std::vector<std::string> streams = r.textStreams;
    std::sort(streams.begin(), streams.end());
    EXPECT_EQ(streams, (std::vector<std::string>{"Dialog Stream", "MD Programm text"}));
    EXPECT_TRUE(NotReachedOnce(r).empty()) << NotReachedOnce(r);
    EXPECT_EQ(Warnings(), 0u);
}

struct RealSample {
    const char* name;
    size_t texts;    // its "MD Programm text" streams, as the README counts them
    size_t layouts;  // its "Dialog Stream" streams
    bool report;     // an external report: its root alone, and no metadata text shown
};

void PrintTo(const RealSample& s, std::ostream* os) { *os << s.name; }

class RealFile : public MdPanelTest, public ::testing::WithParamInterface<RealSample> {};

// Every text stream, layout and the metadata text of the file (enumerated by a reading of its
// own) is reached exactly once, and extracts as its text.
TEST_P(RealFile, WalksCleanReachesEveryTextOnceAndStaysAsItWas) {
    const std::string original = testing_support::RealMdFile(GetParam().name);
    if (original.empty()) GTEST_SKIP() << "the real MD files are not on this machine";
    // Worked on as copies: the originals are read-only, and stay untouched.
    const std::string file = scratch_.File(GetParam().report ? "REAL.ERT" : "REAL.MD");
    const std::string reference = scratch_.File("REFERENCE.MD");
    ASSERT_TRUE(CopyFileA(original.c_str(), file.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(original.c_str(), reference.c_str(), FALSE));
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(reference.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string before;
    ASSERT_TRUE(host::ReadWholeFile(file, before));

    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    WalkResult r = WalkPanel(*host_, *panel, reference);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_GT(r.folders, GetParam().report ? 0 : 8);
    EXPECT_EQ(r.textStreams.size(), GetParam().texts + GetParam().layouts + (GetParam().report ? 0 : 1));
    EXPECT_EQ(static_cast<size_t>(r.files), r.textStreams.size());
    EXPECT_TRUE(NotReachedOnce(r).empty()) << NotReachedOnce(r);
    RecordProperty("folders", r.folders);
    RecordProperty("files", r.files);
    std::cout << GetParam().name << ": " << r.folders << " folders, " << r.files << " files, "
              << r.streamsSeen.size() << " of " << r.textStreams.size() << " texts reached\n";
    for (const auto& s : r.streamsSeen) std::cout << "  " << s << "\n";
    panel->Close();

    std::string after;
    ASSERT_TRUE(host::ReadWholeFile(file, after));
    EXPECT_TRUE(before == after) << "the walk changed the file";
}

INSTANTIATE_TEST_SUITE_P(Samples, RealFile,
                         ::testing::Values(RealSample{"real-1.md", 21, 18, false}, RealSample{"real-2.md", 27, 21, false},
                                           RealSample{"real-3.md", 8, 5, false}, RealSample{"ert-1.ert", 1, 1, true},
                                           RealSample{"ert-2.ert", 1, 1, true}, RealSample{"ert-3.ert", 1, 1, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             n = n.substr(0, n.find('.'));
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

}  // namespace
