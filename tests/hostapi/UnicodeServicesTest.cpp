// The pieces of our host of the current interface that need no plugin: its settings store as
// the settings service answers, and its reading of a language file of either form.
#include <string>

#include "host/UnicodeLanguage.h"
#include "host/UnicodeSettings.h"
#include "host/WideText.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace unicode;

// The two GUIDs differ only in their last byte, 4 against 5, so a store that compared less than
// the whole GUID would mix the two plugins and be caught.
constexpr GUID kPlugin = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
constexpr GUID kOther = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 5}};

// Opens a session for one plugin. There is no handle yet, so the call goes to INVALID_HANDLE_VALUE
// and the new handle comes back in the record. The caller ends the session with SCTL_FREE. The
// check is an EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
HANDLE Create(host::UnicodeSettings& s, const GUID& plugin) {
    FarSettingsCreate create = {sizeof create, plugin, INVALID_HANDLE_VALUE};
    EXPECT_TRUE(s.Control(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &create));
    return create.Handle;
}

// Everything is written in one session and read in a second one, so the values must outlive the
// handle they were set through.
TEST(UnicodeSettings, ValuesOfEachTypeComeBackUnderTheirKeyAndPluginOnly) {
    host::UnicodeSettings s;
    HANDLE h = Create(s, kPlugin);
    FarSettingsItem number = {sizeof number, FSSF_ROOT, L"Number", FST_QWORD, {}};
    // This number needs 37 bits, so a value cut to 32 bits on the way would not compare equal.
    number.Number = 0x1234567890ULL;
    ASSERT_TRUE(s.Control(h, SCTL_SET, 0, &number));
    FarSettingsItem text = {sizeof text, FSSF_ROOT, L"Имя", FST_STRING, {}};
    text.String = L"Бухгалтерия";
    ASSERT_TRUE(s.Control(h, SCTL_SET, 0, &text));
    FarSettingsValue sub = {sizeof sub, FSSF_ROOT, L"Panel"};
    // A positive answer is the subkey's id, which later records carry as their root; 0 means
    // failure.
    intptr_t key = s.Control(h, SCTL_CREATESUBKEY, 0, &sub);
    ASSERT_GT(key, 0);
    // The zero in the middle shows that the data goes by its size: read as a C string it would end
    // after one byte of three.
    const char bytes[] = {1, 0, 2};
    FarSettingsItem data = {sizeof data, static_cast<size_t>(key), L"Bytes", FST_DATA, {}};
    data.Data.Size = sizeof bytes;
    data.Data.Data = bytes;
    ASSERT_TRUE(s.Control(h, SCTL_SET, 0, &data));
    ASSERT_TRUE(s.Control(h, SCTL_FREE, 0, nullptr));
    EXPECT_FALSE(s.Control(h, SCTL_GET, 0, &number));  // a freed handle answers nothing

    h = Create(s, kPlugin);
    FarSettingsItem got = {sizeof got, FSSF_ROOT, L"Number", FST_QWORD, {}};
    ASSERT_TRUE(s.Control(h, SCTL_GET, 0, &got));
    EXPECT_EQ(got.Number, 0x1234567890ULL);
    got = {sizeof got, FSSF_ROOT, L"Имя", FST_STRING, {}};
    ASSERT_TRUE(s.Control(h, SCTL_GET, 0, &got));
    EXPECT_EQ(std::wstring(got.String), L"Бухгалтерия");
    // The record is filled afresh before each request, since the last answer was written into it.
    got = {sizeof got, FSSF_ROOT, L"Имя", FST_QWORD, {}};
    EXPECT_FALSE(s.Control(h, SCTL_GET, 0, &got));  // another type is no answer
    // The subkey is opened again by name for an id of this session; the id from the freed session
    // is not reused.
    intptr_t opened = s.Control(h, SCTL_OPENSUBKEY, 0, &sub);
    ASSERT_GT(opened, 0);
    got = {sizeof got, static_cast<size_t>(opened), L"Bytes", FST_DATA, {}};
    ASSERT_TRUE(s.Control(h, SCTL_GET, 0, &got));
    EXPECT_EQ(std::string(static_cast<const char*>(got.Data.Data), got.Data.Size), std::string(bytes, sizeof bytes));
    got = {sizeof got, FSSF_ROOT, L"Bytes", FST_DATA, {}};
    EXPECT_FALSE(s.Control(h, SCTL_GET, 0, &got));  // not at the root
    FarSettingsValue missing = {sizeof missing, FSSF_ROOT, L"Nowhere"};
    EXPECT_EQ(s.Control(h, SCTL_OPENSUBKEY, 0, &missing), 0);
    s.Control(h, SCTL_FREE, 0, nullptr);

    HANDLE other = Create(s, kOther);
    got = {sizeof got, FSSF_ROOT, L"Number", FST_QWORD, {}};
    EXPECT_FALSE(s.Control(other, SCTL_GET, 0, &got));  // another plugin's store is its own
    s.Control(other, SCTL_FREE, 0, nullptr);
    EXPECT_EQ(s.OpenSessions(), 0);
}

// Builds A, then B inside it with a value, and a value at the root beside them, so a delete can be
// seen to take one branch and leave the rest.
TEST(UnicodeSettings, DeleteTakesANameOrASubkeyWithEverythingBelowIt) {
    host::UnicodeSettings s;
    HANDLE h = Create(s, kPlugin);
    FarSettingsValue sub = {sizeof sub, FSSF_ROOT, L"A"};
    intptr_t a = s.Control(h, SCTL_CREATESUBKEY, 0, &sub);
    FarSettingsValue deeper = {sizeof deeper, static_cast<size_t>(a), L"B"};
    intptr_t b = s.Control(h, SCTL_CREATESUBKEY, 0, &deeper);
    ASSERT_GT(b, 0);
    FarSettingsItem item = {sizeof item, static_cast<size_t>(b), L"N", FST_QWORD, {}};
    item.Number = 5;
    ASSERT_TRUE(s.Control(h, SCTL_SET, 0, &item));
    FarSettingsItem top = {sizeof top, FSSF_ROOT, L"Keep", FST_QWORD, {}};
    ASSERT_TRUE(s.Control(h, SCTL_SET, 0, &top));
    // Find looks into the store without a session and takes the subkeys as one path joined by
    // backslashes, with an empty path for the root.
    EXPECT_NE(s.Find(kPlugin, L"A\\B", L"N"), nullptr);
    FarSettingsValue del = {sizeof del, FSSF_ROOT, L"A"};
    ASSERT_TRUE(s.Control(h, SCTL_DELETE, 0, &del));
    EXPECT_EQ(s.Find(kPlugin, L"A\\B", L"N"), nullptr);
    EXPECT_EQ(s.Control(h, SCTL_OPENSUBKEY, 0, &sub), 0);
    EXPECT_NE(s.Find(kPlugin, L"", L"Keep"), nullptr);
    // The same kind of record that removed a subkey now names a value.
    FarSettingsValue name = {sizeof name, FSSF_ROOT, L"Keep"};
    ASSERT_TRUE(s.Control(h, SCTL_DELETE, 0, &name));
    EXPECT_EQ(s.Find(kPlugin, L"", L"Keep"), nullptr);
    s.Control(h, SCTL_FREE, 0, nullptr);
}

TEST(UnicodeLanguage, EachFormOfTheFileGivesTheSameMessages) {
    const std::wstring russian = L"Русский";
    // The doubled backslashes leave a backslash and an n in the file's text, for the parser to
    // turn into a line break.
    const std::string utf8Body = ".Language=Russian,Russian (" + host::Narrow(russian) + ")\n\"" +
                                 host::Narrow(russian) + "\\n2\"\n// a comment\n\"\\\"q\\\"\"\n";
    std::string utf16 = "\xFF\xFE";
    // A wchar_t is one UTF-16 unit on Windows; its low byte goes first, to match the FF FE mark.
    for (wchar_t c : host::Widen(utf8Body)) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Without a mark, the bytes themselves must tell the form. In code page 866, for example, the
    // Russian word starts with 0x90, which cannot begin a UTF-8 character.
    const Case cases[] = {
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8Body},
        {"UTF-16 with its mark", utf16},
        {"the OEM code page without a mark", host::NarrowTo(host::Widen(utf8Body), CP_OEMCP)},
        {"UTF-8 without a mark", utf8Body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::UnicodeLanguageFile file;
        ASSERT_TRUE(host::ParseUnicodeLanguageFile(c.bytes, file));
        EXPECT_EQ(file.language, "Russian");
        ASSERT_EQ(file.messages.size(), 2u);
        EXPECT_EQ(file.messages[0], russian + L"\n2");
        EXPECT_EQ(file.messages[1], L"\\\"q\\\"");  // an unknown escape stays as written
    }
    // Bytes of no mark that are no UTF-8 are the OEM code page's, whatever they were meant as
    // (the host shows a file written in 1251 so).
    const std::string ansi = host::NarrowTo(host::Widen(utf8Body), 1251);
    host::UnicodeLanguageFile misread;
    ASSERT_TRUE(host::ParseUnicodeLanguageFile(ansi, misread));
    ASSERT_EQ(misread.messages.size(), 2u);
    // The expected text goes through the same misreading; the line break and the 2 are ASCII and
    // come through unchanged.
    EXPECT_EQ(misread.messages[0], host::WidenFrom(host::NarrowTo(russian, 1251), CP_OEMCP) + L"\n2");
    host::UnicodeLanguageFile none;
    // A mark and a well-formed message are not enough: without the language line the file is
    // refused.
    EXPECT_FALSE(host::ParseUnicodeLanguageFile("\xEF\xBB\xBF\"no header\"\n", none));
}

}  // namespace
