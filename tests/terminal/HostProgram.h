// Runs zindle-host.exe as a user runs it: its own process, arguments, standard input, an
// environment of its own, and what it writes and returns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include <objbase.h>

#include "common/ComPtr.h"

#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace host_program {

struct Outcome {
    int status = -1;
    std::string out;  // standard output, bytes as written (UTF-8 under Wine)
    std::string err;
    size_t peak = 0;  // the process's peak working set, as last seen while it ran
    std::vector<std::string> ErrLines() const;
    std::vector<std::string> OutLines() const;
    bool HasOutLine(const std::string& line) const;  // one of OutLines is exactly this
};

struct RunOptions {
    std::string input;                          // standard input
    std::map<std::string, std::string> env;     // variables set for the run ("" removes one)
    std::string folder;                         // its current folder (OEM); "" inherits the test's
};

std::string HostExe();            // the built program, beside the plugin folder
std::string TestEditorExe();      // a stand-in editor (see TestEditor.cpp)
std::string SampleSourceDir();    // samples/book of the source tree

// Arguments are UTF-8; each is quoted for the command line.
Outcome RunHost(const std::vector<std::string>& args, const RunOptions& options = {});

// The program started and left running, for two runs at once; Wait collects what it did.
class StartedHost {
public:
    StartedHost(const std::vector<std::string>& args, const RunOptions& options = {});
    ~StartedHost();
    StartedHost(const StartedHost&) = delete;
    StartedHost& operator=(const StartedHost&) = delete;
    Outcome Wait();
    // The program's process id (0 when it did not start).
    unsigned long ProcessId() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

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
// Replaces the bytes of one stream of a compound file (names joined by '/').
void ReplaceStream(const std::string& oemFile, const std::string& streamPath, const std::string& bytes);
// The file opened as the plugin opens it (to write, shared with no one): another program
// holding it, until the result goes.
ComPtr<IStorage> HoldOpen(const std::string& oemFile);

// Each text's panel path (UTF-8) and what the plugin's listing gives for it: the size and the
// packed size, read through a host of the test's own.
std::map<std::string, std::pair<uint32_t, uint32_t>> PluginSizes(const std::string& oemFile, const std::string& rootKey);

// Lines of ls and tree: the size columns, then the name indented by depth.
std::string DirLine(const std::string& name, int depth = 0);
std::string TextLine(uint32_t size, uint32_t stored, const std::string& name, int depth = 0);
// The line without its sizes: "D " or "T ", then the indented name.
std::string Shape(const std::string& line);
std::vector<std::string> Shapes(const Outcome& run);

// A fixture of the tests' own: one object per kind that shows in the panel, small texts.
host::MdConfig SmallConfig();
// Its document's module: the path the program names it by, and the stream it is stored in.
inline constexpr char kSmallModule[] = "Документы/Счет/Модуль документа";
inline constexpr char kSmallModuleStream[] = "TypedText/Transact_Number201/MD Programm text";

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
