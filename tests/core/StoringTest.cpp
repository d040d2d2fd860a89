// The core's store of several texts: one save that holds every one of them, or, when any cannot
// be stored, none, the file left byte for byte as it was and no copy of it left beside it.
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "core/Reading.h"
#include "core/Storing.h"
#include "common/ComPtr.h"
#include "mdfile/storage/StorageSession.h"
#include "mdfile/storage/StreamText.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/storage/CompoundImage.h"
#include "tests/storage/RecordedTimes.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/TestSupport.h"
#include "ziplibs/ZipFormat.h"

namespace {

using core::Result;

using core_tests::Bytes;

// Every text below the folder, depth first.
void Texts(core::Reading& reading, const core::Place& place, std::vector<core::Item>& out) {
    std::vector<core::Item> items;
    ASSERT_EQ(reading.List(place, items), Result::Ok);
    for (const core::Item& item : items) {
        if (item.IsFolder()) {
            Texts(reading, item.leadsTo, out);
        } else {
            out.push_back(item);
        }
    }
}

// Files in the folder besides the MD file: a save's copy left behind.
std::vector<std::string> Others(const std::string& folder, const std::string& mdName) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != ".." && name != mdName) names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class CoreStoring : public core_tests::CoreFileTest {
protected:
    std::string Fixture() { return CoreFileTest::Fixture(core_tests::SmallConfig()); }
    // The writable texts of the file, and the first layout.
    void Open(const std::string& file, core::Reading& reading, std::vector<core::Item>& writable, core::Item& layout) {
        ASSERT_EQ(reading.Open(host::FullPath(file), Settings()), Result::Ok);
        std::vector<core::Item> all;
        Texts(reading, core::Place{}, all);
        bool haveLayout = false;
        for (const core::Item& t : all) {
            if (!t.readOnly) {
                writable.push_back(t);
            } else if (!haveLayout && t.name.find("(") != std::string::npos) {
                layout = t;
                haveLayout = true;
            }
        }
        ASSERT_GE(writable.size(), 4u);
        ASSERT_TRUE(haveLayout);
    }
};

std::vector<core::NewText> NewTexts(const std::vector<core::Item>& texts, size_t n) {
    std::vector<core::NewText> out;
    for (size_t i = 0; i < n && i < texts.size(); ++i) {
        out.push_back({texts[i].element, "// новый текст " + std::to_string(i) + "\r\n" + std::string(i * 3000, 'x')});
    }
    return out;
}

TEST_F(CoreStoring, StoresEveryTextInOneSaveAndTheRestStaysAsItWas) {
    const std::string file = Fixture();
    core::Reading reading;
    std::vector<core::Item> writable;
    core::Item layout;
    Open(file, reading, writable, layout);
    std::vector<std::string> before;
    for (const core::Item& t : writable) {
        std::string bytes;
        ASSERT_EQ(reading.Read(t, bytes), Result::Ok);
        before.push_back(bytes);
    }
    const std::vector<core::NewText> news = NewTexts(writable, 3);
    ASSERT_EQ(core::StoreTexts(reading, news), Result::Ok);
    EXPECT_TRUE(Others(scratch_.Path(), "BOOK.MD").empty());

    // A fresh reading, as the plugin's: the three texts hold their new bytes, every other its old.
    core::Reading again;
    ASSERT_EQ(again.Open(host::FullPath(file), Settings()), Result::Ok);
    std::vector<core::Item> after;
    Texts(again, core::Place{}, after);
    size_t seen = 0;
    for (const core::Item& t : after) {
        if (t.readOnly) continue;
        std::string bytes;
        ASSERT_EQ(again.Read(t, bytes), Result::Ok) << t.name;
        ASSERT_LT(seen, before.size());
        EXPECT_EQ(bytes, seen < news.size() ? news[seen].bytes : before[seen]) << t.name;
        ++seen;
    }
    EXPECT_EQ(seen, before.size());
}

uint64_t Now() {
    FILETIME t;
    GetSystemTimeAsFileTime(&t);
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

std::string Joined(const ElementPath& path) {
    std::string out;
    for (const std::wstring& name : path) {
        if (!out.empty()) out += '/';
        for (wchar_t c : name) out += static_cast<char>(c);
    }
    return out;
}

// Every entry keeps its times but the entries the changed texts are dated by, whose modification
// time becomes the save's: each of them, not only the first.
TEST_F(CoreStoring, EveryTimeStaysButTheChangedTextsDatesWhichAreTheSaves) {
    const std::string file = Fixture();
    std::string bytes = Bytes(file);
    ASSERT_TRUE(testing_support::StampRecordedTimes(bytes));
    ASSERT_TRUE(testing_support::WriteBytes(file, bytes));
    testing_support::RecordedTimes before, after;
    ASSERT_TRUE(testing_support::ReadRecordedTimes(bytes, before));
    core::Reading reading;
    std::vector<core::Item> writable;
    core::Item layout;
    Open(file, reading, writable, layout);
    const std::vector<core::NewText> news = NewTexts(writable, 4);
    std::set<std::string> dated;
    for (const core::NewText& t : news) {
        std::string d;
        ASSERT_TRUE(testing_support::DatedPath(before, Joined(t.element), d)) << Joined(t.element);
        dated.insert(d);
    }
    ASSERT_GE(dated.size(), 2u);
    const uint64_t from = Now();
    ASSERT_EQ(core::StoreTexts(reading, news), Result::Ok);
    const uint64_t to = Now();
    ASSERT_TRUE(testing_support::ReadRecordedTimes(Bytes(file), after));
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, was] : before) {
        ASSERT_TRUE(after.count(path)) << path;
        const testing_support::RecordedTime& now = after.at(path);
        if (dated.count(path)) {
            EXPECT_EQ(now.created, was.created) << path;
            EXPECT_GE(now.modified, from) << path;
            EXPECT_LE(now.modified, to) << path;
        } else {
            EXPECT_TRUE(now == was) << path;
        }
    }
}

// One text that cannot be stored, or a file that takes no save: nothing of the store is in the file.
TEST_F(CoreStoring, AStoreThatCannotBeMadeWholeStoresNone) {
    struct Case {
        const char* what;
        Result expected;
    };
    const Case cases[] = {
        {"the third text's stream is gone", Result::NotStored},
        {"the third text is a layout", Result::ReadOnlyText},
        {"the file is marked read-only", Result::ReadOnlyFile},
        {"another program holds the file", Result::InUse},
        {"another program wrote the file after the read", Result::Changed},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        SCOPED_TRACE(cases[c].what);
        const std::string file = Fixture();
        core::Reading reading;
        std::vector<core::Item> writable;
        core::Item layout;
        Open(file, reading, writable, layout);
        std::vector<core::NewText> news = NewTexts(writable, 4);
        const std::string original = Bytes(file);
        FileHandle held;
        if (c == 0) {
            news[2].element.back() += L"X";
        }
        if (c == 1) {
            news[2].element = layout.element;
        }
        if (c == 2) {
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        if (c == 3) {
            reading.Release();  // the reading's own handle shares every way
            held = FileHandle(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.Valid());
        }
        if (c == 4) {
            // The same bytes, a later write time: a write all the same.
            FileHandle h(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(h.Valid());
            FILETIME now{};
            GetSystemTimeAsFileTime(&now);
            const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) + 100000000ull;
            FILETIME later{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
            ASSERT_TRUE(SetFileTime(h.Get(), nullptr, nullptr, &later));
        }
        EXPECT_EQ(core::StoreTexts(reading, news), cases[c].expected);
        held.Close();
        EXPECT_TRUE(Bytes(file) == original) << "the file changed";
        EXPECT_TRUE(Others(scratch_.Path(), "BOOK.MD").empty());
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
    }
}

// A stream's bytes as stored, through a reading of its own.
std::vector<uint8_t> Stream(const std::string& file, const ElementPath& path) {
    StorageSession session;
    const std::string full = host::FullPath(file);
    const std::wstring wide(full.begin(), full.end());
    std::vector<uint8_t> bytes;
    if (session.Open(wide.c_str()) != S_OK || !session.ReadStreamBytes(path, bytes)) bytes.assign(1, 0xEE);
    return bytes;
}

// Another program's store into the file in place, through the platform's storage: the file
// stays the same file, with a later write time.
bool StoreInPlace(const std::string& file, const ElementPath& path, const std::string& text) {
    std::vector<uint8_t> packed;
    if (!zipformat::DeflateRaw(reinterpret_cast<const uint8_t*>(text.data()), text.size(), packed)) return false;
    const std::string full = host::FullPath(file);
    const std::wstring wide(full.begin(), full.end());
    const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    std::vector<ComPtr<IStorage>> chain(1);
    if (StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, chain[0].Receive()) != S_OK) return false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        ComPtr<IStorage> child;
        if (chain.back()->OpenStorage(path[i].c_str(), nullptr, mode, nullptr, 0, child.Receive()) != S_OK) return false;
        chain.push_back(std::move(child));
    }
    ComPtr<IStream> stream;
    return chain.back()->OpenStream(path.back().c_str(), nullptr, mode, 0, stream.Receive()) == S_OK &&
           ReplaceStreamContent(stream.Get(), packed.data(), packed.size()) && chain[0]->Commit(STGC_DEFAULT) == S_OK;
}

FileState StateOf(const std::string& file) {
    const std::wstring wide(file.begin(), file.end());
    return FileStateOf(wide.c_str());
}

// F4's save: the editor stays open long, so the file need only be the one the text came from
// and the text's stream as it was extracted. Another program's store into another text is kept;
// one into this text, or another file at the name, refuses the save and changes nothing.
TEST_F(CoreStoring, ASaveOfTextsAsReadGoesOverOtherTextsChangesButNotTheirOwn) {
    struct Case {
        const char* what;
        int meanwhile;  // 0 nothing, 1 another text stored, 2 this text stored, 3 the file replaced
        Result expected;
    };
    const Case cases[] = {
        {"nothing meanwhile", 0, Result::Ok},
        {"another text stored into the file meanwhile", 1, Result::Ok},
        {"this text stored into the file meanwhile", 2, Result::TextChanged},
        {"the file replaced by a copy of itself (a save of ours)", 3, Result::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Fixture();
        core::Reading reading;
        std::vector<core::Item> writable;
        core::Item layout;
        Open(file, reading, writable, layout);
        const FileState readIn = reading.State();
        const std::wstring name = reading.FileName();
        const std::vector<uint8_t> asRead = Stream(file, writable[0].element);
        reading.Release();
        if (c.meanwhile == 1 || c.meanwhile == 2) {
            const core::Item& target = writable[c.meanwhile == 1 ? 1 : 0];
            ASSERT_TRUE(StoreInPlace(file, target.element, "// другая программа\r\n"));
        }
        if (c.meanwhile == 3) {
            const std::string copy = file + ".new";
            ASSERT_TRUE(CopyFileA(file.c_str(), copy.c_str(), FALSE));
            ASSERT_TRUE(MoveFileExA(copy.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        const std::string before = Bytes(file);
        core::NewText text{writable[0].element, "// из редактора\r\n"};
        text.asRead = &asRead;
        core::Stored stored;
        EXPECT_EQ(core::StoreTexts(name, readIn, {text}, &stored), c.expected);
        EXPECT_TRUE(Others(scratch_.Path(), "BOOK.MD").empty());
        if (c.expected != Result::Ok) {
            EXPECT_TRUE(Bytes(file) == before) << "the file changed";
            DeleteFileA(file.c_str());
            continue;
        }
        // The new version: the editor's text, what the other program stored, and the state and
        // stream the next save checks against.
        core::Reading again;
        ASSERT_EQ(again.Open(host::FullPath(file), Settings()), Result::Ok);
        std::string bytes;
        ASSERT_EQ(again.Read(writable[0], bytes), Result::Ok);
        EXPECT_EQ(bytes, "// из редактора\r\n");
        ASSERT_EQ(again.Read(writable[1], bytes), Result::Ok);
        if (c.meanwhile == 1) {
            EXPECT_EQ(bytes, "// другая программа\r\n");
        }
        again.Release();
        EXPECT_TRUE(SameFileState(stored.state, StateOf(file)));
        ASSERT_EQ(stored.streams.size(), 1u);
        EXPECT_TRUE(stored.streams[0] == Stream(file, writable[0].element));
        DeleteFileA(file.c_str());
    }
}

// The store deflates a text as the plugin's zip library does (its very function), and stores the
// bytes of a text handed in packed exactly as they are: F4's save hands in its zip's data.
TEST_F(CoreStoring, ATextIsStoredAsTheZipLibraryDeflatesItOrAsHandedInPacked) {
    std::string large;
    for (unsigned i = 0; large.size() < 300000; ++i) large += "Стр" + std::to_string(i * 2654435761u) + "\r\n";
    const std::string texts[] = {"", "Перем А;\r\n", large};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        const std::string file = Fixture();
        core::Reading reading;
        std::vector<core::Item> writable;
        core::Item layout;
        Open(file, reading, writable, layout);
        std::vector<uint8_t> deflated;
        ASSERT_TRUE(zipformat::DeflateRaw(reinterpret_cast<const uint8_t*>(t.data()), t.size(), deflated));
        core::NewText packed{writable[1].element, std::string(deflated.begin(), deflated.end())};
        packed.packed = true;
        ASSERT_EQ(core::StoreTexts(reading, {{writable[0].element, t}, packed}), Result::Ok);
        EXPECT_TRUE(Stream(file, writable[0].element) == deflated);
        EXPECT_TRUE(Stream(file, writable[1].element) == deflated);
        DeleteFileA(file.c_str());
    }
}

}  // namespace
