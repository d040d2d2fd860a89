// Enter on a text: left to the host, it extracts the text for editing and then tries to run the
// extracted file. The plugin takes that key (ProcessKey, asked before the host acts) and opens
// the host's viewer on the text, as F3 shows it; a host without the viewer service gets a note
// that says which keys show and edit the text, or of a layout and the metadata text that they
// are read-only; every other key, and Enter on a folder or on "..", stays the host's.
#include <string>

#include "host/Files.h"
#include "tests/support/MdPanelTest.h"

namespace {

using testing_support::MdPanelTest;

host::MdConfig OneDocument() {
    host::MdConfig config;
    config.globalModule = "// global\r\n";
    host::MdObject doc;
    doc.id = 31;
    doc.names[0] = "Invoice";
    doc.module = "Procedure Post()\r\nEndProcedure\r\n";
    doc.workbook = "// form\r\n";
    config.documents.push_back(doc);
    return config;
}

// The cursor position of an item: its index in [".."] + the items.
int CursorOn(const host::Panel& panel, const std::string& oemName) {
    const auto& items = panel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == oemName) return static_cast<int>(i) + 1;
    }
    return -1;
}

class EnterKey : public MdPanelTest {
protected:
    // A host whose service table has no viewer.
    void WithoutViewer() {
        host::PluginHost::Options options = DefaultOptions();
        options.viewerService = false;
        Restart(options);
    }
};

TEST_F(EnterKey, EnterOnATextOpensTheViewerOnItAsF3ShowsIt) {
    auto panel = OpenPanel(WriteFixture(OneDocument()));
    ASSERT_TRUE(panel);
    const struct {
        const char* folder;  // UTF-8; "" the root
        const char* text;
    } cases[] = {
        {"", "Глобальный модуль"},
        {"", "Метаданные"},
        {"Документы\\Invoice", "Модуль документа"},
        {"Документы\\Invoice", "Модуль формы (диалог)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(panel->SetDirectory("\\", 0), 1);
        if (*c.folder) {
            ASSERT_EQ(panel->SetDirectory(host::Oem(c.folder), 0), 1) << c.folder;
        }
        ASSERT_EQ(panel->List(), 1);
        const host::Item* item = panel->Find(host::Oem(c.text));
        ASSERT_TRUE(item) << c.text;
        const int cursor = CursorOn(*panel, item->name);
        const host::Panel::EditResult f3 = panel->View(*item);
        ASSERT_EQ(f3.getResult, 1) << c.text;
        std::string shown;
        ASSERT_TRUE(host::ReadWholeFile(f3.file, shown));
        host_->Viewers.clear();
        host_->Messages.clear();
        ASSERT_EQ(panel->PressKey(kKeyEnter, 0, cursor), 1) << c.text;
        EXPECT_TRUE(host_->Messages.empty()) << c.text;
        ASSERT_EQ(host_->Viewers.size(), 1u) << c.text;
        EXPECT_EQ(host_->Viewers[0].bytes, shown) << c.text;
        EXPECT_EQ(host_->Viewers[0].title, item->name) << c.text;
        // The viewer's file goes once the viewer is closed.
        EXPECT_FALSE(host::FileExists(host_->Viewers[0].file)) << c.text;
    }
}

TEST_F(EnterKey, EnterOnATextIsTakenAndSaysWhichKeysShowAndEditIt) {
    WithoutViewer();
    auto panel = OpenPanel(WriteFixture(OneDocument()));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const int global = CursorOn(*panel, host::Oem("Глобальный модуль"));
    ASSERT_GT(global, 0);
    ASSERT_EQ(panel->PressKey(kKeyEnter, 0, global), 1);
    ASSERT_EQ(host_->Messages.size(), 1u);
    const host::MessageCall& note = host_->Messages[0];
    EXPECT_EQ(note.flags, 0u) << "a note, not a warning";
    EXPECT_EQ(note.items, (std::vector<std::string>{"Zindle", "F3 shows the text, F4 edits it.", "Continue"}));
    EXPECT_EQ(note.buttons, 1);

    // In an object's folder too.
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Документы"), 1);
    ASSERT_EQ(panel->Enter("Invoice"), 1);
    const int module = CursorOn(*panel, host::Oem("Модуль документа"));
    ASSERT_GT(module, 0);
    EXPECT_EQ(panel->PressKey(kKeyEnter, 0, module), 1);
    EXPECT_EQ(host_->Messages.size(), 2u);
}

// The box names F4 only where F4 stores an edit: layouts and the metadata text are read-only.
TEST_F(EnterKey, EnterOnAReadOnlyTextSaysItIsReadOnly) {
    WithoutViewer();
    auto panel = OpenPanel(WriteFixture(OneDocument()));
    ASSERT_TRUE(panel);
    const std::string editable = "F3 shows the text, F4 edits it.";
    const std::string readOnly = "F3 shows the text. It is read-only in Zindle: a save of it is not stored.";
    const struct {
        const char* folder;  // UTF-8; "" the root
        const char* text;
        const std::string& note;
    } cases[] = {
        {"", "Метаданные", readOnly},
        {"", "Глобальный модуль", editable},
        {"Документы\\Invoice", "Модуль формы (диалог)", readOnly},
        {"Документы\\Invoice", "Модуль формы", editable},
        {"Документы\\Invoice", "Модуль документа", editable},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(panel->SetDirectory("\\", 0), 1);
        if (*c.folder) {
            ASSERT_EQ(panel->SetDirectory(host::Oem(c.folder), 0), 1) << c.folder;
        }
        ASSERT_EQ(panel->List(), 1);
        const int cursor = CursorOn(*panel, host::Oem(c.text));
        ASSERT_GT(cursor, 0) << c.text;
        host_->Messages.clear();
        ASSERT_EQ(panel->PressKey(kKeyEnter, 0, cursor), 1) << c.text;
        ASSERT_EQ(host_->Messages.size(), 1u) << c.text;
        EXPECT_EQ(host_->Messages[0].items, (std::vector<std::string>{"Zindle", c.note, "Continue"})) << c.text;
    }
}

TEST_F(EnterKey, EveryOtherKeyAndEnterOnAFolderOrOnTheDotsStayTheHosts) {
    auto panel = OpenPanel(WriteFixture(OneDocument()));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const int global = CursorOn(*panel, host::Oem("Глобальный модуль"));
    const int documents = CursorOn(*panel, host::Oem("Документы"));
    ASSERT_GT(global, 0);
    ASSERT_GT(documents, 0);
    const struct {
        const char* what;
        int key;
        unsigned state;
        int cursor;
    } cases[] = {
        {"Enter on a folder", kKeyEnter, 0, documents},
        {"Enter on ..", kKeyEnter, 0, 0},
        {"Shift+Enter on a text", kKeyEnter, PKF_SHIFT, global},
        {"Ctrl+Enter on a text", kKeyEnter, PKF_CONTROL, global},
        {"Alt+Enter on a text", kKeyEnter, PKF_ALT, global},
        {"Enter on a text, asked before the host's own handling", kKeyEnter, PKF_PREPROCESS, global},
        {"F3 on a text", 0x72, 0, global},
        {"F4 on a text", 0x73, 0, global},
        {"Alt+F6 on a text", kKeyF6, PKF_ALT, global},
        {"Ctrl+F6 on a text", kKeyF6, PKF_CONTROL, global},
        {"F6 on a text, asked before the host's own handling", kKeyF6, PKF_PREPROCESS, global},
    };
    for (const auto& c : cases) EXPECT_EQ(panel->PressKey(c.key, c.state, c.cursor), 0) << c.what;
    EXPECT_TRUE(host_->Messages.empty());
    // Enter on the folder, as the host does it: asked first, then SetDirectory.
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Документы"), 1);
    EXPECT_EQ(panel->CurDir(), host::Oem("Документы"));
}

// F6 and Shift+F6: left to the host, it asks where to and copies the texts, onto another panel
// of the plugin too, whose PutFiles is told no move and said "copied". The plugin takes the keys
// on every item, folders and ".." too, and says that texts are not moved out.
TEST_F(EnterKey, F6AndShiftF6AreTakenAndSayThatTextsAreNotMovedOut) {
    auto panel = OpenPanel(WriteFixture(OneDocument()));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const int global = CursorOn(*panel, host::Oem("Глобальный модуль"));
    const int documents = CursorOn(*panel, host::Oem("Документы"));
    ASSERT_GT(global, 0);
    ASSERT_GT(documents, 0);
    for (unsigned state : {0u, PKF_SHIFT}) {
        for (int cursor : {global, documents, 0}) {
            const size_t mark = host_->Messages.size();
            EXPECT_EQ(panel->PressKey(kKeyF6, state, cursor), 1) << state << " " << cursor;
            ASSERT_EQ(host_->Messages.size(), mark + 1);
            const host::MessageCall& box = host_->Messages.back();
            EXPECT_EQ(box.flags, FMSG_WARNING);
            EXPECT_EQ(box.items,
                      (std::vector<std::string>{"Zindle", "Texts cannot be moved out of the MD file.", "Continue"}));
        }
    }
}

}  // namespace
