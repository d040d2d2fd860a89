// The zip and unzip calls, driven into the check library (tests/checkzip), which
// checks every field of each record it receives, and into the record filling directly.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "tests/support/TestSupport.h"
#include "tests/transfer/checkzip/CheckZip.h"
#include "transfer/ZipCalls.h"
#include "ziplibs/InfoZip.h"

namespace {

using testing_support::ScratchFolder;
using testing_support::TestBinDir;

// A bridge over two copies of the check library, named ZIPDLL.LIB and UNZDLL.LIB.
class ZipCallsTest : public ::testing::Test {
protected:
    // One DLL is copied under two file names so that Windows loads it as two modules, each with
    // its own counters and recorded arguments. The copies must exist before the archiver loads
    // them, and the states can be fetched only after loading. A test can then tell which of the
    // two libraries a call reached.
    void SetUp() override {
        ASSERT_FALSE(libs_.Path().empty());
        const std::string source = host::JoinPath(TestBinDir(), "checkzip.dll");
        ASSERT_TRUE(CopyFileA(source.c_str(), libs_.File("ZIPDLL.LIB").c_str(), FALSE)) << source;
        ASSERT_TRUE(CopyFileA(source.c_str(), libs_.File("UNZDLL.LIB").c_str(), FALSE));
        archiver_ = std::make_unique<CInfoZip>(libs_.Path() + "\\");
        ASSERT_EQ(archiver_->LoadZipLibrary(), 1);
        ASSERT_EQ(archiver_->LoadUnzipLibrary(), 1);
        zip_ = StateOf(archiver_->ZipModule.Get());
        unzip_ = StateOf(archiver_->UnzipModule.Get());
        ASSERT_NE(zip_, nullptr);
        ASSERT_NE(unzip_, nullptr);
        ASSERT_NE(zip_, unzip_) << "the two copies must be separate modules";
        char dir[MAX_PATH];
        GetCurrentDirectoryA(sizeof dir, dir);
        startDir_ = dir;
    }
    // The test framework runs this before it destroys the members, so the archiver goes while the
    // folder with its DLL copies still exists. The working directory belongs to the whole process,
    // so it is put back for the tests that follow.
    void TearDown() override {
        archiver_.reset();
        SetCurrentDirectoryA(startDir_.c_str());
    }

    static CheckZipState* StateOf(HMODULE m) {
        // The step through void* avoids a direct cast between unrelated function pointer types,
        // which some compilers warn about. A module without the export gives null, which SetUp
        // asserts against.
        auto proc = reinterpret_cast<CheckZipStateProc>(reinterpret_cast<void*>(GetProcAddress(m, "CheckZipGetState")));
        return proc ? proc() : nullptr;
    }

    static std::string Current() {
        char dir[MAX_PATH];
        DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
        // The returned length sets the size of the string, so a failed call, which returns 0,
        // gives an empty one.
        return std::string(dir, n);
    }

    ScratchFolder libs_;
    ScratchFolder work_;
    std::unique_ptr<CInfoZip> archiver_;
    CheckZipState* zip_ = nullptr;
    CheckZipState* unzip_ = nullptr;
    std::string startDir_;
};

TEST_F(ZipCallsTest, ArchiveCallbackReturnsZero) {
    unsigned char record[32] = {};
    EXPECT_EQ(ArchiveCallback(record), 0u);
    EXPECT_EQ(ArchiveCallback(nullptr), 0u);
}

// A record as the libraries read its bytes: the callback's address at one offset, 4-byte values
// at others, and zero everywhere else, the alignment gaps of the 64-bit layout included.
struct RecordImage {
    size_t size;
    size_t callbackOffset;
    std::vector<std::pair<size_t, uint32_t>> words;  // offset, value
};

#if defined(_WIN64)
// Pointers are 8 bytes here and 4 in the other branch, so the same values sit at different
// offsets: the 8 is at 68 here and at 60 there.
const RecordImage kZipImage{32920, 16, {{8, kCheckZipVersion}, {68, 8}, {88, 1}, {144, 7}}};
const RecordImage kUnzipImage{32864, 16, {{8, kCheckUnzipVersion}, {44, 1}, {64, 1}, {68, 1}, {88, 7}}};
#else
const RecordImage kZipImage{16516, 12, {{8, kCheckZipVersion}, {60, 8}, {80, 1}, {128, 7}}};
const RecordImage kUnzipImage{16460, 12, {{8, kCheckUnzipVersion}, {36, 1}, {56, 1}, {60, 1}, {72, 7}}};
#endif

// Each byte is either covered by an expected value or must be zero. For the 64-bit zip record the
// callback takes 8 bytes and the four words 16, which leaves 32896 of 32920 bytes to be zero.
void ExpectImage(const void* record, size_t size, const RecordImage& image) {
    // Checked first, because the offsets are only within the record when the size matches. A
    // failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(size, image.size);
    const auto* b = static_cast<const unsigned char*>(record);
    std::vector<bool> set(size, false);
    uintptr_t callback = 0;
    // Copying the bytes reads the value without relying on the alignment or type of the record.
    std::memcpy(&callback, b + image.callbackOffset, sizeof callback);
    EXPECT_EQ(callback, reinterpret_cast<uintptr_t>(&ArchiveCallback));
    std::fill_n(set.begin() + static_cast<ptrdiff_t>(image.callbackOffset), sizeof callback, true);
    for (auto [offset, value] : image.words) {
        uint32_t v = 0;
        std::memcpy(&v, b + offset, sizeof v);
        EXPECT_EQ(v, value) << "offset " << offset;
        std::fill_n(set.begin() + static_cast<ptrdiff_t>(offset), sizeof v, true);
    }
    for (size_t i = 0; i < size; ++i) {
        if (!set[i]) {
            // ASSERT stops at the first stray byte; EXPECT could print thousands of failures for
            // one unfilled record.
            ASSERT_EQ(b[i], 0) << "offset " << i;
        }
    }
}

TEST_F(ZipCallsTest, FillZipParamsWritesTheTableAndAsksTheVersionAnew) {
    auto p = std::make_unique<ZipParams>();
    // The nonzero pattern makes a byte that the filling skips visible, padding included; on fresh
    // zeroed memory it would go unnoticed.
    std::memset(p.get(), 0xCC, sizeof *p);
    const int before = zip_->versionCalls;
    FillZipParams(*archiver_, *p);
    EXPECT_EQ(zip_->versionCalls, before + 1);
    ExpectImage(p.get(), sizeof *p, kZipImage);
    // A second fill of the same record must raise the counter again, so a version remembered from
    // the first would fail here.
    FillZipParams(*archiver_, *p);
    EXPECT_EQ(zip_->versionCalls, before + 2);
}

TEST_F(ZipCallsTest, FillUnzipParamsWritesTheTable) {
    auto p = std::make_unique<UnzipParams>();
    std::memset(p.get(), 0xCC, sizeof *p);
    FillUnzipParams(*archiver_, *p);
    ExpectImage(p.get(), sizeof *p, kUnzipImage);
}

TEST(ZipCallsNotLoaded, FillGivesVersionZeroAndErrorState3) {
    CInfoZip none("");
    auto zp = std::make_unique<ZipParams>();
    FillZipParams(none, *zp);
    EXPECT_EQ(zp->Version, 0u);
    EXPECT_EQ(none.ErrorState, 3);
    // Reset so that the 3 expected below can only come from FillUnzipParams.
    none.ErrorState = 0;
    auto up = std::make_unique<UnzipParams>();
    FillUnzipParams(none, *up);
    EXPECT_EQ(up->Version, 0u);
    EXPECT_EQ(none.ErrorState, 3);
}

TEST(ZipCallsNotLoaded, NeitherJobSucceedsNorChangesTheDirectory) {
    CInfoZip none("");
    // The destination exists, so a missing folder cannot be the reason for the 0 from
    // UnzipArchive.
    ScratchFolder dest;
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    const char* names[] = {"a.txt"};
    EXPECT_EQ(ZipFiles(none, "Z:\\nowhere\\x.zip", names, 1), 0);
    EXPECT_EQ(UnzipArchive(none, "Z:\\nowhere\\x.zip", dest.Path().c_str()), 0);
    char after[MAX_PATH];
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(before, after);
}

// ZipFiles returns 1 only if the library's result equals the number of names. With one name, 1
// succeeds, while 0, 2 and -1 give 0 although the library was called each time, hence four calls
// in the end.
TEST_F(ZipCallsTest, ZipFilesHandsOverACheckedRecordAndAppliesTheCountRule) {
    const std::string zipName = work_.File("MD Programm text.zip");
    const char* names[] = {"Модуль формы"};
    zip_->zipResult = 1;
    EXPECT_EQ(ZipFiles(*archiver_, zipName.c_str(), names, 1), 1);
    EXPECT_EQ(zip_->zipCalls, 1);
    EXPECT_STREQ(zip_->problems, "");
    EXPECT_EQ(zip_->zipName, zipName);
    EXPECT_EQ(zip_->specCount, 1);
    EXPECT_STREQ(zip_->specs[0], names[0]);
    // The call must reach the zip copy and leave the other module alone.
    EXPECT_EQ(unzip_->zipCalls, 0);

    zip_->zipResult = 0;
    EXPECT_EQ(ZipFiles(*archiver_, zipName.c_str(), names, 1), 0);
    zip_->zipResult = 2;
    EXPECT_EQ(ZipFiles(*archiver_, zipName.c_str(), names, 1), 0);
    zip_->zipResult = -1;
    EXPECT_EQ(ZipFiles(*archiver_, zipName.c_str(), names, 1), 0);
    EXPECT_EQ(zip_->zipCalls, 4);
    EXPECT_STREQ(zip_->problems, "");
}

TEST_F(ZipCallsTest, ZipFilesWithZeroNamesSucceedsExactlyWhenTheLibraryReturnsZero) {
    zip_->zipResult = 0;
    // The same rule with a count of 0: a result of 0 matches and 1 does not. The name array may be
    // null then.
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", nullptr, 0), 1);
    EXPECT_STREQ(zip_->problems, "");
    EXPECT_EQ(zip_->specCount, 0);
    zip_->zipResult = 1;
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", nullptr, 0), 0);
}

TEST_F(ZipCallsTest, ZipFilesWithSeveralNamesSetsOnlyTheirSlots) {
    const char* names[] = {"one", "two", "three"};
    zip_->zipResult = 3;
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", names, 3), 1);
    EXPECT_STREQ(zip_->problems, "");
    EXPECT_EQ(zip_->specCount, 3);
    EXPECT_STREQ(zip_->specs[2], "three");
}

TEST_F(ZipCallsTest, ZipFilesDoesNotChangeTheCurrentDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA(work_.Path().c_str()));
    const std::string here = Current();
    const char* names[] = {"a"};
    zip_->zipResult = 1;
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", names, 1), 1);
    // The check library records the directory it was called in, so this also catches a change that
    // is undone before ZipFiles returns.
    EXPECT_EQ(std::string(zip_->currentDir), here);
    EXPECT_EQ(Current(), here);
}

TEST_F(ZipCallsTest, NamesThatDoNotFitAFileSpecOrTooManyAreRefusedWithoutACall) {
    // 260 characters and the terminating null fill a 261-byte file spec exactly; one more
    // character would not fit.
    const std::string fits(260, 'a');
    const std::string tooLong(261, 'a');
    const char* ok[] = {fits.c_str()};
    const char* bad[] = {tooLong.c_str()};
    // A result of 1 would satisfy the count rule for the single long name, so the 0 below comes
    // from the refusal.
    zip_->zipResult = 1;
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", ok, 1), 1);
    EXPECT_STREQ(zip_->problems, "");
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", bad, 1), 0);
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", ok, -1), 0);
    std::vector<const char*> many(kMaxFileSpecs + 1, "a");
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", many.data(), kMaxFileSpecs + 1), 0);
    // Still the one call from the fitting name: the long name, the negative count and the excess
    // count never reached the library.
    EXPECT_EQ(zip_->zipCalls, 1);
    // The largest allowed count passes, which places the limit exactly between kMaxFileSpecs and
    // one more.
    zip_->zipResult = kMaxFileSpecs;
    EXPECT_EQ(ZipFiles(*archiver_, "x.zip", many.data(), kMaxFileSpecs), 1);
    EXPECT_STREQ(zip_->problems, "");
}

TEST_F(ZipCallsTest, UnzipArchiveRunsTheLibraryInTheDestinationAndRestoresTheDirectory) {
    const std::string here = Current();
    const std::string zipName = work_.File("MD Programm text");
    // Unlike zipping, the library's result does not decide success: 0 here and 7 below both give
    // 1.
    unzip_->unzipResult = 0;  // not examined
    EXPECT_EQ(UnzipArchive(*archiver_, zipName.c_str(), work_.Path().c_str()), 1);
    EXPECT_EQ(unzip_->unzipCalls, 1);
    EXPECT_STREQ(unzip_->problems, "");
    EXPECT_EQ(unzip_->zipName, zipName);
    EXPECT_STREQ(unzip_->specs[0], "*.*");
    EXPECT_EQ(unzip_->specCount, 1);
    // Windows paths ignore case, so the directory may come back spelled differently.
    EXPECT_STRCASEEQ(unzip_->currentDir, work_.Path().c_str());
    EXPECT_EQ(Current(), here);
    EXPECT_EQ(zip_->unzipCalls, 0);

    unzip_->unzipResult = 7;
    // A trailing backslash on the destination is accepted as well.
    EXPECT_EQ(UnzipArchive(*archiver_, zipName.c_str(), (work_.Path() + "\\").c_str()), 1);
    EXPECT_STREQ(unzip_->problems, "");
    EXPECT_EQ(Current(), here);
}

TEST_F(ZipCallsTest, UnzipArchiveIntoAFolderThatCannotBeMadeCurrentDoesNotCallTheLibrary) {
    const std::string here = Current();
    const std::string missing = work_.File("no such folder");
    // The library works in the current directory, so without the switch it would unpack into
    // whatever folder is current; the call is refused instead.
    EXPECT_EQ(UnzipArchive(*archiver_, "x", missing.c_str()), 0);
    EXPECT_EQ(unzip_->unzipCalls, 0);
    EXPECT_EQ(Current(), here);
}

}  // namespace

namespace {

// The check library itself notices a wrong field, so that its silence above means something.
TEST_F(ZipCallsTest, TheCheckLibraryReportsAWrongField) {
    auto p = std::make_unique<ZipParams>();
    FillZipParams(*archiver_, *p);
    p->Field60 = 9;
    p->Zeros84[3] = 1;
    // Calling the entry directly bypasses ZipFiles, so the altered record arrives as it is.
    archiver_->ZipExecEntry(p.get());
    // Both faults are looked for in the same text, since one call can report several problems. The
    // expected offsets are the same in 32-bit and 64-bit builds.
    EXPECT_NE(std::string(zip_->problems).find("offset 60"), std::string::npos) << zip_->problems;
    EXPECT_NE(std::string(zip_->problems).find("offsets 84"), std::string::npos) << zip_->problems;

    auto u = std::make_unique<UnzipParams>();
    FillUnzipParams(*archiver_, *u);
    // Four bytes hold "*.*" and its null, so the text is right and only the buffer size is wrong.
    // The test keeps ownership and frees it after the call.
    char* spec = static_cast<char*>(std::malloc(4));  // not a 261-byte buffer
    std::memcpy(spec, "*.*", 4);
    u->FileSpecCount = 1;
    u->FileSpecs[0] = spec;
    archiver_->UnzipExecEntry(u.get());
    std::free(spec);
    // FillUnzipParams leaves the archive name null and nothing sets it here, so that is reported
    // along with the buffer.
    EXPECT_NE(std::string(unzip_->problems).find("zip name: null"), std::string::npos) << unzip_->problems;
    EXPECT_NE(std::string(unzip_->problems).find("file spec buffer size"), std::string::npos) << unzip_->problems;
}

}  // namespace
