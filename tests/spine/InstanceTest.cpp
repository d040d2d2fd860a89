// The instance's birth and GetFindData's dispatch, on the plugin's core without the host.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "shell/MDPlugin.h"
#include "shell/MessageIds.h"
#include "shell/ModuleState.h"
#include "tests/support/SpineFixture.h"

namespace {

using spine_testing::InstallLibrary;
using spine_testing::MakeCompoundFile;

std::vector<std::string> g_lines;  // the line of each warning box
int WINAPI RecordMessage(intptr_t, unsigned, const char*, const char* const* items, int n, int) {
    g_lines.push_back(n > 1 && items[1] ? items[1] : "");
    return 0;
}

// The host's texts by id, as "#<id>": a box's line tells which text it asked for.
std::vector<std::string> g_texts;
const char* WINAPI TextById(intptr_t, int id) {
    g_texts.push_back("#" + std::to_string(id));
    return g_texts.back().c_str();
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        SetFileApisToOEM();
        ASSERT_TRUE(InstallLibrary(plugins_.Path(), "fakezip", "ZIPDLL.LIB"));
        ASSERT_TRUE(InstallLibrary(plugins_.Path(), "fakezip", "UNZDLL.LIB"));
        ASSERT_TRUE(MakeCompoundFile(files_.File("BOOK.MD")));
        g_Module = ModuleState{};
        SetModuleName(plugins_.File("Zindle.dll"));
        g_Module.Startup.Message = RecordMessage;
        g_texts.clear();
        g_texts.reserve(64);  // each text stays where it was handed out
        g_Module.Startup.GetMsg = TextById;
        g_Module.Enabled = 1;
        g_Module.ForName = 1;
    }
    void TearDown() override { g_Module = ModuleState{}; }
    static void SetModuleName(const std::string& name) {
        std::memset(g_Module.Startup.ModuleName, 0, sizeof g_Module.Startup.ModuleName);
        name.copy(g_Module.Startup.ModuleName, sizeof g_Module.Startup.ModuleName);
    }
    testing_support::ScratchFolder plugins_, files_;
};

TEST_F(InstanceTest, ABornInstanceStandsAtTheRootWithBothLibrariesAndNothingOpen) {
    // Offered by its full name while another folder is current: its own folder is the one
    // every later opening goes through, and the current directory stays as it was.
    ASSERT_TRUE(SetCurrentDirectoryA(plugins_.Path().c_str()));
    const std::string offered = files_.File("BOOK.MD");
    MDPlugin* p = MDPlugin::Offer(offered.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->HostFile(), offered.c_str());
    EXPECT_STREQ(p->OpenDir(), files_.Path().c_str());
    EXPECT_EQ(p->PluginDir(), plugins_.Path() + "\\");
    EXPECT_STREQ(p->CurDir(), "");
    EXPECT_EQ(p->MetadataText, nullptr);
    EXPECT_EQ(p->RootStorage(), nullptr);
    EXPECT_EQ(p->EditStream, nullptr);
    EXPECT_EQ(p->Level(), 0);
    EXPECT_EQ(p->ObjectId(), 0u);
    ASSERT_NE(p->Archiver(), nullptr);
    EXPECT_EQ(p->Archiver()->IsZipLoaded(), 1);
    EXPECT_EQ(p->Archiver()->IsUnzipLoaded(), 1);
    EXPECT_EQ(host::CurrentDirectory(), plugins_.Path());
    EXPECT_TRUE(g_lines.empty());
    MDPlugin::Close(p);
    // Kept for the next instance until the host exits.
    EXPECT_TRUE(spine_testing::Mapped(plugins_.File("ZIPDLL.LIB")));
    ReleaseKeptLibraries();
    EXPECT_FALSE(spine_testing::Mapped(plugins_.File("ZIPDLL.LIB")));
}

// A module name without any folder, filling its whole buffer with no terminator: no folder
// to load the libraries from, so the file is refused with the warning.
TEST_F(InstanceTest, AModuleNameWithoutAFolderFindsNoLibraries) {
    std::memset(g_Module.Startup.ModuleName, 'Z', sizeof g_Module.Startup.ModuleName);
    ASSERT_TRUE(SetCurrentDirectoryA(files_.Path().c_str()));
    EXPECT_EQ(MDPlugin::Offer("BOOK.MD"), nullptr);
    EXPECT_EQ(g_lines, std::vector<std::string>{"#" + std::to_string(kMsgNoZipLibrary)});
    EXPECT_EQ(host::CurrentDirectory(), files_.Path());
}

// Levels that no folder leads to list nothing, as GetFindData lists the current folder's level.
TEST_F(InstanceTest, GetFindDataAtALevelWithoutAListingGivesNothing) {
    for (int level : {1, 18, 19, 255, 1000, INT_MAX, -1, INT_MIN}) {
        MDPlugin p;
        auto* items = reinterpret_cast<PluginPanelItem*>(static_cast<uintptr_t>(0x1234));
        int count = 77;
        EXPECT_EQ(p.ListFolder(level, 0, &items, &count), 0) << level;
        EXPECT_EQ(items, nullptr) << level;
        EXPECT_EQ(count, 0) << level;
    }
}

}  // namespace
