// SetStartupInfo and GetPluginInfo, driven byte by byte: a host of the test's own hands over
// its records from memory it controls and records each service call.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/Win32Handles.h"
#include "shell/MessageIds.h"
#include "tests/support/SpineFixture.h"

namespace {

using spine_testing::Dword;
using spine_testing::InstallLibrary;
using spine_testing::MakeCompoundFile;
using spine_testing::PutValue;
using testing_support::DistDir;

struct ServiceLog {
    std::vector<std::pair<intptr_t, int>> getMsg;  // module number, message id
    std::vector<intptr_t> messageModules;
    std::string texts[kMessageCount];
    bool wrongServiceCalled = false;
};
ServiceLog g_log;

const char* WINAPI LoggedGetMsg(intptr_t module, int id) {
    g_log.getMsg.emplace_back(module, id);
    return (id >= 0 && id < kMessageCount) ? g_log.texts[id].c_str() : "";
}
const char* WINAPI WrongGetMsg(intptr_t, int) {
    g_log.wrongServiceCalled = true;
    return "wrong";
}
int WINAPI LoggedMessage(intptr_t module, unsigned, const char*, const char* const*, int, int) {
    g_log.messageModules.push_back(module);
    return 0;
}

// A 64-bit host passes an address: a number above 4 GiB must reach the services whole.
#if defined(_WIN64)
constexpr intptr_t kModuleNumber = 0x7FF2B6700010;
#else
constexpr intptr_t kModuleNumber = 0x2B67;
#endif

// The leading parts the plugin knows of the host's records.
constexpr size_t kKnownStartupInfo = sizeof(void*) == 8 ? 408 : 336;
constexpr int kKnownPluginInfo = sizeof(void*) == 8 ? 72 : 40;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = ServiceLog{};
        g_log.texts[4] = "Zindle settings";
        SetFileApisToOEM();
        rootKey_ = testing_support::UniqueRootKey();
        testing_support::DeleteRegistryTree(rootKey_);
        // The plugin finds its libraries beside the module name it is given.
        ASSERT_TRUE(InstallLibrary(plugins_.Path(), "fakezip", "ZIPDLL.LIB"));
        ASSERT_TRUE(InstallLibrary(plugins_.Path(), "fakezip", "UNZDLL.LIB"));
        moduleName_ = plugins_.File("Zindle.dll");
        module_ = ModuleHandle(LoadLibraryA(host::JoinPath(DistDir(), "Zindle.dll").c_str()));
        ASSERT_NE(module_.Get(), nullptr);
        Bind("SetStartupInfo", setStartupInfo_);
        Bind("GetPluginInfo", getPluginInfo_);
        Bind("OpenFilePlugin", openFilePlugin_);
        Bind("ClosePlugin", closePlugin_);
        Bind("ExitFAR", exitFar_);
        ASSERT_TRUE(setStartupInfo_ && getPluginInfo_ && openFilePlugin_ && closePlugin_ && exitFar_);
        ASSERT_TRUE(MakeCompoundFile(files_.File("BOOK.MD")));
    }
    void TearDown() override {
        if (exitFar_) exitFar_();  // as the host does before it frees the plugin
        module_.Reset();
        testing_support::DeleteRegistryTree(rootKey_);
    }
    template <typename T>
    void Bind(const char* name, T& slot) {
        slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
    }
    // The host's record: longer than the plugin's, which comes first.
    void Fill(PluginStartupInfo& info) const {
        info.StructSize = kHostStartupInfoSize;
        std::strncpy(info.ModuleName, moduleName_.c_str(), sizeof info.ModuleName - 1);
        info.ModuleNumber = kModuleNumber;
        info.RootKey = rootKey_.c_str();
        info.GetMsg = LoggedGetMsg;
        info.Message = LoggedMessage;
    }
    void Start() {
        struct {
            PluginStartupInfo info;
            unsigned char newer[kHostStartupInfoSize - sizeof(PluginStartupInfo)];
        } record{};
        static_assert(sizeof record == kHostStartupInfoSize);
        Fill(record.info);
        setStartupInfo_(&record.info);
    }
    bool AcceptsBook() {
        SetCurrentDirectoryA(files_.Path().c_str());
        std::string name = files_.File("BOOK.MD");
        HANDLE h = openFilePlugin_(&name[0], nullptr, 0);
        if (h == INVALID_HANDLE_VALUE) return false;
        closePlugin_(h);
        return true;
    }

    testing_support::ScratchFolder plugins_, files_;
    std::string rootKey_, moduleName_;
    ModuleHandle module_;
    void(WINAPI* setStartupInfo_)(const PluginStartupInfo*) = nullptr;
    void(WINAPI* getPluginInfo_)(PluginInfo*) = nullptr;
    HANDLE(WINAPI* openFilePlugin_)(char*, const unsigned char*, int) = nullptr;
    void(WINAPI* closePlugin_)(HANDLE) = nullptr;
    void(WINAPI* exitFar_)() = nullptr;
};

// The record ends where readable memory ends: reading past the part the plugin knows (336
// bytes, 408 on 64-bit) would fault.
TEST_F(StartupTest, SetStartupInfoReadsNoMoreThanThePartItKnows) {
    ASSERT_EQ(sizeof(PluginStartupInfo), kKnownStartupInfo);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(base + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    auto* info = reinterpret_cast<PluginStartupInfo*>(base + si.dwPageSize - sizeof(PluginStartupInfo));
    std::memset(info, 0, sizeof *info);
    Fill(*info);
    setStartupInfo_(info);

    PluginInfo pi{};
    getPluginInfo_(&pi);
    EXPECT_EQ(g_log.getMsg, (std::vector<std::pair<intptr_t, int>>{{kModuleNumber, 4}, {kModuleNumber, kMsgFindMenu}}));
    VirtualFree(base, 0, MEM_RELEASE);
}

// Every later call goes through the plugin's own copy, not the host's record.
TEST_F(StartupTest, TheServiceTableIsCopiedWhole) {
    auto record = std::make_unique<PluginStartupInfo>();
    std::memset(record.get(), 0, sizeof *record);
    Fill(*record);
    setStartupInfo_(record.get());
    record->ModuleNumber = 99;
    record->GetMsg = WrongGetMsg;
    std::memset(record->ModuleName, 0, sizeof record->ModuleName);
    record.reset();

    PluginInfo pi{};
    getPluginInfo_(&pi);
    EXPECT_FALSE(g_log.wrongServiceCalled);
    EXPECT_EQ(g_log.getMsg, (std::vector<std::pair<intptr_t, int>>{{kModuleNumber, 4}, {kModuleNumber, kMsgFindMenu}}));

    // The module name kept is the one given: the libraries are found beside it.
    EXPECT_TRUE(AcceptsBook());
    EXPECT_TRUE(g_log.messageModules.empty());
    exitFar_();  // lets go of the libraries the opening kept, so that one can go
    ASSERT_TRUE(DeleteFileA(plugins_.File("ZIPDLL.LIB").c_str()));
    EXPECT_FALSE(AcceptsBook());
    EXPECT_EQ(g_log.messageModules, std::vector<intptr_t>{kModuleNumber});
}

TEST_F(StartupTest, GetPluginInfoAnnouncesOneConfigurationEntryAndTheFindsPluginMenuEntry) {
    Start();
    // The host hands over a longer record, filled with what it had there.
    struct {
        PluginInfo info;
        unsigned char newer[kHostPluginInfoSize - sizeof(PluginInfo)];
    } record;
    static_assert(sizeof record == kHostPluginInfoSize);
    std::memset(&record, 0xAB, sizeof record);
    record.info.StructSize = sizeof record;
    getPluginInfo_(&record.info);
    uintptr_t untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);

    const PluginInfo& pi = record.info;
    EXPECT_EQ(pi.StructSize, kKnownPluginInfo);
    EXPECT_EQ(pi.Flags, 0u);
    EXPECT_EQ(pi.DiskMenuStrings, nullptr);
    EXPECT_EQ(pi.DiskMenuNumbers, nullptr);
    EXPECT_EQ(pi.DiskMenuStringsNumber, 0);
    // The find, from the host's plugin menu (F11).
    ASSERT_EQ(pi.PluginMenuStringsNumber, 1);
    ASSERT_NE(pi.PluginMenuStrings, nullptr);
    EXPECT_EQ(pi.PluginMenuStrings[0], g_log.texts[kMsgFindMenu].c_str());
    ASSERT_EQ(pi.PluginConfigStringsNumber, 1);
    ASSERT_NE(pi.PluginConfigStrings, nullptr);
    EXPECT_EQ(pi.PluginConfigStrings[0], g_log.texts[4].c_str());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pi.CommandPrefix), untouched);  // not written
    for (unsigned char b : record.newer) EXPECT_EQ(b, 0xAB);

    // The entry's text is asked for again at every call.
    g_log.texts[4] = "Zindle, another text of message 4 that does not fit the old buffer";
    PluginInfo again{};
    getPluginInfo_(&again);
    ASSERT_EQ(again.PluginConfigStringsNumber, 1);
    EXPECT_STREQ(again.PluginConfigStrings[0], g_log.texts[4].c_str());
    EXPECT_EQ(g_log.getMsg, (std::vector<std::pair<intptr_t, int>>{
                                {kModuleNumber, 4}, {kModuleNumber, kMsgFindMenu}, {kModuleNumber, 4}, {kModuleNumber, kMsgFindMenu}}));
}

// Before the host has handed over its services the settings are 0: nothing is accepted, and
// nothing calls through a service table that does not exist yet.
TEST_F(StartupTest, BeforeSetStartupInfoEveryFileIsRefused) {
    EXPECT_FALSE(AcceptsBook());
    PluginInfo pi{};
    getPluginInfo_(&pi);
    EXPECT_EQ(pi.PluginConfigStringsNumber, 1);
    Start();
    EXPECT_TRUE(AcceptsBook());
}

// Each SetStartupInfo reads the settings again.
TEST_F(StartupTest, SetStartupInfoReadsTheSettingsEachTime) {
    ASSERT_TRUE(PutValue(rootKey_ + "\\Zindle", "Enabled", REG_DWORD, Dword(0)));
    Start();
    EXPECT_FALSE(AcceptsBook());
    ASSERT_TRUE(PutValue(rootKey_ + "\\Zindle", "Enabled", REG_DWORD, Dword(1)));
    EXPECT_FALSE(AcceptsBook());
    Start();
    EXPECT_TRUE(AcceptsBook());
}

}  // namespace
