// The plugin's language files as the host reads them from the installed plugin folder: in the
// OEM code page, one quoted line per message id, every id of the code's list (shell/MessageIds.h)
// present, in its place, in both languages.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "host/LanguageFile.h"
#include "mdbuilder/MdBuilder.h"
#include "shell/MessageIds.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::DistDir;

struct LanguageCase {
    const char* file;
    const char* language;
    const char* headerUtf8;  // the first line as a reader sees it
    unsigned codePage;       // what the installed bytes are in; 0 for plain ASCII
};

const LanguageCase kLanguages[] = {
    {"ZindleEng.lng", "English", ".Language=English,English", 0},
    {"ZindleRus.lng", "Russian", u8".Language=Russian,Russian (Русский)", 866},
};

// The ids the plugin's code asks the host for once loaded, configured and showing a panel.
const int kIdsAsked[] = {kMsgOk,          kMsgCancel,    kMsgOpenMdFiles, kMsgPluginName, kMsgEditKey,
                         kMsgNameHeading, kMsgNameFirst, kMsgNameThird,   kMsgNameSecond};
// The texts that are the same in every language.
const int kUntranslated[] = {kMsgOk, kMsgPluginName};

// The names of the code's ids in their order, as shell/MessageIds.h declares them.
std::vector<std::string> DeclaredIds() {
    std::string header;
    EXPECT_TRUE(host::ReadWholeFile(host::JoinPath(ZINDLE_SHELL_SOURCE_DIR, "MessageIds.h"), header));
    std::vector<std::string> names;
    size_t pos = 0;
    while ((pos = header.find("kMsg", pos)) != std::string::npos) {
        size_t end = pos;
        while (end < header.size() && (isalnum(static_cast<unsigned char>(header[end])) || header[end] == '_')) ++end;
        // A declaration opens its line; a comment may name an id too.
        const size_t lineStart = header.rfind('\n', pos) + 1;
        if (header.find_first_not_of(' ', lineStart) == pos) names.push_back(header.substr(pos, end - pos));
        pos = end;
    }
    return names;
}

// For each quoted line of a language file's source, the id its comments named last.
std::vector<std::string> IdsNamedInSource(const char* file) {
    std::string text;
    EXPECT_TRUE(host::ReadWholeFile(host::JoinPath(ZINDLE_LANG_SOURCE_DIR, file), text)) << file;
    std::vector<std::string> named;
    std::string last;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("// kMsg", 0) == 0) {
            last = line.substr(3, line.find_first_of(": \r", 3) - 3);
        } else if (!line.empty() && line[0] == '"') {
            named.push_back(last);
            last.clear();  // every text has a comment of its own
        }
    }
    return named;
}

std::string Installed(const char* file) {
    std::string bytes;
    EXPECT_TRUE(host::ReadWholeFile(host::JoinPath(DistDir(), file), bytes)) << file;
    return bytes;
}

host::LanguageFile ParsedInstalled(const char* file) {
    host::LanguageFile parsed;
    EXPECT_TRUE(host::ParseLanguageFile(Installed(file), parsed)) << file;
    return parsed;
}

std::string WithCrlf(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.file; }

class LanguageFiles : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageFiles, HoldOneTextForEveryIdOfTheCodeInItsPlace) {
    const LanguageCase& c = GetParam();
    host::LanguageFile parsed = ParsedInstalled(c.file);
    EXPECT_EQ(parsed.language, c.language);
    ASSERT_EQ(parsed.messages.size(), static_cast<size_t>(kMessageCount));
    for (size_t id = 0; id < parsed.messages.size(); ++id) EXPECT_FALSE(parsed.messages[id].empty()) << c.file << " id " << id;
    // Each text stands where the code looks for its id: one left out or added shifts the rest.
    const std::vector<std::string> declared = DeclaredIds();
    EXPECT_EQ(declared.size(), static_cast<size_t>(kMessageCount));
    EXPECT_EQ(IdsNamedInSource(c.file), declared) << c.file;
    // Where a name or a count goes, once.
    for (int id : {kMsgCopyOne, kMsgCopyMany}) {
        const std::string& text = parsed.messages[static_cast<size_t>(id)];
        EXPECT_NE(text.find("%s"), std::string::npos) << id;
        EXPECT_EQ(text.find("%s"), text.rfind("%s")) << id;
    }
    // The configuration title and menu entry is the plugin's name in every language.
    EXPECT_EQ(parsed.messages[kMsgPluginName], "Zindle");
}

TEST_P(LanguageFiles, AreInstalledInTheCodePageTheHostReads) {
    const LanguageCase& c = GetParam();
    std::string bytes = Installed(c.file);
    ASSERT_FALSE(bytes.empty());
    std::string source;
    ASSERT_TRUE(host::ReadWholeFile(host::JoinPath(ZINDLE_LANG_SOURCE_DIR, c.file), source));

    std::string decoded;
    if (c.codePage == 0) {
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
            << c.file << " holds bytes outside ASCII";
        decoded = bytes;
    } else {
        decoded = host::ToUtf8(bytes, c.codePage);
    }
    // The installed file is the readable source, byte for byte in the host's code page.
    EXPECT_EQ(decoded, WithCrlf(source));
    EXPECT_EQ(decoded.substr(0, decoded.find("\r\n")), c.headerUtf8);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageFiles, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(LanguageFilesRussian, TranslatesEveryTextButTheNameAndOk) {
    host::LanguageFile eng = ParsedInstalled("ZindleEng.lng");
    host::LanguageFile rus = ParsedInstalled("ZindleRus.lng");
    ASSERT_EQ(eng.messages.size(), static_cast<size_t>(kMessageCount));
    ASSERT_EQ(rus.messages.size(), static_cast<size_t>(kMessageCount));
    for (int id = 0; id < kMessageCount; ++id) {
        if (std::count(std::begin(kUntranslated), std::end(kUntranslated), id)) continue;
        const std::string& text = rus.messages[static_cast<size_t>(id)];
        EXPECT_NE(text, eng.messages[static_cast<size_t>(id)]) << "id " << id;
        // Cyrillic letters of CP866 lie at 0x80 to 0xAF and 0xE0 to 0xF1.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
            << "id " << id;
    }
}

// The ids the plugin really asks for while it is loaded and configured are ids both files hold.
TEST(LanguageFilesUse, EveryIdThePluginAsksForIsInBothFiles) {
    std::string key = testing_support::UniqueRootKey();
    std::set<int> asked;
    {
        host::PluginHost::Options o;
        o.pluginDir = DistDir();
        o.rootKey = key;
        host::PluginHost host(o);
        ASSERT_TRUE(host.Loaded()) << host.Error();
        host.CallGetPluginInfo();
        host.Configure();  // no answer scripted: Esc
        // An open panel asks for its key bar.
        testing_support::ScratchFolder scratch;
        std::string book = scratch.File("BOOK.MD");
        ASSERT_TRUE(host::WriteMdFile(host::MdConfig{}, book));
        std::unique_ptr<host::Panel> panel = host.OpenFile(book);
        ASSERT_TRUE(panel);
        panel->List();
        panel->Info();
        panel.reset();
        asked.insert(host.MessageIdsAsked.begin(), host.MessageIdsAsked.end());
    }
    testing_support::DeleteRegistryTree(key);
    for (int id : kIdsAsked) EXPECT_EQ(asked.count(id), 1u) << "id " << id << " never asked";
    for (const LanguageCase& c : kLanguages) {
        host::LanguageFile parsed = ParsedInstalled(c.file);
        for (int id : asked) {
            ASSERT_GE(id, 0);
            ASSERT_LT(static_cast<size_t>(id), parsed.messages.size()) << c.file;
            EXPECT_FALSE(parsed.messages[static_cast<size_t>(id)].empty()) << c.file << " id " << id;
        }
    }
}

TEST(ConfigMenuEntry, IsTheOneEntryAndMessageFourBesideTheFindsMenuEntry) {
    std::string key = testing_support::UniqueRootKey();
    {
        host::PluginHost::Options o;
        o.pluginDir = DistDir();
        o.rootKey = key;
        host::PluginHost host(o);
        ASSERT_TRUE(host.Loaded()) << host.Error();
        host.MessageIdsAsked.clear();
        PluginInfo info = host.CallGetPluginInfo();
        ASSERT_EQ(info.PluginConfigStringsNumber, 1);
        ASSERT_NE(info.PluginConfigStrings, nullptr);
        ASSERT_NE(info.PluginConfigStrings[0], nullptr);
        EXPECT_STREQ(info.PluginConfigStrings[0], "Zindle");
        EXPECT_EQ(host.MessageIdsAsked, (std::vector<int>{4, kMsgFindMenu}));
        // The find, from the host's plugin menu (F11).
        ASSERT_EQ(info.PluginMenuStringsNumber, 1);
        ASSERT_NE(info.PluginMenuStrings, nullptr);
        EXPECT_STREQ(info.PluginMenuStrings[0], "Zindle: find in the MD file");
        EXPECT_EQ(info.DiskMenuStringsNumber, 0);
    }
    testing_support::DeleteRegistryTree(key);
}

}  // namespace
