// The editing routines on an instance built by hand: what the exports cannot easily reach, such
// as a save while no listing holds the file open.
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "common/FolderIdentity.h"
#include "common/Win32Handles.h"
#include "mdbuilder/MdBuilder.h"
#include "mdfile/storage/StreamText.h"
#include "shell/MDPlugin.h"
#include "shell/MdFile.h"
#include "shell/PathText.h"
#include "tests/support/ListedText.h"
#include "tests/support/TestSupport.h"
#include "transfer/Editing.h"
#include "ziplibs/ZipFormat.h"

namespace {

using testing_support::DistDir;
using testing_support::ListedText;
using testing_support::ScratchFolder;

const ElementPath kGlobalModule = {L"TypedText", L"ModuleText_Number1", L"MD Programm text"};

std::string Inflated(const std::string& stream) {
    std::vector<uint8_t> out;
    zipformat::InflateRaw(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), zipformat::kMaxEntryBytes, out);
    return std::string(out.begin(), out.end());
}

// The bytes of the stream, through a session of its own.
std::string StreamBytes(const std::string& file, const ElementPath& path) {
    StorageSession session;
    std::wstring wide(file.begin(), file.end());
    if (session.Open(wide.c_str()) != S_OK) return "<no file>";
    IStream* stream = session.OpenStream(path);
    if (!stream) return "<no stream>";
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(stat.cbSize.LowPart, '\0');
    ULONG got = 0;
    if (!bytes.empty()) stream->Read(&bytes[0], stat.cbSize.LowPart, &got);
    return bytes;
}

class EditingCore : public ::testing::Test {
protected:
    void SetUp() override {
        SetFileApisToOEM();
        host::MdConfig config;
        config.globalModule = "Перем А;\r\n";
        file_ = md_.File("CORE.MD");
        ASSERT_TRUE(host::WriteMdFile(config, file_));
        original_ = StreamBytes(file_, kGlobalModule);
        ASSERT_TRUE(plugin_.Place(file_.c_str(), md_.Path().c_str()));
        plugin_.EditFile = IdentifyMdFile(&plugin_);  // as an extraction from this file sets it
        plugin_.EditStored.assign(original_.begin(), original_.end());  // and the text's bytes then
        ASSERT_TRUE(plugin_.EditFile.known);
        plugin_.UseArchiver(std::make_unique<CInfoZip>(DistDir() + "\\"));
        ASSERT_EQ(plugin_.Archiver()->LoadZipLibrary(), 1);
        ASSERT_EQ(plugin_.Archiver()->LoadUnzipLibrary(), 1);
        char dir[MAX_PATH];
        GetCurrentDirectoryA(sizeof dir, dir);
        startDir_ = dir;
    }
    void TearDown() override {
        plugin_.Storage.Close();
        SetCurrentDirectoryA(startDir_.c_str());
        SetFileApisToANSI();
    }

    int Put(const std::string& name, int opMode = OPM_EDIT) {
        PluginPanelItem item{};
        CopyText(item.cFileName, name.c_str());
        SetCurrentDirectoryA(edit_.Path().c_str());
        return PutPanelFiles(plugin_, &item, 1, 0, opMode);
    }

    ScratchFolder md_;
    ScratchFolder edit_;
    std::string file_;
    std::string original_;
    std::string startDir_;
    MDPlugin plugin_;
};

TEST_F(EditingCore, GetFilesRemembersWhereTheTextLivesAndUnderWhichName) {
    const PluginPanelItem item = ListedText(plugin_, kGlobalModule);
    ASSERT_NE(item.UserData, 0u);
    ASSERT_EQ(item.PackSize, original_.size());
    const std::string name = item.cFileName;
    ASSERT_EQ(GetPanelFiles(plugin_, const_cast<PluginPanelItem*>(&item), 1, 0, edit_.Path().c_str(), OPM_SILENT | OPM_EDIT), 1);
    EXPECT_NE(plugin_.EditStream, nullptr);
    EXPECT_EQ(plugin_.EditPath, kGlobalModule);
    EXPECT_EQ(plugin_.EditFileName, name);
    std::string text;
    ASSERT_TRUE(host::ReadWholeFile(edit_.File(name), text));
    EXPECT_EQ(text, Inflated(original_));
    // A second extraction that fails leaves all three as they were.
    PluginPanelItem other = item;
    other.UserData = 0x4321;
    CopyText(other.cFileName, "H");
    EXPECT_EQ(GetPanelFiles(plugin_, &other, 1, 0, edit_.Path().c_str(), OPM_SILENT | OPM_EDIT), 0);
    EXPECT_EQ(plugin_.EditPath, kGlobalModule);
    EXPECT_EQ(plugin_.EditFileName, name);
}

// An item may carry the number of another text (one the host made, or had from elsewhere): here
// the root's description with the number of a document's description of the same size and name
// (both empty). The item names the root's text by its folder, and only that text is extracted
// and taken as the text a save goes into.
TEST_F(EditingCore, AnItemWhoseAddressIsNowAnotherTextsOfItsSizeStillNamesItsOwnText) {
    host::MdConfig config;
    config.description = "";
    host::MdObject document;
    document.id = 5;
    document.names[0] = "Документ";
    document.description = "";
    config.documents.push_back(document);
    ASSERT_TRUE(host::WriteMdFile(config, file_));
    const ElementPath rootDescription = {L"TypedText", L"UserHelp_Number1", L"MD Programm text"};
    const ElementPath documentDescription = {L"TypedText", L"UserHelp_Number5", L"MD Programm text"};

    const PluginPanelItem rootItem = ListedText(plugin_, rootDescription);
    ASSERT_NE(rootItem.UserData, 0u);
    const PluginPanelItem documentItem = ListedText(plugin_, documentDescription, 11, 5);  // reopens the file
    ASSERT_NE(documentItem.UserData, 0u);
    ASSERT_EQ(rootItem.PackSize, documentItem.PackSize);
    ASSERT_STREQ(rootItem.cFileName, documentItem.cFileName);  // both "Описание"

    PluginPanelItem stale = rootItem;
    stale.UserData = documentItem.UserData;  // the other text's number
    ASSERT_EQ(plugin_.Level(), kRootLevel);
    ASSERT_EQ(GetPanelFiles(plugin_, &stale, 1, 0, edit_.Path().c_str(), OPM_SILENT | OPM_EDIT), 1);
    EXPECT_EQ(plugin_.EditPath, rootDescription);
}

TEST_F(EditingCore, OnlyTheFirstItemIsExtractedAndAFinalBackslashChangesNothing) {
    PluginPanelItem items[2] = {ListedText(plugin_, kGlobalModule), {}};
    ASSERT_NE(items[0].UserData, 0u);
    const std::string first = items[0].cFileName;
    items[1] = items[0];
    CopyText(items[1].cFileName, "second");
    const std::string dest = edit_.Path() + "\\";
    ASSERT_EQ(GetPanelFiles(plugin_, items, 2, 0, dest.c_str(), OPM_SILENT | OPM_EDIT), 1);
    EXPECT_EQ(host::FilesIn(edit_.Path()), std::vector<std::string>{first});
    EXPECT_EQ(plugin_.EditFileName, first);
    EXPECT_EQ(GetPanelFiles(plugin_, items, 0, 0, dest.c_str(), OPM_SILENT | OPM_EDIT), 0);
}

TEST_F(EditingCore, ARelativeDestinationIsAFolderBelowTheCurrentDirectory) {
    PluginPanelItem item = ListedText(plugin_, kGlobalModule);
    ASSERT_NE(item.UserData, 0u);
    const std::string& dest = edit_.Path();
    const std::string parent = dest.substr(0, dest.rfind('\\'));
    ASSERT_TRUE(SetCurrentDirectoryA(parent.c_str()));
    ASSERT_EQ(GetPanelFiles(plugin_, &item, 1, 0, BaseName(dest.c_str()), OPM_SILENT | OPM_EDIT), 1);
    EXPECT_EQ(host::FilesIn(dest), std::vector<std::string>{item.cFileName});
    EXPECT_EQ(GetFileAttributesA(host::JoinPath(parent, "MD Programm text").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(host::CurrentDirectory(), parent);
}

TEST_F(EditingCore, ASaveReopensTheFileWhenNoListingHoldsItOpen) {
    plugin_.EditPath = kGlobalModule;
    plugin_.EditFileName = "G";
    plugin_.EditFolder = IdentifyFolder(edit_.Path().c_str());
    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем Б;\r\n"));
    ASSERT_EQ(plugin_.RootStorage(), nullptr);
    EXPECT_EQ(Put("G"), 1);
    EXPECT_TRUE(plugin_.Storage.IsOpen());  // the new version, opened for reading
    // The saved file's folder is still current, and only the saved file is in it.
    EXPECT_EQ(host::CurrentDirectory(), edit_.Path());
    EXPECT_EQ(host::FilesIn(edit_.Path()), std::vector<std::string>{"G"});
    plugin_.Storage.Close();
    EXPECT_EQ(Inflated(StreamBytes(file_, kGlobalModule)), "Перем Б;\r\n");
}

// A save puts another file at the name (the copy renamed over it): the panel takes that file as
// its own, so its next read and its next save go through, while a file another program puts
// there afterwards is still refused.
TEST_F(EditingCore, AfterASaveThePanelsOwnNewVersionIsTakenAndAnotherProgramsIsNot) {
    plugin_.EditPath = kGlobalModule;
    plugin_.EditFileName = "G";
    plugin_.EditFolder = IdentifyFolder(edit_.Path().c_str());
    const FileId before = IdentifyMdFile(&plugin_);
    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем Б;\r\n"));
    ASSERT_EQ(Put("G"), 1);
    EXPECT_FALSE(IdentifyMdFile(&plugin_).SameAs(before));
    EXPECT_TRUE(plugin_.EditFile.SameAs(IdentifyMdFile(&plugin_)));
    const std::string saved = StreamBytes(file_, kGlobalModule);
    EXPECT_EQ(std::string(plugin_.EditStored.begin(), plugin_.EditStored.end()), saved);
    // The end of the host's call lets the file go; the stream takes the new version again.
    plugin_.Storage.ReleaseFile();
    ASSERT_NE(plugin_.EditStream, nullptr);
    std::vector<uint8_t> through;
    ASSERT_TRUE(ReadWholeStream(plugin_.EditStream, through));
    EXPECT_EQ(std::string(through.begin(), through.end()), saved);

    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем В;\r\n"));
    ASSERT_EQ(Put("G"), 1);
    EXPECT_EQ(Inflated(StreamBytes(file_, kGlobalModule)), "Перем В;\r\n");

    // Another program replaces the file by one of its own.
    const std::string theirs = md_.File("THEIRS.MD");
    host::MdConfig config;
    config.globalModule = "Перем Чужая;\r\n";
    ASSERT_TRUE(host::WriteMdFile(config, theirs));
    const std::string theirText = StreamBytes(theirs, kGlobalModule);
    plugin_.Storage.Close();
    ASSERT_TRUE(MoveFileExA(theirs.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем Г;\r\n"));
    EXPECT_EQ(Put("G"), 0);
    EXPECT_EQ(StreamBytes(file_, kGlobalModule), theirText);
}

// Nothing holds the file while its text is edited: a save over a text another program changed
// since the extraction would lose that change, and is refused.
TEST_F(EditingCore, ASaveOverATextChangedSinceItWasExtractedIsRefused) {
    plugin_.EditPath = kGlobalModule;
    plugin_.EditFileName = "G";
    plugin_.EditFolder = IdentifyFolder(edit_.Path().c_str());
    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем Б;\r\n"));
    plugin_.EditStored = {0x03, 0x00};  // another text's bytes
    EXPECT_EQ(Put("G"), 0);
    plugin_.Storage.Close();
    EXPECT_EQ(StreamBytes(file_, kGlobalModule), original_);
    EXPECT_EQ(host::FilesIn(edit_.Path()), std::vector<std::string>{"G"});
}

TEST_F(EditingCore, ASaveWhoseTextCannotBeReachedIsAFailure) {
    ASSERT_TRUE(host::WriteWholeFile(edit_.File("G"), "Перем Б;\r\n"));
    plugin_.EditFileName = "G";
    plugin_.EditFolder = IdentifyFolder(edit_.Path().c_str());
    // The text is gone from the file.
    plugin_.EditPath = {L"TypedText", L"ModuleText_Number9", L"MD Programm text"};
    EXPECT_EQ(Put("G"), 0);
    // The file itself cannot be opened any more.
    plugin_.EditPath = kGlobalModule;
    plugin_.Storage.Close();
    ASSERT_TRUE(MoveFileA(file_.c_str(), md_.File("MOVED.MD").c_str()));
    EXPECT_EQ(Put("G"), 0);
    ASSERT_TRUE(MoveFileA(md_.File("MOVED.MD").c_str(), file_.c_str()));
    EXPECT_EQ(host::FilesIn(edit_.Path()), std::vector<std::string>{"G"});
    plugin_.Storage.Close();
    EXPECT_EQ(StreamBytes(file_, kGlobalModule), original_);
}

// Runs the host that ends abruptly after one save of the text into the global module; its exit code.
DWORD SaveAndDie(const std::string& file, const std::string& text) {
    ScratchFolder work;
    ScratchFolder edit;
    const std::string textFile = work.File("text");
    if (!host::WriteWholeFile(textFile, text)) return 1000;
    std::string command = "\"" + host::JoinPath(testing_support::TestBinDir(), "editing_abrupt_end.exe") + "\" \"" +
                          file + "\" \"" + edit.Path() + "\" \"" + textFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1001;
    const ProcessHandles run(process);
    WaitForSingleObject(run.Process(), 60000);
    DWORD code = 1002;
    GetExitCodeProcess(run.Process(), &code);
    return code;
}

// Text that deflate cannot shrink much: words drawn by a fixed sequence.
std::string Varied(size_t size) {
    static const char* const kWords[] = {"Перем ", "Процедура ", "Если ", "Тогда ", "КонецЕсли; ", "Возврат ",
                                         "\r\n", "Сообщить(", "); ", "Для ", "Цикл ", "А", "Б", "1", "2", "="};
    std::string text;
    uint32_t x = 12345;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += kWords[(x >> 16) % 16];
    }
    return host::Ansi(text);
}

TEST_F(EditingCore, ASaveIsInTheFileWhenPutFilesReturnsEvenIfTheHostThenDies) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a small text, kept among the small blocks", host::Ansi("Перем Б;\r\n")},
        {"a text of many big blocks", Varied(120000)},
        {"a shorter text again", host::Ansi("// коротко\r\n")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SaveAndDie(file_, c.text), 0u) << c.what;
        EXPECT_EQ(Inflated(StreamBytes(file_, kGlobalModule)), c.text) << c.what;
    }
}

}  // namespace
