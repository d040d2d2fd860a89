// Expanding compact dialog templates into the host's items, inside the plugin's core with a
// stand-in for the host's GetMsg.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/ConfigDialog.h"
#include "shell/ModuleState.h"

namespace {

// Pointer-sized: above 4 GiB on 64-bit, as a 64-bit host passes it.
#if defined(_WIN64)
constexpr intptr_t kModuleNumber = 0x123450000077;
#else
// The wide number would not fit a 32-bit intptr_t. On 64-bit, cutting it to an int would leave
// 0x50000077, which the comparison with g_asked shows.
constexpr intptr_t kModuleNumber = 0x77;
#endif

// At namespace scope because GetMsg is a plain function pointer and gets no context to record
// into.
std::vector<std::pair<intptr_t, int>> g_asked;  // module number, id
std::string g_longText;

const char* WINAPI FakeGetMsg(intptr_t moduleNumber, int id) {
    g_asked.emplace_back(moduleNumber, id);
    switch (id) {
        case 7: return "seven";
        case 1999: return "last id";
        case 42: return g_longText.c_str();
        case 13: return nullptr;
        default: return "other";
    }
}

class DialogTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_Module.Startup;
        // Everything but the two members set below is zeroed, so the expansion has no other host
        // service to call.
        g_Module.Startup = {};
        g_Module.Startup.ModuleNumber = kModuleNumber;
        g_Module.Startup.GetMsg = FakeGetMsg;
        g_asked.clear();
        // The marks sit on both sides of the cut: index 510 is the last character that fits, 511
        // the first that does not.
        g_longText = std::string(600, 'x');
        g_longText[510] = 'a';
        g_longText[511] = 'b';
    }
    // The startup data is global to the plugin's core, so it is put back for whatever runs next;
    // gtest calls this after a failed assertion too.
    void TearDown() override { g_Module.Startup = saved_; }
    PluginStartupInfo saved_{};
};

const char kLiteral[] = "literal text";

TEST_F(DialogTemplate, WidensBytesWithoutSignAndCopiesStateAndFlagsAsTheyAre) {
    // The byte values lie above 127, where a signed char would turn 200 into -56. Selected is the
    // opposite case: its -5 must stay negative.
    const DialogTemplateItem templ[1] = {
        {DI_RADIOBUTTON, 200, 201, 250, 255, 129, -5, 0xFFFF0400u, 130, 7}};
    FarDialogItem items[1];
    // Filled with a pattern so that a member left unwritten cannot pass as a zero that was set.
    std::memset(items, 0xCC, sizeof items);
    ExpandDialogTemplate(templ, items, 1);
    EXPECT_EQ(items[0].Type, DI_RADIOBUTTON);
    EXPECT_EQ(items[0].X1, 200);
    EXPECT_EQ(items[0].Y1, 201);
    EXPECT_EQ(items[0].X2, 250);
    EXPECT_EQ(items[0].Y2, 255);
    EXPECT_EQ(items[0].Focus, 129);
    EXPECT_EQ(items[0].Selected, -5);
    EXPECT_EQ(items[0].Flags, 0xFFFF0400u);
    EXPECT_EQ(items[0].DefaultButton, 130);
    EXPECT_STREQ(items[0].Data, "seven");
}

TEST_F(DialogTemplate, TakesMessageIdsBelowTwoThousandAndLiteralTextsOtherwise) {
    // The last member holds either an id or a pointer, told apart by size alone: 1999 is still an
    // id, while the address of kLiteral lies far above.
    const DialogTemplateItem templ[4] = {
        {DI_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 7},
        {DI_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 1999},
        {DI_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, reinterpret_cast<uintptr_t>(kLiteral)},
        {DI_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 13},  // the host gives no text
    };
    FarDialogItem items[4];
    std::memset(items, 0xCC, sizeof items);
    ExpandDialogTemplate(templ, items, 4);
    EXPECT_STREQ(items[0].Data, "seven");
    EXPECT_STREQ(items[1].Data, "last id");
    EXPECT_STREQ(items[2].Data, kLiteral);
    EXPECT_STREQ(items[3].Data, "");
    // Three requests for four items: the literal text never reaches GetMsg.
    EXPECT_EQ(g_asked, (std::vector<std::pair<intptr_t, int>>{{kModuleNumber, 7}, {kModuleNumber, 1999}, {kModuleNumber, 13}}));
}

TEST_F(DialogTemplate, CutsATextLongerThanTheItemHolds) {
    const DialogTemplateItem templ[1] = {{DI_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 42}};
    // The guard bytes follow the item directly, so a copy running past its end changes them.
    struct {
        FarDialogItem item;
        char after[16];
    } guarded;
    std::memset(&guarded, 0xCC, sizeof guarded);
    ExpandDialogTemplate(templ, &guarded.item, 1);
    // Of the 600 characters 511 stay, and the terminator takes the place of the 'b' in the last of
    // the 512 positions.
    EXPECT_EQ(std::string(guarded.item.Data), g_longText.substr(0, 511));
    EXPECT_EQ(guarded.item.Data[510], 'a');
    EXPECT_EQ(guarded.item.Data[511], '\0');
    for (char c : guarded.after) EXPECT_EQ(static_cast<unsigned char>(c), 0xCC);
}

TEST_F(DialogTemplate, FillsOnlyTheCountGiven) {
    // Both rows are valid, so only the count of 1 can keep the second from being expanded.
    const DialogTemplateItem templ[2] = {{DI_TEXT, 1, 1, 0, 0, 0, 0, 0, 0, 7}, {DI_TEXT, 2, 2, 0, 0, 0, 0, 0, 0, 7}};
    FarDialogItem items[2];
    std::memset(items, 0xCC, sizeof items);
    ExpandDialogTemplate(templ, items, 1);
    EXPECT_EQ(items[0].X1, 1);
    FarDialogItem untouched;
    std::memset(&untouched, 0xCC, sizeof untouched);
    EXPECT_EQ(std::memcmp(&items[1], &untouched, sizeof untouched), 0);
    EXPECT_EQ(g_asked.size(), 1u);
}

}  // namespace
