// External reports and processings (.ert files) open as MD files do: the root shows the module
// and its layout, which extract exactly; a save goes into the module alone. The fixture and the
// real files alike.
#include <string>
#include <vector>

#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/archive/PanelTree.h"
#include "tests/reliability/IndependentReader.h"
#include "tests/support/MetadataTextBytes.h"

namespace {

using testing_support::AfterLengthPrefix;
using testing_support::MdPanelTest;
using testing_support::NamesOf;
using testing_support::Utf8;

const char kModuleName[] = "Модуль формы";
const char kLayoutName[] = "Модуль формы (диалог)";

host::ErtConfig ReportFixture() {
    host::ErtConfig c;
    c.module = "Процедура Сформировать()\r\n\tСообщить(\"отчет\");\r\nКонецПроцедуры\r\n";
    c.layout = "{\"Dialogs\",\r\n{\"Controls\",\r\n{\"Сформировать\",\"BUTTON\",\"#Сформировать()\"}}}";
    return c;
}

const char* const kReports[] = {"fixture", "ert-1.ert", "ert-2.ert", "ert-3.ert"};

class ExternalReport : public MdPanelTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MdPanelTest::SetUp();
        file_ = scratch_.File("REPORT.ERT");
        const std::string which = GetParam();
        if (which == "fixture") {
            ASSERT_TRUE(host::WriteErtFile(ReportFixture(), file_));
        } else {
            const std::string original = testing_support::RealMdFile(which);
            if (original.empty()) GTEST_SKIP() << "the real files are not on this machine";
            ASSERT_TRUE(CopyFileA(original.c_str(), file_.c_str(), FALSE));
            SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        ASSERT_TRUE(reliability::ReadAllStreams(file_, scratch_.File("before.snap"), before_));
        panel_ = OpenPanel(file_);
        ASSERT_TRUE(panel_);
        ASSERT_EQ(panel_->List(), 1);
    }

    std::string file_;
    reliability::StreamMap before_;
    std::unique_ptr<host::Panel> panel_;
};

TEST_P(ExternalReport, RootShowsTheModuleAndItsLayoutWhichExtractExactly) {
    EXPECT_EQ(NamesOf(*panel_), (std::vector<std::string>{kModuleName, kLayoutName}));
    std::string module;
    ASSERT_TRUE(reliability::InflateWhole(before_.at("MD Programm text"), module));
    const std::string layout = AfterLengthPrefix(before_.at("Dialog Stream"));
    EXPECT_EQ(layout.compare(0, 10, "{\"Dialogs\""), 0) << "the layout's text starts after its prefix";
    const struct {
        const char* name;
        const std::string& text;
        const char* stream;
    } texts[] = {{kModuleName, module, "MD Programm text"}, {kLayoutName, layout, "Dialog Stream"}};
    for (const auto& t : texts) {
        const host::Item* item = testing_support::ItemNamed(*panel_, t.name);
        ASSERT_NE(item, nullptr) << t.name;
        EXPECT_EQ(item->Size(), t.text.size()) << t.name;
        EXPECT_EQ(item->PackedSize(), before_.at(t.stream).size()) << t.name;
        for (int mode : {host::kViewMode, host::kQuickViewMode, host::kFindFileMode, host::kEditMode}) {
            host::Panel::EditResult got = panel_->Extract(*item, mode);
            EXPECT_EQ(got.getResult, 1) << t.name << " mode " << mode;
            // The text alone under its name: the envelope, named as the module's stream, is gone.
            EXPECT_EQ(host::FilesIn(got.folder), std::vector<std::string>{item->name}) << t.name;
            std::string bytes;
            EXPECT_TRUE(host::ReadWholeFile(got.file, bytes)) << t.name;
            EXPECT_TRUE(bytes == t.text) << t.name << " mode " << mode;
            host::RemoveTree(got.folder);
        }
    }
    EXPECT_EQ(Warnings(), 0u);
}

TEST_P(ExternalReport, ASaveOfTheModuleStoresIntoItAloneAndTheLayoutTakesNone) {
    const host::Item* item = testing_support::ItemNamed(*panel_, kModuleName);
    ASSERT_NE(item, nullptr);
    host::Panel::EditResult edit = panel_->BeginEdit(*item);
    ASSERT_EQ(edit.getResult, 1);
    std::string text;
    ASSERT_TRUE(host::ReadWholeFile(edit.file, text));
    text += "// проверка сохранения\r\n";
    ASSERT_TRUE(host::WriteWholeFile(edit.file, text));
    ASSERT_EQ(panel_->EndEdit(edit), 1);
    EXPECT_EQ(Warnings(), 0u);

    reliability::StreamMap after;
    ASSERT_TRUE(reliability::ReadAllStreams(file_, scratch_.File("after.snap"), after));
    EXPECT_EQ(reliability::ChangedStreams(before_, after), std::vector<std::string>{"MD Programm text"});
    std::string stored;
    ASSERT_TRUE(reliability::InflateWhole(after.at("MD Programm text"), stored));
    EXPECT_TRUE(stored == text);

    // The layout: extracted read-only for the editor, and a save of it is refused.
    ASSERT_EQ(panel_->List(), 1);
    const host::Item* layout = testing_support::ItemNamed(*panel_, kLayoutName);
    ASSERT_NE(layout, nullptr);
    host::Panel::EditResult layoutEdit = panel_->BeginEdit(*layout);
    ASSERT_EQ(layoutEdit.getResult, 1);
    EXPECT_NE(GetFileAttributesA(layoutEdit.file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(layoutEdit.file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(host::WriteWholeFile(layoutEdit.file, "{\"Dialogs\"}"));
    EXPECT_EQ(panel_->EndEdit(layoutEdit), 0);
    ASSERT_EQ(Warnings(), 1u);
    host::RemoveTree(layoutEdit.folder);
    reliability::StreamMap afterRefusal;
    ASSERT_TRUE(reliability::ReadAllStreams(file_, scratch_.File("refused.snap"), afterRefusal));
    EXPECT_TRUE(reliability::ChangedStreams(after, afterRefusal).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ExternalReport, ::testing::ValuesIn(kReports), archive_testing::FileLabel);

class ExternalReportName : public MdPanelTest {};

// The name test takes ".ert" in any case; a compound file of that name holding neither the
// metadata storage nor a module at its root is left to the host, as any other compound file.
TEST_F(ExternalReportName, ErtInAnyCaseOpensAndACompoundFileWithoutTextsDoesNot) {
    for (const char* name : {"a.ert", "B.ERT", "c.Ert"}) {
        const std::string path = scratch_.File(name);
        ASSERT_TRUE(host::WriteErtFile(ReportFixture(), path));
        auto panel = host_->OpenFile(path);
        EXPECT_TRUE(panel) << name;
        if (panel) panel->Close();
    }
    host::ErtConfig noModule = ReportFixture();
    noModule.hasModule = false;
    const std::string bare = scratch_.File("bare.ert");
    ASSERT_TRUE(host::WriteErtFile(noModule, bare));
    EXPECT_FALSE(host_->OpenFile(bare));
    // Not an external report's name: the extension test refuses it before its contents count.
    const std::string other = scratch_.File("report.ertx");
    ASSERT_TRUE(host::WriteErtFile(ReportFixture(), other));
    EXPECT_FALSE(host_->OpenFile(other));
    EXPECT_EQ(Warnings(), 0u);
}

// An MD file with a module at its root as well: the module is among the other texts, under the
// name the envelope is written under; the envelope must neither replace it nor be taken for it.
TEST_F(ExternalReportName, AnMdFilesRootModuleExtractsBesideTheEnvelopesName) {
    host::MdConfig c;
    c.globalModule = "// глобальный\r\n";
    const std::string module = "Процедура Корневая()\r\nКонецПроцедуры\r\n";
    c.extraStreams = {{"MD Programm text", host::StoredText(module)}};
    auto panel = OpenPanel(WriteFixture(c));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Другие тексты"), 1);
    const host::Item* item = testing_support::ItemNamed(*panel, "MD Programm text");
    ASSERT_NE(item, nullptr);
    for (int mode : {host::kViewMode, host::kEditMode}) {
        host::Panel::EditResult got = panel->Extract(*item, mode);
        EXPECT_EQ(got.getResult, 1) << mode;
        EXPECT_EQ(host::FilesIn(got.folder), std::vector<std::string>{"MD Programm text"}) << mode;
        std::string bytes;
        EXPECT_TRUE(host::ReadWholeFile(got.file, bytes));
        EXPECT_TRUE(bytes == host::Ansi(module)) << mode;
        host::RemoveTree(got.folder);
    }
    EXPECT_EQ(Warnings(), 0u);
}

// A layout whose prefix is damaged shows the stream's bytes after the prefix, never more.
struct DamagedLayout {
    const char* what;
    std::string stream;
    std::string text;
};

TEST_F(ExternalReportName, ADamagedLayoutPrefixShowsTheBytesAfterIt) {
    const std::string body = "{\"Dialogs\",\"Сломано\"}";
    const std::string ansi = host::Ansi(body);
    const DamagedLayout cases[] = {
        {"a 16-bit length beyond the stream", std::string("\xFF\x00\x10", 3) + ansi, ansi},
        {"a one-byte length beyond the stream", std::string(1, static_cast<char>(ansi.size() + 40)) + ansi, ansi},
        {"a 32-bit length beyond the stream", std::string("\xFF\xFF\xFF\x00\x00\x00\x01", 7) + ansi, ansi},
        {"cut inside its prefix", std::string("\xFF\xFF", 2), ""},
        {"bytes after the text it tells", std::string(1, static_cast<char>(ansi.size())) + ansi + "хвост", ansi},
        {"empty", "", ""},
    };
    int n = 0;
    for (const DamagedLayout& c : cases) {
        host::ErtConfig config = ReportFixture();
        config.layoutStream = c.stream;
        const std::string path = scratch_.File("damaged" + std::to_string(++n) + ".ert");
        ASSERT_TRUE(host::WriteErtFile(config, path));
        auto panel = OpenPanel(path);
        ASSERT_TRUE(panel) << c.what;
        ASSERT_EQ(panel->List(), 1) << c.what;
        const host::Item* item = testing_support::ItemNamed(*panel, kLayoutName);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->Size(), c.text.size()) << c.what;
        EXPECT_EQ(item->PackedSize(), c.stream.size()) << c.what;
        host::Panel::EditResult got = panel->View(*item);
        EXPECT_EQ(got.getResult, 1) << c.what;
        std::string bytes;
        EXPECT_TRUE(host::ReadWholeFile(got.file, bytes)) << c.what;
        EXPECT_TRUE(bytes == c.text) << c.what;
        host::RemoveTree(got.folder);
        panel->Close();
    }
    EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
