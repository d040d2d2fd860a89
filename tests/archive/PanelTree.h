// What a panel holds below its current folder, gathered the way a user reaches it (Enter, List,
// ".."), each text read through its item's stream right after its folder was listed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/PluginHost.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/MdPanelTest.h"

namespace archive_testing {

struct PanelTree {
    std::set<std::string> folders;             // paths below the start (OEM, "\\"-joined), "" the start
    std::map<std::string, std::string> texts;  // path -> the text (inflated, or after its length prefix)
    std::vector<std::string> problems;

    // The part below one folder, with paths relative to it.
    PanelTree Below(const std::string& folder) const;
    uint64_t TextBytes() const;
};

// The panel stands where the walk starts and stands there again afterwards (listed anew).
PanelTree GatherTree(host::Panel& panel);

std::string JoinBelow(const std::string& where, const std::string& name);

// A fixture with something in every kind of folder, and two objects of one name.
host::MdConfig EveryKindWithTwins();

// The bytes of the stream at the path ("a/b/c", UTF-8 names), by a read-only opening of its own.
bool ReadStreamOfFile(const std::string& file, const std::string& path, std::string& bytes);

// The files the panel is tried on: "fixture" (EveryKindWithTwins) and the three real files.
extern const char* const kPanelFiles[4];

// A test over one of those files, opened in a panel: the fixture written, a real file copied
// (the originals stay untouched); skipped where the real files are not on this machine.
class PanelFileTest : public testing_support::MdPanelTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override;
    std::string file_;
    std::unique_ptr<host::Panel> panel_;
};

std::string FileLabel(const ::testing::TestParamInfo<const char*>& info);

}  // namespace archive_testing
