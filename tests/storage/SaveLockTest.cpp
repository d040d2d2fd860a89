// A save's hold on the file: shared with nobody, its structure checked through the hold (or
// taken from the reading that came before, while the file is in that reading's state), and
// the refusals a save says: in use, read-only, damaged.
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "mdbuilder/CompoundFileImage.h"
#include "mdfile/storage/SaveLock.h"
#include "mdfile/storage/StorageSession.h"
#include "tests/storage/CompoundImage.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ScratchFolder;
using testing_support::WriteBytes;

const ElementPath kModule = {L"TypedText", L"ModuleText_Number1", L"MD Programm text"};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string Fixture() {
    return host::CompoundFileImage({}, {{"Metadata/Main MetaData Stream", "meta"},
                                        {"TypedText/ModuleText_Number1/MD Programm text", std::string(3000, 'm')}});
}

TEST(SaveLock, HoldsTheFileAgainstEveryOtherOpeningAndReadsAStreamAsStored) {
    ScratchFolder scratch;
    const std::string file = scratch.File("A.MD");
    ASSERT_TRUE(WriteBytes(file, Fixture()));
    SaveLock lock;
    ASSERT_EQ(lock.Take(Wide(file).c_str()), S_OK);
    EXPECT_TRUE(lock.State().valid);
    EXPECT_TRUE(SameFileState(lock.State(), FileStateOf(Wide(file).c_str())));
    const uint32_t stream = lock.Elements().FindStream(kModule);
    ASSERT_NE(stream, ElementTree::kNone);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(lock.ReadStream(stream, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(3000, 'm'));
    // A reader, and a second save, meet a busy file.
    FileHandle reader(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(reader.Valid());
    SaveLock second;
    EXPECT_EQ(second.Take(Wide(file).c_str()), kFileBusy);
    lock.Release();
    EXPECT_EQ(second.Take(Wide(file).c_str()), S_OK);
}

TEST(SaveLock, RefusesWhatASaveRefuses) {
    ScratchFolder scratch;
    struct Case {
        const char* what;
        HRESULT expected;
    };
    const Case cases[] = {
        {"another program reads the file", kFileBusy},
        {"the file's directory is cut off", STG_E_DOCFILECORRUPT},
        {"no file", STG_E_FILENOTFOUND},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        SCOPED_TRACE(cases[c].what);
        const std::string file = scratch.File("B" + std::to_string(c) + ".MD");
        std::string bytes = Fixture();
        if (c == 1) {
            testing_support::CompoundImage image(bytes);
            bytes.resize(image.EntryOffset(0) + 64);
        }
        if (c != 2) {
            ASSERT_TRUE(WriteBytes(file, bytes));
        }
        FileHandle held;
        if (c == 0) {
            held = FileHandle(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.Valid());
        }
        SaveLock lock;
        EXPECT_EQ(lock.Take(Wide(file).c_str()), cases[c].expected);
        EXPECT_FALSE(lock.Held());
        held.Close();
    }
}

// The reading's tree is taken only while the file is in the state the reading found: a file
// written since (another size, another write time) is checked afresh.
TEST(SaveLock, TakesAReadingsTreeOnlyInTheStateTheReadingFound) {
    ScratchFolder scratch;
    const std::string file = scratch.File("C.MD");
    ASSERT_TRUE(WriteBytes(file, Fixture()));
    KnownTree known;
    {
        StorageSession reading;
        ASSERT_EQ(reading.Open(Wide(file).c_str()), S_OK);
        known = {reading.File(), reading.SharedElements()};
    }
    ASSERT_TRUE(known.tree);
    {
        SaveLock lock;
        ASSERT_EQ(lock.Take(Wide(file).c_str(), &known), S_OK);
        EXPECT_EQ(lock.Tree().get(), known.tree.get());
    }
    // The same bytes with a later write time: a write all the same.
    {
        FileHandle h(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
        ASSERT_TRUE(h.Valid());
        FILETIME later = known.state.written;
        later.dwHighDateTime += 1;
        ASSERT_TRUE(SetFileTime(h.Get(), nullptr, nullptr, &later));
    }
    SaveLock lock;
    ASSERT_EQ(lock.Take(Wide(file).c_str(), &known), S_OK);
    EXPECT_NE(lock.Tree().get(), known.tree.get());
    EXPECT_NE(lock.Elements().FindStream(kModule), ElementTree::kNone);
    // A tree that is no tree of this file is not taken in another state either: a damaged file
    // is refused, whatever the caller knew.
    lock.Release();
    testing_support::CompoundImage image(Fixture());
    std::string cut = Fixture();
    cut.resize(image.EntryOffset(0) + 64);
    ASSERT_TRUE(WriteBytes(file, cut));
    EXPECT_EQ(lock.Take(Wide(file).c_str(), &known), STG_E_DOCFILECORRUPT);
}

}  // namespace
