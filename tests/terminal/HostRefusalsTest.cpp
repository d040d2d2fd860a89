// edit's refusals keep their exit statuses and reasons whatever language the plugin's messages
// are in: zindle tells them from the core's results, never from the words of the plugin's boxes.
// The plugin folder given with --plugin holds the Russian texts under the English file's name,
// which a host asking for English (as zindle's own did) takes.
#include <functional>

#include <windows.h>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

class HostRefusals : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        english_ = testing_support::DistDir();
        russian_ = scratch_.File("plugin-ru");
        ASSERT_TRUE(CreateDirectoryA(russian_.c_str(), nullptr));
        for (const auto& name : host::FilesIn(english_))
            ASSERT_TRUE(CopyFileA(host::JoinPath(english_, name).c_str(), host::JoinPath(russian_, name).c_str(), FALSE))
                << name;
        const std::string english = host::JoinPath(russian_, "ZindleEng.lng");
        ASSERT_TRUE(CopyFileA(host::JoinPath(russian_, "ZindleRus.lng").c_str(), english.c_str(), FALSE));
        ASSERT_EQ(FileBytes(english).rfind(".Language=Russian", 0), 0u);
        kept_ = scratch_.File("kept");
    }

    // What happens to the MD file (OEM path) before the run, or while its editor is open.
    using Step = std::function<void(const std::string& file, ComPtr<IStorage>& held)>;
    struct Case {
        const char* what;
        const char* path;  // the text edited
        int status;
        const char* reason;  // a piece of the last line
        Step before;
        Step meanwhile;  // the editor waits until this is done; none: the editor appends at once
    };

    // One run of edit on a fresh fixture at one path, so that both languages name it alike.
    Outcome Run(const Case& k, const std::string& plugin) {
        const std::string file = scratch_.File("BOOK.MD");
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
        Fixture(SmallConfig(), "BOOK.MD");
        ComPtr<IStorage> held;
        if (k.before) k.before(file, held);
        const std::string ready = scratch_.File("ready"), go = scratch_.File("go");
        DeleteFileA(ready.c_str());
        DeleteFileA(go.c_str());
        RunOptions o;
        const std::string editor = "\"" + Utf8(TestEditorExe()) + "\" ";
        o.env = {{"VISUAL", k.meanwhile ? editor + "hold \"" + Utf8(ready) + "\" \"" + Utf8(go) + "\" \"// правка\""
                                        : editor + "append \"// правка\""},
                 {"ZINDLE_EDIT_BRIDGE", ""},
                 {"ZINDLE_KEPT_DIR", Utf8(kept_)}};
        Outcome r;
        if (!k.meanwhile) {
            r = Host({"--plugin", Utf8(plugin), "edit", Utf8(file), k.path}, o);
        } else {
            StartedHost edit({"--root-key", rootKey_, "--plugin", Utf8(plugin), "edit", Utf8(file), k.path}, o);
            for (int i = 0; i < 600 && !host::FileExists(ready); ++i) Sleep(50);
            EXPECT_TRUE(host::FileExists(ready)) << k.what << ": the editor did not start";
            k.meanwhile(file, held);
            EXPECT_TRUE(host::WriteWholeFile(go, ""));
            r = edit.Wait();
        }
        held.Reset();
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        return r;
    }

    // The lines of standard error without the path of the kept text, which names the run.
    static std::vector<std::string> Reasons(const Outcome& r) {
        std::vector<std::string> lines;
        for (std::string line : r.ErrLines()) {
            const size_t kept = line.find("; the text is kept in ");
            if (kept != std::string::npos) line.resize(kept);
            lines.push_back(line);
        }
        return lines;
    }

    std::string english_, russian_, kept_;
};

TEST_F(HostRefusals, EachRefusalOfEditHasOneStatusAndReasonWhateverThePluginsLanguage) {
    const Step hold = [](const std::string& file, ComPtr<IStorage>& held) {
        held = HoldOpen(file);
        ASSERT_TRUE(held);
    };
    const Step readOnly = [](const std::string& file, ComPtr<IStorage>&) {
        ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    };
    const Case cases[] = {
        {"in use at the start", "Описание", 3, "is in use by another program", hold, nullptr},
        {"in use at the store", "Описание", 3, "is in use by another program", nullptr, hold},
        {"read-only file", "Описание", 1, "BOOK.MD is read-only: nothing stored", readOnly, nullptr},
        {"made read-only while edited", "Описание", 1, "BOOK.MD is read-only: nothing stored", nullptr, readOnly},
        {"read-only text", "Метаданные", 1, "Метаданные is read-only in Zindle", nullptr, nullptr},
        {"damaged file", "Описание", 1, "BOOK.MD is damaged",
         [](const std::string& file, ComPtr<IStorage>&) {
             std::string bytes;
             ASSERT_TRUE(host::ReadWholeFile(file, bytes));
             ASSERT_TRUE(host::WriteWholeFile(file, bytes.substr(0, bytes.size() / 2)));
         },
         nullptr},
        {"not an MD file", "Описание", 2, "BOOK.MD is not an MD file",
         [](const std::string& file, ComPtr<IStorage>&) { ASSERT_TRUE(host::WriteWholeFile(file, "no compound file")); },
         nullptr},
        {"changed meanwhile", "Описание", 1, "replaced or deleted since the text was extracted", nullptr,
         [this](const std::string& file, ComPtr<IStorage>&) {
             RunOptions text;
             text.input = "// другой писатель\r\n";
             EXPECT_EQ(Host({"put", Utf8(file), kSmallModule}, text).status, 0);
         }},
    };
    for (const Case& k : cases) {
        const Outcome english = Run(k, english_);
        EXPECT_EQ(english.status, k.status) << k.what << ": " << english.err;
        ASSERT_FALSE(english.ErrLines().empty()) << k.what;
        EXPECT_NE(english.ErrLines().back().find(k.reason), std::string::npos) << k.what << ": " << english.err;
        EXPECT_TRUE(english.out.empty()) << k.what << ": " << english.out;

        const Outcome russian = Run(k, russian_);
        EXPECT_EQ(russian.status, english.status) << k.what << ": " << russian.err;
        EXPECT_EQ(Reasons(russian), Reasons(english)) << k.what;
    }
}

}  // namespace
}  // namespace host_program
