// Our host's driver of the current interface, end to end against the test plugin: loading and
// what the plugin tells of itself, the file test and the opening, listings, moves, fetching and
// storing a text, Enter into the viewer, the configuration through the settings service, and
// the closing order.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/UnicodeHost.h"
#include "host/WideText.h"
#include "tests/support/TestSupport.h"

namespace {

using host::UnicodeHost;
using host::UnicodePanel;
using testing_support::ScratchFolder;

constexpr GUID kPluginGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x31}};
constexpr GUID kMenuGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x32}};
constexpr GUID kConfigGuid = {0x5C1D7F2A, 0x8B3E, 0x4F60, {0x9A, 0x14, 0x2E, 0x7D, 0x6C, 0x0B, 0x9F, 0x33}};

const std::string kFolder = "Папка";
const std::string kText = "Текст.txt";
const std::string kFirstText = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2\r\n";  // 1251

class UnicodeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = scratch_.File("calls.log");
        SetEnvironmentVariableA("WPLUGIN_LOG", log_.c_str());
        offered_ = scratch_.File("offered.wt");
        ASSERT_TRUE(host::WriteWholeFile(offered_, "WTEST and then anything"));
        host_ = Make("English");
        ASSERT_TRUE(host_->Loaded()) << host_->Error();
    }
    void TearDown() override {
        host_.reset();
        SetEnvironmentVariableA("WPLUGIN_LOG", nullptr);
    }

    std::unique_ptr<UnicodeHost> Make(const std::string& language, const std::string& folder = "WPlugin") {
        UnicodeHost::Options o;
        o.pluginDir = host::JoinPath(testing_support::TestBinDir(), folder);
        o.dllName = folder + ".dll";
        o.language = language;
        o.settings = settings_;
        return std::make_unique<UnicodeHost>(o);
    }

    // The plugin's calls so far, one a line, in UTF-8; the log is emptied.
    std::vector<std::string> Calls() {
        std::string bytes;
        host::ReadWholeFile(log_, bytes);
        DeleteFileA(log_.c_str());
        return host::SplitLines(bytes);
    }

    template <typename T>
    T PluginCall(const char* name) {
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(host_->Module(), name)));
    }
    std::string PluginText() { return PluginCall<const char*(WINAPI*)()>("WPluginText")(); }
    int OpenPanels() { return PluginCall<int(WINAPI*)()>("WPluginOpenPanels")(); }
    long ItemArraysOut() { return PluginCall<long(WINAPI*)()>("WPluginItemArraysOut")(); }

    ScratchFolder scratch_;
    std::string log_, offered_;
    std::shared_ptr<host::UnicodeSettings> settings_ = std::make_shared<host::UnicodeSettings>();
    std::unique_ptr<UnicodeHost> host_;
};

TEST_F(UnicodeHostTest, LoadingAsksWhoThePluginIsThenStartsItAndReadsItsMenusInTheHostsLanguage) {
    const auto& f = host_->Facts();
    EXPECT_TRUE(IsEqualGUID(f.guid, kPluginGuid));
    EXPECT_EQ(f.title, "WPlugin");
    EXPECT_EQ(f.version.Major, 1u);
    EXPECT_EQ(f.version.Build, 3u);
    EXPECT_EQ(f.minFarVersion.Major, 3u);
    ASSERT_EQ(f.pluginMenu.size(), 1u);
    EXPECT_TRUE(IsEqualGUID(f.pluginMenu[0].guid, kMenuGuid));
    EXPECT_EQ(f.pluginMenu[0].text, "WPlugin panel");
    ASSERT_EQ(f.configMenu.size(), 1u);
    EXPECT_TRUE(IsEqualGUID(f.configMenu[0].guid, kConfigGuid));
    EXPECT_EQ(f.commandPrefix, "wtest");
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    // Each record handed over at its full size for the bitness.
    EXPECT_EQ(calls[0], "GetGlobalInfoW " + std::to_string(sizeof(unicode::GlobalInfo)));
    EXPECT_EQ(calls[1], "SetStartupInfoW " + std::to_string(sizeof(unicode::PluginStartupInfo)) + " " +
                            std::to_string(sizeof(unicode::FarStandardFunctions)));
    EXPECT_EQ(calls[2], "GetPluginInfoW " + std::to_string(sizeof(unicode::PluginInfo)));
    EXPECT_TRUE(host_->Problems.empty());

    host_.reset();
    auto russian = Make("Russian");
    ASSERT_TRUE(russian->Loaded());
    EXPECT_EQ(russian->Facts().pluginMenu.at(0).text, "Панель WPlugin");
    EXPECT_EQ(russian->Facts().configMenu.at(0).text, "Настройки WPlugin");
}

TEST_F(UnicodeHostTest, ADllWithoutTheCurrentInterfaceIsNoPluginOfIt) {
    host_.reset();
    UnicodeHost::Options o;
    o.pluginDir = testing_support::DistDir();  // the ANSI build
    UnicodeHost ansi(o);
    EXPECT_FALSE(ansi.Loaded());
    EXPECT_NE(ansi.Error().find("not a plugin of the current interface"), std::string::npos) << ansi.Error();
}

// The host closes the analysis of the plugin it opens never: that plugin's OpenW takes it over.
TEST_F(UnicodeHostTest, AFileOpensThroughAnalyseThenOpenFromTheAnalysisWhichTheOpeningTakesOver) {
    Calls();
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The whole of a small file, its full name in UTF-16, no operation mode.
    EXPECT_EQ(calls[0], "AnalyseW " + offered_ + " 23 0");
    EXPECT_EQ(calls[1], "OpenW 9");
    // The new panel is described before it is listed, in a record of the full size.
    EXPECT_EQ(calls[2], "GetOpenPanelInfoW " + std::to_string(sizeof(unicode::OpenPanelInfo)));
    EXPECT_EQ(panel->HostFile(), offered_);
    EXPECT_EQ(OpenPanels(), 1);

    // Another plugin chosen for the file: this one's analysis is closed, and it opens nothing.
    EXPECT_FALSE(host_->OpenFileWithAnother(offered_));
    calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "AnalyseW " + offered_ + " 23 0");
    EXPECT_EQ(calls[1], "CloseAnalyseW 1");

    // A file the plugin does not take opens nothing and calls OpenW never.
    std::string other = scratch_.File("other.wt");
    ASSERT_TRUE(host::WriteWholeFile(other, "not this one"));
    EXPECT_FALSE(host_->OpenFile(other));
    calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("AnalyseW ", 0), 0u);
}

TEST_F(UnicodeHostTest, ThePluginsMenuOpensByTheItemsGuidAndThePluginsOwnMenuChoosesWhere) {
    struct Case {
        const char* what;
        std::deque<int> answers;
        bool opens;
        const char* curDir;
    };
    const Case cases[] = {
        {"Esc in the plugin's menu opens nothing", {}, false, ""},
        {"its first item: the top", {0}, true, ""},
        {"its second item: the folder", {1}, true, "Папка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_->Menus.clear();
        host_->MenuAnswers = c.answers;
        auto panel = host_->OpenFromMenu(kMenuGuid);
        EXPECT_EQ(static_cast<bool>(panel), c.opens);
        ASSERT_EQ(host_->Menus.size(), 1u);
        const auto& menu = host_->Menus[0];
        EXPECT_TRUE(IsEqualGUID(menu.id, kMenuGuid));
        EXPECT_EQ(menu.title, "WPlugin");
        EXPECT_EQ(menu.items, (std::vector<std::string>{"Panel at the top", kFolder}));
        EXPECT_EQ(menu.itemFlags.at(0), unicode::MIF_SELECTED);
        if (!panel) continue;
        EXPECT_EQ(panel->HostFile(), "");
        EXPECT_EQ(panel->CurDir(), c.curDir);
    }
    // The plugin asked the host's version first, and was answered the interface's.
    EXPECT_FALSE(host_->AdvCommands.empty());
    EXPECT_EQ(host_->AdvCommands.front(), unicode::ACTL_GETFARMANAGERVERSION);
    // Another item's GUID is not the plugin's menu item: nothing is asked.
    host_->Menus.clear();
    EXPECT_FALSE(host_->OpenFromMenu(kConfigGuid));
    EXPECT_TRUE(host_->Menus.empty());
    EXPECT_TRUE(host_->Problems.empty());
}

TEST_F(UnicodeHostTest, AnEditInTheHostsEditorIsTakenBackOnlyWhenTheEditorSaysItChanged) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    panel->List();
    std::wstring edited;
    host_->EditorHandler = [&](const std::wstring& file) -> intptr_t {
        edited = file;
        return unicode::EEC_NOT_MODIFIED;
    };
    Calls();
    EXPECT_EQ(panel->PressKey(VK_F4, LEFT_ALT_PRESSED, 2), 1);  // on the text: ".." and the folder before it
    ASSERT_EQ(host_->Editors.size(), 1u);
    EXPECT_EQ(host_->Editors[0].codePage, 1251u);
    EXPECT_EQ(host_->Editors[0].startLine, 1);
    EXPECT_EQ(host_->Editors[0].title, kText);
    EXPECT_EQ(host::Narrow(edited), host_->Editors[0].file);
    EXPECT_EQ(PluginText(), kFirstText);
    // The panel as the plugin asked for it: ".." and two items, the cursor on the text, its own.
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PanelInfo 3 2 1 1"), calls.end());

    const std::string changed = "\xC8\xE7\xEC\xE5\xED\xE5\xED\xEE\r\n";  // "Изменено" in 1251
    host_->EditorHandler = [&](const std::wstring& file) -> intptr_t {
        host::WriteWholeFile(host::NarrowTo(file, AreFileApisANSI() ? CP_ACP : CP_OEMCP), changed);
        return unicode::EEC_MODIFIED;
    };
    EXPECT_EQ(panel->PressKey(VK_F4, LEFT_ALT_PRESSED, 2), 1);
    EXPECT_EQ(PluginText(), changed);
    // On the folder the key is not the plugin's.
    EXPECT_EQ(panel->PressKey(VK_F4, LEFT_ALT_PRESSED, 1), 0);
    EXPECT_EQ(host_->Editors.size(), 2u);
}

TEST_F(UnicodeHostTest, AListingIsCopiedInUtf16WithItsSizesAndDataAndGivenBackAtOnce) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_EQ(ItemArraysOut(), 0);
    ASSERT_EQ(panel->Items().size(), 2u);
    const auto* folder = panel->Find(kFolder);
    const auto* text = panel->Find(kText);
    ASSERT_TRUE(folder && text);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_FALSE(text->IsFolder());
    EXPECT_EQ(text->Size(), kFirstText.size());
    EXPECT_EQ(text->PackedSize(), 7u);
    EXPECT_EQ(text->raw.LastWriteTime.dwHighDateTime, 0x01D9B2F0u);
    EXPECT_EQ(reinterpret_cast<intptr_t>(folder->UserData()), 0x51);
    EXPECT_EQ(text->Name(), kText);
}

TEST_F(UnicodeHostTest, EnterOnAFolderMovesWithTheItemsDataAndDotsLeadBackThenClose) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    panel->List();
    Calls();
    EXPECT_EQ(panel->Enter(kFolder), 1);
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetDirectoryW " + kFolder + " 0 81"), calls.end());
    EXPECT_EQ(panel->CurDir(), kFolder);
    EXPECT_EQ(panel->Title(), "WPlugin:" + kFolder);
    EXPECT_TRUE(panel->Items().empty());
    // A typed name that is no folder there leaves the panel where it is.
    EXPECT_EQ(panel->SetDirectory("Нет такой"), 0);
    EXPECT_EQ(panel->CurDir(), kFolder);
    Calls();
    EXPECT_TRUE(panel->Up());
    EXPECT_EQ(panel->CurDir(), "");
    EXPECT_EQ(panel->Items().size(), 2u);
    // Enter on ".." is a key the plugin is offered first, as on any item; ".." has no data.
    calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "ProcessPanelInputW Enter");
    EXPECT_EQ(calls[1], "SetDirectoryW .. 0 0");
    EXPECT_FALSE(panel->Up());  // at the top: the panel closes, with no move
    EXPECT_FALSE(panel->Open());
    EXPECT_EQ(OpenPanels(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ProcessPanelInputW Enter", "ClosePanelW"}));
}

TEST_F(UnicodeHostTest, ThePanelsInfoLinesAndKeyBarAreReadAsTheHostShowsThem) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    auto lines = panel->ShownInfoLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].separator);
    EXPECT_EQ(lines[0].text, "WPlugin");
    EXPECT_FALSE(lines[1].separator);
    EXPECT_EQ(lines[1].text, "&Option");
    EXPECT_EQ(lines[1].data, "0");
    auto bar = panel->ShownKeyBar();
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].key, VK_F4);
    EXPECT_EQ(bar[0].controlState, 0u);
    EXPECT_EQ(bar[0].text, "Edit");
    EXPECT_EQ(bar[1].key, VK_F6);
    EXPECT_EQ(bar[1].controlState, static_cast<uint32_t>(SHIFT_PRESSED));
    EXPECT_EQ(bar[1].text, "");  // blanked
}

TEST_F(UnicodeHostTest, ATextIsFetchedIntoAFolderAndAnEditStoredBackFromIt) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    panel->List();
    const auto* text = panel->Find(kText);
    ASSERT_TRUE(text);
    auto view = panel->Extract(*text, unicode::OPM_SILENT | unicode::OPM_VIEW);
    EXPECT_EQ(view.getResult, 1);
    ASSERT_FALSE(view.file.empty());
    std::string bytes;
    ASSERT_TRUE(host::ReadWholeFile(view.file, bytes));
    EXPECT_EQ(bytes, kFirstText);
    host::RemoveTree(view.folder);

    auto edit = panel->Extract(*text, unicode::OPM_SILENT | unicode::OPM_EDIT);
    ASSERT_FALSE(edit.file.empty());
    const std::string edited = "\xCD\xEE\xE2\xFB\xE9\r\n";  // "Новый" in 1251
    ASSERT_TRUE(host::WriteWholeFile(edit.file, edited));
    Calls();
    EXPECT_EQ(panel->EndEdit(edit), 1);
    EXPECT_EQ(PluginText(), edited);
    EXPECT_TRUE(edit.file.empty());  // stored: the host let the copy go
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    std::string folder = host::Narrow(host::WidenFrom(edit.folder, AreFileApisANSI() ? CP_ACP : CP_OEMCP));
    EXPECT_EQ(calls[0], "PutFilesW 1 " + folder + " 8");
    EXPECT_EQ(panel->Find(kText)->Size(), edited.size());  // listed anew
}

TEST_F(UnicodeHostTest, AStoreThePluginRefusesAnswersZeroAndItsBoxIsRecordedInUtf8) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(host::WriteWholeFile(scratch_.File("new.txt"), "x"));
    EXPECT_EQ(panel->PutFiles("new.txt", scratch_.Path(), 0), 0);
    ASSERT_EQ(host_->Messages.size(), 1u);
    const auto& box = host_->Messages[0];
    EXPECT_EQ(box.flags & unicode::FMSG_WARNING, unicode::FMSG_WARNING);
    ASSERT_EQ(box.items.size(), 3u);
    EXPECT_EQ(box.items[1], "Only the text can be stored");
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(PluginText(), kFirstText);
}

TEST_F(UnicodeHostTest, EnterOnTheTextShowsItInTheViewerThroughTheCurrentItem) {
    auto panel = host_->OpenFile(offered_);
    ASSERT_TRUE(panel);
    panel->List();
    EXPECT_EQ(panel->Enter(kText), -1);  // the plugin took the key
    ASSERT_EQ(host_->Viewers.size(), 1u);
    const auto& v = host_->Viewers[0];
    EXPECT_TRUE(v.fileThere);
    EXPECT_EQ(v.bytes, kFirstText);
    EXPECT_EQ(v.codePage, 1251u);
    EXPECT_EQ(v.title, kText);
    EXPECT_NE(v.flags & unicode::VF_DELETEONCLOSE, 0u);
    EXPECT_EQ(GetFileAttributesW(host::Widen(v.file).c_str()), INVALID_FILE_ATTRIBUTES);  // deleted on close
    // Enter on the folder is not the plugin's: it moves.
    EXPECT_EQ(panel->Enter(kFolder), 1);
    EXPECT_EQ(host_->Viewers.size(), 1u);
}

TEST_F(UnicodeHostTest, TheConfigurationDialogStoresItsSettingsThroughTheSettingsServiceForTheNextLoad) {
    using host::DialogAnswer;
    struct Case {
        const char* what;
        std::vector<DialogAnswer> tries;  // the user's tries to close the dialog, in turn
        intptr_t answer;
        const char* option;
        const char* name;
    };
    const Case cases[] = {
        {"Esc changes nothing", {{{{1, 1}}, -1, {}}}, 0, "0", ""},
        {"OK without a name is refused by the plugin, then Esc", {{{{1, 1}}, 2, {}}, {{}, -1, {}}}, 0, "0", ""},
        {"OK refused, then a name typed and OK", {{{{1, 1}}, 2, {}}, {{}, 2, {{4, "Бухгалтерия"}}}}, 1, "1",
         "Бухгалтерия"},
        {"Cancel changes nothing", {{{{1, 0}}, 3, {{4, "Другое"}}}}, 0, "1", "Бухгалтерия"},
        {"OK with the box cleared keeps the name shown", {{{{1, 0}}, 2, {}}}, 1, "0", "Бухгалтерия"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& t : c.tries) host_->DialogAnswers.push_back(t);
        EXPECT_EQ(host_->Configure(kConfigGuid), c.answer);
        EXPECT_TRUE(host_->DialogAnswers.empty());  // every try was taken
        ASSERT_FALSE(host_->Dialogs.empty());
        const auto& dialog = host_->Dialogs.back();
        ASSERT_EQ(dialog.items.size(), 5u);
        EXPECT_EQ(dialog.items[1].type, unicode::DI_CHECKBOX);
        EXPECT_EQ(dialog.items[1].data, "&Option");
        EXPECT_EQ(dialog.items[4].type, unicode::DI_EDIT);
        EXPECT_EQ(dialog.closedBy, c.tries.back().closeItem);
        // A new host on the same store: the plugin reads its settings back at its load.
        host_.reset();
        host_ = Make("English");
        auto panel = host_->OpenFile(offered_);
        ASSERT_TRUE(panel);
        auto lines = panel->ShownInfoLines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].data, c.option);
        EXPECT_EQ(lines[2].data, c.name);
    }
    const auto* stored = settings_->Find(kPluginGuid, L"", L"Name");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, unicode::FST_STRING);
    EXPECT_EQ(stored->string, L"Бухгалтерия");
    EXPECT_EQ(settings_->OpenSessions(), 0);  // every session freed
    EXPECT_EQ(host_->Configure(kMenuGuid), 0);  // not its configuration item
}

TEST_F(UnicodeHostTest, ExitClosesEveryPanelBeforeExitFar) {
    auto one = host_->OpenFile(offered_);
    host_->MenuAnswers.push_back(0);
    auto two = host_->OpenFromMenu(kMenuGuid);
    ASSERT_TRUE(one && two);
    Calls();
    host_->Exit();
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "ClosePanelW");
    EXPECT_EQ(calls[1], "ClosePanelW");
    EXPECT_EQ(calls[2], "ExitFARW");
    EXPECT_FALSE(one->Open());
}

TEST_F(UnicodeHostTest, ADllWithBothExportSetsIsDrivenThroughTheCurrentOneAlone) {
    host_.reset();
    Calls();
    auto dual = Make("English", "WPluginDual");
    ASSERT_TRUE(dual->Loaded()) << dual->Error();
    auto panel = dual->OpenFile(offered_);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->List(), 1);
    EXPECT_EQ(panel->Items().size(), 2u);
    dual.reset();
    for (const auto& call : Calls()) EXPECT_EQ(call.rfind("ANSI", 0), std::string::npos) << call;
}

}  // namespace
