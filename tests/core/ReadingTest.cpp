// The core's reading of an MD file: every folder it lists is the panel's folder (names, kinds,
// sizes, packed sizes, times), every text it reads holds the bytes the plugin's F5 writes, and
// each way a file is not read is a result of its own.
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "core/Reading.h"
#include "mdbuilder/CompoundFileImage.h"
#include "mdfile/storage/StorageSession.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using core::Result;

using core_tests::Bytes;

// The small configuration with one catalog's name twice: the panel shows "Товары~2".
host::MdConfig Config() {
    host::MdConfig c = core_tests::SmallConfig();
    host::MdObject twin = c.catalogs[0];
    twin.id = 103;
    twin.workbook = "// второй\r\n";
    twin.forms.clear();
    c.catalogs.push_back(twin);
    return c;
}

class CoreReading : public core_tests::CoreFileTest {
protected:
    std::string Fixture(const std::string& name = "BOOK.MD") { return CoreFileTest::Fixture(Config(), name); }
};

// Walks the panel and the core's reading side by side, comparing every folder and every text.
void Compare(host::Panel& panel, core::Reading& reading, const core::Place& place, const std::string& where,
             int& texts) {
    ASSERT_EQ(panel.List(), 1) << where;
    std::vector<core::Item> items;
    ASSERT_EQ(reading.List(place, items), Result::Ok) << where;
    const std::vector<host::Item> shown = panel.Items();
    ASSERT_EQ(items.size(), shown.size()) << where;
    for (size_t i = 0; i < items.size(); ++i) {
        const host::Item& p = shown[i];
        const core::Item& c = items[i];
        const std::string at = where + "/" + host::OemToUtf8(p.name);
        EXPECT_EQ(c.name, p.name) << at;
        EXPECT_EQ(c.IsFolder(), p.IsFolder()) << at;
        const uint64_t time = (static_cast<uint64_t>(p.raw.ftLastWriteTime[1]) << 32) |
                              p.raw.ftLastWriteTime[0];
        EXPECT_EQ(c.time, time) << at;
        if (p.IsFolder()) continue;
        EXPECT_EQ(c.size, p.Size()) << at;
        EXPECT_EQ(c.packedSize, p.PackedSize()) << at;
        EXPECT_EQ(c.readOnly, at.find("(диалог)") != std::string::npos || at.find("Метаданные") != std::string::npos)
            << at;
        std::string bytes;
        ASSERT_EQ(reading.Read(c, bytes), Result::Ok) << at;
        host::Panel::EditResult out = panel.Extract(p, OPM_SILENT);
        ASSERT_EQ(out.getResult, 1) << at;
        EXPECT_EQ(bytes, Bytes(out.file)) << at;
        EXPECT_EQ(bytes.size(), c.size) << at;
        host::RemoveTree(out.folder);
        ++texts;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].IsFolder()) continue;
        const std::string name = shown[i].name;
        ASSERT_EQ(panel.SetDirectory(name, static_cast<int>(i) + 1), 1) << where << "/" << name;
        Compare(panel, reading, items[i].leadsTo, where + "/" + host::OemToUtf8(name), texts);
        ASSERT_EQ(panel.SetDirectory("..", 0), 1);
        ASSERT_EQ(panel.List(), 1);
    }
}

TEST_F(CoreReading, ListsEveryFolderAndReadsEveryTextAsThePanelDoes) {
    const std::string file = Fixture();
    auto panel = host_->OpenFile(file);
    ASSERT_TRUE(panel);
    core::Reading reading;
    ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
    int texts = 0;
    Compare(*panel, reading, core::Place{}, "", texts);
    EXPECT_GE(texts, 10);
    EXPECT_EQ(reading.Confirm(), Result::Ok);
}

// Every way a file is not read, each its own result.
TEST_F(CoreReading, EachFileItDoesNotReadIsAResultOfItsOwn) {
    const std::string book = Fixture();
    const std::string empty = scratch_.File("EMPTY.MD"), text = scratch_.File("NOTES.MD"),
                      other = scratch_.File("OTHER.MD"), renamed = scratch_.File("BOOK.OLD.MD"),
                      cut = scratch_.File("CUT.MD"), report = scratch_.File("REPORT.ERT");
    ASSERT_TRUE(host::WriteWholeFile(empty, ""));
    ASSERT_TRUE(host::WriteWholeFile(text, "not an MD file\r\n"));
    ASSERT_TRUE(host::WriteWholeFile(other, host::CompoundFileImage({"Contents"}, {{"Contents/Data", "x"}})));
    ASSERT_TRUE(CopyFileA(book.c_str(), renamed.c_str(), FALSE));
    std::string bytes = Bytes(book);
    // The directory's sector cut off: the structure check fails.
    ASSERT_TRUE(host::WriteWholeFile(cut, bytes.substr(0, 512 + 512)));
    host::ErtConfig ert;
    ert.module = "// отчет\r\n";
    ASSERT_TRUE(host::WriteErtFile(ert, report));
    struct Case {
        std::string file;
        Result result;
    } cases[] = {
        {book, Result::Ok},
        {report, Result::Ok},
        {empty, Result::Empty},
        {text, Result::NotCompound},
        {other, Result::NoMetadata},
        {renamed, Result::NameNotTaken},
        {cut, Result::Damaged},
        {scratch_.File("NONE.MD"), Result::NoFile},
    };
    for (const Case& c : cases) {
        core::Reading reading;
        EXPECT_EQ(reading.Open(host::FullPath(c.file), Settings()), c.result) << c.file;
    }

    // Held by another program so that nobody may read it.
    {
        FileHandle held(CreateFileA(book.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held.Valid());
        core::Reading reading;
        EXPECT_EQ(reading.Open(host::FullPath(book), Settings()), Result::InUse);
    }
    // Switched off: nothing is looked at, whatever the file.
    core::PluginSettings off = Settings();
    off.enabled = 0;
    for (const std::string& file : {book, empty}) {
        core::Reading reading;
        EXPECT_EQ(reading.Open(host::FullPath(file), off), Result::SwitchedOff) << file;
    }
}

TEST_F(CoreReading, ATextThatDoesNotInflateIsDamagedAndTheRestReads) {
    host::MdConfig c = Config();
    c.extraStreams.push_back({"Mystery_Number5/MD Programm text", std::string("\x01\x02 not deflated")});
    const std::string file = scratch_.File("BOOK.MD");
    ASSERT_TRUE(host::WriteMdFile(c, file));
    core::Reading reading;
    ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
    std::vector<core::Item> top, other;
    ASSERT_EQ(reading.List(core::Place{}, top), Result::Ok);
    const core::Item* folder = nullptr;
    const core::Item* global = nullptr;
    for (const core::Item& i : top) {
        if (host::OemToUtf8(i.name) == "Другие тексты") folder = &i;
        if (host::OemToUtf8(i.name) == "Глобальный модуль") global = &i;
    }
    ASSERT_TRUE(folder && global);
    ASSERT_EQ(reading.List(folder->leadsTo, other), Result::Ok);
    ASSERT_EQ(other.size(), 1u);
    std::string bytes;
    EXPECT_EQ(reading.Read(other[0], bytes), Result::Damaged);
    EXPECT_EQ(reading.Read(*global, bytes), Result::Ok);
    EXPECT_EQ(bytes, host::FromUtf8("Перем Глоб;\r\n", 1251));
    EXPECT_EQ(reading.Confirm(), Result::Ok);
}

TEST_F(CoreReading, AFileWrittenAfterTheOpenIsChanged) {
    const std::string file = Fixture();
    core::Reading reading;
    ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
    std::vector<core::Item> top;
    ASSERT_EQ(reading.List(core::Place{}, top), Result::Ok);
    EXPECT_EQ(reading.Confirm(), Result::Ok);
    // Another program writes it: the same bytes, a later write time.
    FileHandle h(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h.Valid());
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) + 100000000ull;
    FILETIME later{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(h.Get(), nullptr, nullptr, &later));
    h.Close();
    EXPECT_EQ(reading.Confirm(), Result::Changed);
    // And it stays so: nothing read after it makes the reading whole again.
    std::vector<core::Item> again;
    reading.List(core::Place{}, again);
    EXPECT_EQ(reading.Confirm(), Result::Changed);
}

// A quick listing is the panel's without the texts' lengths, and looks at the file once, when asked.
void CompareQuick(core::Reading& reading, const core::Place& place, const std::string& where, int& folders) {
    std::vector<core::Item> full, quick;
    ASSERT_EQ(reading.List(place, full), Result::Ok) << where;
    ASSERT_EQ(reading.ListQuickly(place, quick), Result::Ok) << where;
    ASSERT_EQ(quick.size(), full.size()) << where;
    ++folders;
    for (size_t i = 0; i < full.size(); ++i) {
        const core::Item& f = full[i];
        const core::Item& q = quick[i];
        const std::string at = where + "/" + host::OemToUtf8(f.name);
        EXPECT_EQ(q.name, f.name) << at;
        EXPECT_EQ(q.IsFolder(), f.IsFolder()) << at;
        EXPECT_EQ(q.time, f.time) << at;
        EXPECT_EQ(q.readOnly, f.readOnly) << at;
        if (f.IsFolder()) {
            EXPECT_EQ(q.leadsTo.level, f.leadsTo.level) << at;
            EXPECT_EQ(q.leadsTo.objectId, f.leadsTo.objectId) << at;
            CompareQuick(reading, f.leadsTo, at, folders);
            continue;
        }
        // The same stream: names compare without case.
        EXPECT_EQ(ElementKey(q.element, q.element.size()), ElementKey(f.element, f.element.size())) << at;
        EXPECT_EQ(q.packedSize, f.packedSize) << at;
        EXPECT_EQ(q.size, 0u) << at;
        std::string quickBytes, fullBytes;
        ASSERT_EQ(reading.Read(q, quickBytes), Result::Ok) << at;
        ASSERT_EQ(reading.Read(f, fullBytes), Result::Ok) << at;
        EXPECT_EQ(quickBytes, fullBytes) << at;
    }
}

TEST_F(CoreReading, AQuickListingIsThePanelsWithoutLengthsAndItsFileIsLookedAtOnce) {
    const std::string file = Fixture();
    core::Reading reading;
    ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
    int folders = 0;
    CompareQuick(reading, core::Place{}, "", folders);
    EXPECT_GE(folders, 5);
    EXPECT_EQ(reading.ListingsHeld(), Result::Ok);
    // Written by another program: the quick listing does not look, the question at the end does.
    FileHandle h(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h.Valid());
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) + 100000000ull;
    FILETIME later{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(h.Get(), nullptr, nullptr, &later));
    h.Close();
    std::vector<core::Item> top;
    EXPECT_EQ(reading.ListQuickly(core::Place{}, top), Result::Ok);
    EXPECT_FALSE(top.empty());
    EXPECT_EQ(reading.ListingsHeld(), Result::Changed);
}

}  // namespace
