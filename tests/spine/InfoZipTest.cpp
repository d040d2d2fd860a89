// The bridge to the zip and unzip libraries, over stand-in libraries built by the tests.
#include <string>

#include "tests/spine/fakezip/FakeZip.h"
#include "tests/support/SpineFixture.h"
#include "ziplibs/InfoZip.h"

namespace {

using spine_testing::InstallLibrary;
using spine_testing::Mapped;

class InfoZipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(libs_.Path().empty()); }
    // The folder as the bridge takes it: with its trailing backslash.
    std::string Dir() const { return libs_.Path() + "\\"; }
    // Full paths, so that a module of the same name loaded from some other folder is not taken for
    // this one.
    std::string Zip() const { return libs_.File("ZIPDLL.LIB"); }
    std::string Unzip() const { return libs_.File("UNZDLL.LIB"); }
    // A null variant leaves that library out of the folder. A failed ASSERT_TRUE leaves only this
    // helper, not the test that called it.
    void Install(const char* zipVariant, const char* unzipVariant) {
        if (zipVariant) {
            ASSERT_TRUE(InstallLibrary(libs_.Path(), zipVariant, "ZIPDLL.LIB"));
        }
        if (unzipVariant) {
            ASSERT_TRUE(InstallLibrary(libs_.Path(), unzipVariant, "UNZDLL.LIB"));
        }
    }
    testing_support::ScratchFolder libs_;
};

TEST_F(InfoZipTest, LoadsBothLibrariesWithTheirEntryPointsAndAsksTheirVersions) {
    Install("fakezip", "fakezip");
    CInfoZip zip(Dir());
    EXPECT_EQ(zip.IsZipLoaded(), 0);
    EXPECT_EQ(zip.IsUnzipLoaded(), 0);
    ASSERT_EQ(zip.LoadZipLibrary(), 1);
    ASSERT_EQ(zip.LoadUnzipLibrary(), 1);
    EXPECT_EQ(zip.IsZipLoaded(), 1);
    EXPECT_EQ(zip.IsUnzipLoaded(), 1);
    EXPECT_EQ(zip.ZipModule.Get(), GetModuleHandleA(Zip().c_str()));
    EXPECT_EQ(zip.UnzipModule.Get(), GetModuleHandleA(Unzip().c_str()));
    // Both files are copies of one variant, yet under two paths they are two modules with handles
    // of their own.
    EXPECT_NE(zip.ZipModule.Get(), zip.UnzipModule.Get());
    EXPECT_EQ(zip.GetZipVersion(), kFakeZipVersion);
    EXPECT_EQ(zip.GetUnzipVersion(), kFakeUnzipVersion);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNoError);
}

// A second load keeps the first: one unload then frees the file.
TEST_F(InfoZipTest, ASecondLoadDoesNotLoadTheFileAgain) {
    Install("fakezip", "fakezip");
    CInfoZip zip(Dir());
    ASSERT_EQ(zip.LoadZipLibrary(), 1);
    ASSERT_EQ(zip.LoadUnzipLibrary(), 1);
    HMODULE zipModule = zip.ZipModule.Get(), unzipModule = zip.UnzipModule.Get();
    // Windows counts the loads of a module. Had this call loaded the file again, the count would
    // be 2, the single unload below would leave 1, and the file would stay mapped.
    EXPECT_EQ(zip.LoadZipLibrary(), 1);
    EXPECT_EQ(zip.LoadUnzipLibrary(), 1);
    EXPECT_EQ(zip.ZipModule.Get(), zipModule);
    EXPECT_EQ(zip.UnzipModule.Get(), unzipModule);

    EXPECT_EQ(zip.UnloadZipLibrary(), 1);
    EXPECT_FALSE(Mapped(Zip()));
    EXPECT_TRUE(Mapped(Unzip()));
    EXPECT_EQ(zip.IsZipLoaded(), 0);
    // The entry pointers must go with the module, since they would point into memory that is no
    // longer mapped.
    EXPECT_EQ(zip.ZipExecEntry, nullptr);
    EXPECT_EQ(zip.ZipVersionEntry, nullptr);
    EXPECT_EQ(zip.UnloadUnzipLibrary(), 1);
    EXPECT_FALSE(Mapped(Unzip()));
    EXPECT_EQ(zip.UnzipExecEntry, nullptr);
    EXPECT_EQ(zip.UnzipVersionEntry, nullptr);
}

TEST_F(InfoZipTest, AMissingFileFailsWithErrorState1) {
    CInfoZip zip(Dir());
    EXPECT_EQ(zip.LoadZipLibrary(), 0);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kLoadFailed);
    // Without this reset the check after the unzip load would pass on the error left by the zip
    // load.
    zip.ErrorState = CInfoZip::kNoError;
    EXPECT_EQ(zip.LoadUnzipLibrary(), 0);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kLoadFailed);
    EXPECT_EQ(zip.IsZipLoaded(), 0);
    EXPECT_EQ(zip.IsUnzipLoaded(), 0);
}

// Without a folder nothing is looked for on the search path.
TEST_F(InfoZipTest, WithoutAFolderNothingIsLoaded) {
    Install("fakezip", "fakezip");
    // The libraries lie in the current directory, where a load by bare file name could find them.
    // The failures below therefore show that an empty folder stops the load by itself.
    ASSERT_TRUE(SetCurrentDirectoryA(libs_.Path().c_str()));
    CInfoZip zip("");
    EXPECT_EQ(zip.LoadZipLibrary(), 0);
    EXPECT_EQ(zip.LoadUnzipLibrary(), 0);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kLoadFailed);
    EXPECT_FALSE(Mapped(Zip()));
}

// A library that lacks an entry point does not count as loaded and is freed at once.
TEST_F(InfoZipTest, ALibraryLackingAnEntryPointFailsWithErrorState2) {
    for (const char* variant : {"fakezip_noexec", "fakezip_noversion"}) {
        SCOPED_TRACE(variant);
        // The second round writes over the files of the first, which Windows refuses while they
        // are mapped. It relies on the failed loads having freed them.
        Install(variant, variant);
        CInfoZip zip(Dir());
        EXPECT_EQ(zip.LoadZipLibrary(), 0);
        EXPECT_EQ(zip.ErrorState, CInfoZip::kEntryMissing);
        EXPECT_EQ(zip.IsZipLoaded(), 0);
        EXPECT_FALSE(zip.ZipModule);
        EXPECT_FALSE(Mapped(Zip()));

        zip.ErrorState = CInfoZip::kNoError;
        EXPECT_EQ(zip.LoadUnzipLibrary(), 0);
        EXPECT_EQ(zip.ErrorState, CInfoZip::kEntryMissing);
        EXPECT_EQ(zip.IsUnzipLoaded(), 0);
        EXPECT_FALSE(zip.UnzipModule);
        EXPECT_FALSE(Mapped(Unzip()));

        // The failed unzip load left kEntryMissing, so kNotLoaded here is set by the version query
        // itself.
        EXPECT_EQ(zip.GetZipVersion(), 0u);
        EXPECT_EQ(zip.ErrorState, CInfoZip::kNotLoaded);
        // With nothing loaded, unloading still reports success.
        EXPECT_EQ(zip.UnloadLibraries(), 1);
    }
}

// A complete library loads after a broken one failed in the same bridge.
TEST_F(InfoZipTest, ALoadAfterAFailedOneStartsAfresh) {
    Install("fakezip_noexec", "fakezip_noexec");
    CInfoZip zip(Dir());
    ASSERT_EQ(zip.LoadZipLibrary(), 0);
    ASSERT_EQ(zip.LoadUnzipLibrary(), 0);
    Install("fakezip", "fakezip");
    // ErrorState is not reset after the failed loads, so an old error must not keep a new load
    // from succeeding.
    EXPECT_EQ(zip.LoadZipLibrary(), 1);
    EXPECT_EQ(zip.LoadUnzipLibrary(), 1);
    EXPECT_EQ(zip.GetZipVersion(), kFakeZipVersion);
}

TEST_F(InfoZipTest, UnloadingWhatWasNeverLoadedChangesNothing) {
    CInfoZip zip(Dir());
    EXPECT_EQ(zip.UnloadLibraries(), 1);
    EXPECT_EQ(zip.UnloadZipLibrary(), 1);
    EXPECT_EQ(zip.UnloadUnzipLibrary(), 1);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNoError);
    EXPECT_EQ(zip.IsZipLoaded(), 0);
}

TEST_F(InfoZipTest, AVersionOfALibraryNotLoadedIs0WithErrorState3) {
    Install("fakezip", nullptr);
    CInfoZip zip(Dir());
    EXPECT_EQ(zip.GetZipVersion(), 0u);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNotLoaded);

    ASSERT_EQ(zip.LoadZipLibrary(), 1);
    // Clears the kNotLoaded of the first query, so that the next check sees only what the unzip
    // query sets.
    zip.ErrorState = CInfoZip::kNoError;
    EXPECT_EQ(zip.GetUnzipVersion(), 0u);  // only the zip library is there
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNotLoaded);
    zip.ErrorState = CInfoZip::kNoError;
    EXPECT_EQ(zip.GetZipVersion(), kFakeZipVersion);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNoError);

    zip.UnloadZipLibrary();
    // After the unload the query must answer 0 again instead of calling through the entry it had
    // before.
    EXPECT_EQ(zip.GetZipVersion(), 0u);
    EXPECT_EQ(zip.ErrorState, CInfoZip::kNotLoaded);
}

TEST_F(InfoZipTest, DestroyingTheBridgeFreesBothLibraries) {
    Install("fakezip", "fakezip");
    {
        CInfoZip zip(Dir());
        ASSERT_EQ(zip.LoadZipLibrary(), 1);
        ASSERT_EQ(zip.LoadUnzipLibrary(), 1);
        // Shows the file was mapped while the bridge lived, so its absence after the scope is the
        // destructor's doing.
        ASSERT_TRUE(Mapped(Zip()));
    }
    EXPECT_FALSE(Mapped(Zip()));
    EXPECT_FALSE(Mapped(Unzip()));
}

}  // namespace
