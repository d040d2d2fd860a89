// The plugin's boxes in the host's language: each key's box, shown through the exports with our
// host in English and in Russian, holds the texts of that language's file, its button included.
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Text.h"
#include "tests/support/MdPanelTest.h"

namespace {

using testing_support::MdPanelTest;
using testing_support::ScratchFolder;

host::MdConfig OneDocument() {
    host::MdConfig config;
    config.globalModule = "// global\r\n";
    host::MdObject doc;
    doc.id = 31;
    doc.names[0] = "Invoice";
    doc.module = "Procedure Post()\r\nEndProcedure\r\n";
    config.documents.push_back(doc);
    return config;
}

// What a case does in the root of an open panel of `file`; it makes the one box of the case.
using Action = std::function<void(host::Panel& panel, const std::string& file)>;

struct BoxCase {
    const char* name;
    Action act;
    unsigned flags;                     // FMSG_WARNING, or 0 for a note
    std::vector<std::string> english;   // the box's items, UTF-8
    std::vector<std::string> russian;
};

const host::Item& TextNamed(host::Panel& panel, const char* utf8) {
    const host::Item* item = testing_support::ItemNamed(panel, utf8);
    if (!item) throw std::runtime_error(std::string("no item ") + utf8);
    return *item;
}

int CursorOn(const host::Panel& panel, const host::Item& item) {
    const auto& items = panel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (&items[i] == &item) return static_cast<int>(i) + 1;  // after ".."
    }
    return -1;
}

const BoxCase kCases[] = {
    {"EnterOnAText",
     [](host::Panel& panel, const std::string&) {
         EXPECT_EQ(panel.PressKey(kKeyEnter, 0, CursorOn(panel, TextNamed(panel, "Глобальный модуль"))), 1);
     },
     0,
     {"Zindle", "F3 shows the text, F4 edits it.", "Continue"},
     {"Zindle", "F3 показывает текст, F4 открывает его для правки.", "Продолжить"}},
    {"SaveOfTheMetadataText",
     [](host::Panel& panel, const std::string&) {
         host::Panel::EditResult edit = panel.BeginEdit(TextNamed(panel, "Метаданные"));
         ASSERT_EQ(edit.getResult, 1);
         // Past the editor's warning about a read-only file.
         ASSERT_TRUE(SetFileAttributesA(edit.file.c_str(), FILE_ATTRIBUTE_NORMAL));
         ASSERT_TRUE(host::WriteWholeFile(edit.file, "{}"));
         EXPECT_EQ(panel.EndEdit(edit), 0);
         host::RemoveTree(edit.folder);
     },
     FMSG_WARNING,
     {"Zindle", "Layouts and the metadata text are read-only in Zindle: the text was not saved.", "Continue"},
     {"Zindle", "Диалоги форм и текст метаданных в Zindle только для чтения: текст не сохранён.", "Продолжить"}},
    {"EnterOnTheMetadataText",
     [](host::Panel& panel, const std::string&) {
         EXPECT_EQ(panel.PressKey(kKeyEnter, 0, CursorOn(panel, TextNamed(panel, "Метаданные"))), 1);
     },
     0,
     {"Zindle", "F3 shows the text. It is read-only in Zindle: a save of it is not stored.", "Continue"},
     {"Zindle", "F3 показывает текст. В Zindle он только для чтения: его изменения не сохраняются.", "Продолжить"}},
    {"CdToNoFolder",
     [](host::Panel& panel, const std::string&) {
         EXPECT_EQ(panel.SetDirectory(host::Oem("Документы/Нет такой"), 0), 0);
     },
     FMSG_WARNING,
     {"Zindle", "There is no such folder in the MD file:", "Документы/Нет такой", "Continue"},
     {"Zindle", "В MD-файле нет такой папки:", "Документы/Нет такой", "Продолжить"}},
    {"CopyOntoThePanel",
     [](host::Panel& panel, const std::string&) {
         ScratchFolder other;
         ASSERT_TRUE(host::WriteWholeFile(other.File("notes.txt"), "notes"));
         EXPECT_EQ(panel.PutFiles("notes.txt", other.Path(), 0), 0);
     },
     FMSG_WARNING,
     {"Zindle", "Files cannot be copied into the MD file.", "Continue"},
     {"Zindle", "Файлы нельзя скопировать в MD-файл.", "Продолжить"}},
    {"MoveOntoThePanel",
     [](host::Panel& panel, const std::string&) {
         ScratchFolder other;
         ASSERT_TRUE(host::WriteWholeFile(other.File("notes.txt"), "notes"));
         EXPECT_EQ(panel.PutFiles("notes.txt", other.Path(), 0, 1), 0);
     },
     FMSG_WARNING,
     {"Zindle", "Files cannot be moved into the MD file.", "Continue"},
     {"Zindle", "Файлы нельзя перенести в MD-файл.", "Продолжить"}},
    {"F6InThePanel",
     [](host::Panel& panel, const std::string&) {
         EXPECT_EQ(panel.PressKey(kKeyF6, 0, CursorOn(panel, TextNamed(panel, "Глобальный модуль"))), 1);
     },
     FMSG_WARNING,
     {"Zindle", "Texts cannot be moved out of the MD file.", "Continue"},
     {"Zindle", "Тексты нельзя перенести из MD-файла.", "Продолжить"}},
    {"MoveOutOfThePanel",
     [](host::Panel& panel, const std::string&) {
         ScratchFolder other;
         EXPECT_EQ(panel.Copy({TextNamed(panel, "Глобальный модуль")}, other.Path(), 1), 0);
     },
     FMSG_WARNING,
     {"Zindle", "Texts cannot be moved out of the MD file.", "Continue"},
     {"Zindle", "Тексты нельзя перенести из MD-файла.", "Продолжить"}},
    {"SaveOfANewText",
     [](host::Panel& panel, const std::string&) {
         ScratchFolder editorFolder;
         ASSERT_TRUE(host::WriteWholeFile(editorFolder.File("New.txt"), "Перем А;"));
         EXPECT_EQ(panel.PutFiles("New.txt", editorFolder.Path(), OPM_EDIT), 0);
     },
     FMSG_WARNING,
     {"Zindle", "New texts cannot be made in the MD file: the text was not saved.", "Continue"},
     {"Zindle", "В MD-файле нельзя создавать новые тексты: текст не сохранён.", "Продолжить"}},
    {"AFileAnotherProgramHolds",
     [](host::Panel& panel, const std::string& file) {
         const FileHandle other(
             CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
         ASSERT_TRUE(other.Valid());
         EXPECT_EQ(panel.List(), 0);
     },
     FMSG_WARNING,
     {"MD File", "The MD file is in use by another program.", "Continue"},
     {"MD-файл", "MD-файл занят другой программой.", "Продолжить"}},
};

struct Param {
    const BoxCase* box;
    const char* language;
};

void PrintTo(const Param& p, std::ostream* os) { *os << p.box->name << " in " << p.language; }

class BoxLanguage : public MdPanelTest, public ::testing::WithParamInterface<Param> {};

TEST_P(BoxLanguage, TheBoxHoldsTheTextsOfTheHostsLanguage) {
    const BoxCase& c = *GetParam().box;
    const bool russian = std::string(GetParam().language) == "Russian";
    auto options = DefaultOptions();
    options.language = GetParam().language;
    options.viewerService = false;  // Enter on a text gives the note only without the viewer
    Restart(options);
    const std::string file = WriteFixture(OneDocument());
    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    const size_t mark = host_->Messages.size();
    c.act(*panel, file);
    ASSERT_EQ(host_->Messages.size(), mark + 1) << "one box";
    const host::MessageCall& box = host_->Messages.back();
    EXPECT_EQ(box.flags, c.flags);
    EXPECT_EQ(box.buttons, 1);
    // The host hands the plugin its texts in the OEM code page.
    std::vector<std::string> shown;
    for (const std::string& item : box.items) shown.push_back(host::ToUtf8(item, 866));
    EXPECT_EQ(shown, russian ? c.russian : c.english);
}

std::vector<Param> AllCases() {
    std::vector<Param> all;
    for (const BoxCase& c : kCases) {
        for (const char* language : {"English", "Russian"}) all.push_back({&c, language});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryBox, BoxLanguage, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.box->name) + "_" + info.param.language;
});

}  // namespace
