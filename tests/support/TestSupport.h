// What every test program shares: where the built plugin lies, a host per test with its own
// registry branch, scratch folders, and the real MD files when this machine has them.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/Files.h"
#include "host/Text.h"
#include "host/PluginHost.h"

namespace testing_support {

std::string DistDir();      // the installed plugin folder (Zindle.dll and its files)
std::string TestBinDir();   // where the test programs and test libraries are built
std::string RealMdDir();    // the real sample files; "" when absent
std::string RealMdFile(const std::string& name);  // full path, or "" when absent

// A registry branch of the test's own under HKEY_CURRENT_USER, removed before and after.
std::string UniqueRootKey();
void DeleteRegistryTree(const std::string& key);

// A scratch folder removed when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return host::JoinPath(path_, name); }

private:
    std::string path_;
};

// A fixture with a loaded plugin (started as the host starts it) under a fresh registry branch.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reloads the plugin, e.g. after settings were put in the registry by hand.
    void Restart(host::PluginHost::Options options);
    host::PluginHost::Options DefaultOptions() const;

    std::string rootKey_;
    std::unique_ptr<host::PluginHost> host_;
    ScratchFolder scratch_;
};

}  // namespace testing_support
