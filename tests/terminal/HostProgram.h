// Runs zindle-host.exe as a user runs it: its own process, arguments, standard input, an
// environment of its own, and what it writes and returns.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace host_program {

struct Outcome {
    int status = -1;
    std::string out;  // standard output, bytes as written (UTF-8 under Wine)
    std::string err;
    std::vector<std::string> ErrLines() const;
    std::vector<std::string> OutLines() const;
};

struct RunOptions {
    std::string input;                          // standard input
    std::map<std::string, std::string> env;     // variables set for the run ("" removes one)
};

std::string HostExe();            // the built program, beside the plugin folder
std::string TestEditorExe();      // a stand-in editor (see TestEditor.cpp)
std::string SampleSourceDir();    // samples/book of the source tree

// Arguments are UTF-8; each is quoted for the command line.
Outcome RunHost(const std::vector<std::string>& args, const RunOptions& options = {});

// Paths: the tests work with OEM paths (the file functions' code page) and hand UTF-8 ones
// to the program.
std::string Utf8(const std::string& oem);
std::string Oem(const std::string& utf8);

// Stored texts of a file read straight through OLE32: path -> bytes.
std::map<std::string, std::string> Streams(const std::string& oemFile);
// The inflated text of a stream (Windows-1251).
std::string InflatedText(const std::string& oemFile, const std::string& streamPath);
std::string Cp1251(const std::string& utf8);
std::string CrLf(const std::string& text);

// A fixture of the tests' own: one object per kind that shows in the panel, small texts.
host::MdConfig SmallConfig();

// A test with a scratch folder, a registry branch of its own for the program, and helpers.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs with --root-key of this test prepended.
    Outcome Host(std::vector<std::string> args, const RunOptions& options = {});
    // Writes the config as an MD file in the scratch folder; its OEM path.
    std::string Fixture(const host::MdConfig& config, const std::string& name = "BOOK.MD");
    std::string FileBytes(const std::string& oemPath);

    testing_support::ScratchFolder scratch_;
    std::string rootKey_;
};

}  // namespace host_program
