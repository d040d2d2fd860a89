// Shared by the spine's tests: a plugin folder of the test's own (a copy of Zindle.dll with
// stand-in libraries, or without them), compound files to offer, and raw offers to the plugin.
#pragma once

#include <string>

#include <windows.h>

#include "tests/support/TestSupport.h"

namespace spine_testing {

// The stand-in libraries built for the tests: "fakezip", "fakezip_noexec", "fakezip_noversion".
std::string FakeLibrary(const char* variant);
// Copies a stand-in into a folder under the given name.
bool InstallLibrary(const std::string& folder, const char* variant, const char* asName);
// Whether a module of that full path is loaded in this process.
bool Mapped(const std::string& path);
// A small compound file at path (a name in the code page of the file functions).
bool MakeCompoundFile(const std::string& path);
// Puts one registry value under HKEY_CURRENT_USER, creating the key.
bool PutValue(const std::string& key, const char* name, DWORD type, const std::string& bytes);
bool KeyExists(const std::string& key);
std::string Dword(uint32_t value);  // the 4 little-endian bytes of a number

// The plugin loaded from a plugin folder of the test's own, with both stand-ins installed as
// ZIPDLL.LIB and UNZDLL.LIB; the test's scratch folder holds the files it offers.
class OfferTest : public testing_support::PluginTest {
protected:
    void SetUp() override;
    // Starts the plugin again from the test's plugin folder (SetStartupInfo reads the settings).
    void RestartPlugin();

    std::string PluginFolder() const { return plugins_.Path(); }
    std::string ZipPath() const { return plugins_.File("ZIPDLL.LIB"); }
    std::string UnzipPath() const { return plugins_.File("UNZDLL.LIB"); }

    // OpenFilePlugin with exactly this name while cwd is the current directory, as the host
    // calls it. The handle, or INVALID_HANDLE_VALUE.
    HANDLE Offer(const char* name, const std::string& cwd);
    void Close(HANDLE plugin);
    // Offers, closes again when accepted, and expects the current directory to be cwd after.
    bool Accepts(const std::string& name, const std::string& cwd);

    testing_support::ScratchFolder plugins_;
};

}  // namespace spine_testing
