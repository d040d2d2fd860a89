// RegDeleteTreeA comes with Vista; only the tests use it.
#undef _WIN32_WINNT
// Has to stand before windows.h, which decides by this value which functions it declares.
#define _WIN32_WINNT 0x0600
#include <windows.h>

#include "tests/support/TestSupport.h"

namespace testing_support {

std::string DistDir() { return ZINDLE_DIST_DIR; }
std::string TestBinDir() { return ZINDLE_TESTBIN_DIR; }

std::string RealMdDir() { return host::DirectoryExists(ZINDLE_REALMD_DIR) ? ZINDLE_REALMD_DIR : ""; }

// An empty result covers both a missing folder and a missing file, so a test can skip on either.
std::string RealMdFile(const std::string& name) {
    std::string dir = RealMdDir();
    if (dir.empty()) return {};
    std::string path = host::JoinPath(dir, name);
    return host::FileExists(path) ? path : "";
}

// Gives a key ending like "Suite.Name-1234-1": the process id separates programs running at once,
// the counter separates calls within one. A backslash in a test name would split it into nested
// keys, so it is replaced.
std::string UniqueRootKey() {
    static unsigned counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return "Software\\ZindleTests\\" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++counter);
}

void DeleteRegistryTree(const std::string& key) { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }

ScratchFolder::ScratchFolder() : path_(host::MakeTempFolder("zindle-test")) {}
ScratchFolder::~ScratchFolder() {
    // The current directory may lie inside: step out first.
    char tmp[MAX_PATH];
    if (GetTempPathA(sizeof tmp, tmp)) SetCurrentDirectoryA(tmp);
    host::RemoveTree(path_);
}

host::PluginHost::Options PluginTest::DefaultOptions() const {
    host::PluginHost::Options o;
    o.pluginDir = DistDir();
    o.rootKey = rootKey_;
    return o;
}

void PluginTest::SetUp() {
    ASSERT_FALSE(scratch_.Path().empty());
    rootKey_ = UniqueRootKey();
    // Process ids come round again, so a run that was cut short may have left a branch of this
    // very name.
    DeleteRegistryTree(rootKey_);
    host_ = std::make_unique<host::PluginHost>(DefaultOptions());
    ASSERT_TRUE(host_->Loaded()) << host_->Error();
}

void PluginTest::Restart(host::PluginHost::Options options) {
    // Dropped first: a plain assignment would build the new host while the old one was still
    // alive.
    host_.reset();
    host_ = std::make_unique<host::PluginHost>(std::move(options));
    ASSERT_TRUE(host_->Loaded()) << host_->Error();
}

void PluginTest::TearDown() {
    // The host goes before its registry branch, so that the branch is deleted with nobody using
    // it.
    host_.reset();
    DeleteRegistryTree(rootKey_);
}

}  // namespace testing_support
