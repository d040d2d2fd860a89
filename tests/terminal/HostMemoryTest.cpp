// The commands that take every text of a file (textconv, export, the diff of two files) hold
// a text or a few at a time, not all of them: on a file of two dozen texts of a megabyte each,
// each grows the process by a few megabytes over a walk of the same file.
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

constexpr int kTexts = 24;
constexpr size_t kTextBytes = 1u << 20;

// A module of about kTextBytes, every line its own, so that no two texts are alike.
std::string BigModule(int document) {
    std::string text;
    for (int line = 0; text.size() < kTextBytes; ++line)
        text += "\tСообщить(\"строка " + std::to_string(line) + " документа " + std::to_string(document) + "\");\r\n";
    return text;
}

host::MdConfig BigConfig() {
    host::MdConfig c = SmallConfig();
    for (int i = 0; i < kTexts; ++i) {
        host::MdObject doc;
        doc.id = 1000 + static_cast<uint32_t>(i);
        doc.names[0] = "Документ" + std::to_string(i);
        doc.module = BigModule(i);
        c.documents.push_back(doc);
    }
    return c;
}

class HostMemory : public HostProgramTest {};

TEST_F(HostMemory, WholeFileCommandsHoldOneTextAtATime) {
    const std::string book = Utf8(Fixture(BigConfig()));
    const std::string other = Utf8(Fixture(BigConfig(), "OTHER.MD"));
    // The walk that reads every text's length, without holding any: the figure to grow from.
    Outcome walk = Host({"tree", book});
    ASSERT_EQ(walk.status, 0) << walk.err;
    ASSERT_GT(walk.peak, 0u) << "no peak taken of the program";
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"textconv", book}, 0},
        {{"export", book, Utf8(scratch_.File("texts"))}, 0},
        {{"diff", book, other}, 0},
    };
    // Holding every text would take kTexts megabytes and more (twice, in UTF-8); one at a time,
    // a few (export has up to eight under way on its writing threads, 1.5 MB each in UTF-8).
    constexpr size_t kAllowed = 24u << 20;
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, k.status) << k.args[0] << "\n" << r.err;
        const size_t growth = r.peak > walk.peak ? r.peak - walk.peak : 0;
        EXPECT_LT(growth, kAllowed) << k.args[0] << " grew by " << (growth >> 20) << " MB over the walk's "
                                    << (walk.peak >> 20) << " MB";
    }
    // The answer is whole all the same.
    Outcome textconv = Host({"textconv", book});
    EXPECT_NE(textconv.out.find("=== Документы/Документ23/Модуль документа ===\n"), std::string::npos);
    EXPECT_NE(textconv.out.find("строка 1 документа 23\");\n"), std::string::npos);
    EXPECT_GT(textconv.out.size(), kTexts * kTextBytes * 9 / 10);
}

// The answer held past its first megabyte goes to a temporary file: a text that cannot be read
// late in the walk still takes back all of it, and leaves what was said on standard error.
TEST_F(HostMemory, ATextconvCutLateWritesNothing) {
    const std::string damaged = Fixture(BigConfig());
    ReplaceStream(damaged, "TypedText/Transact_Number" + std::to_string(1000 + kTexts - 1) + "/MD Programm text",
                  "\x01\x02 not deflated");
    Outcome r = Host({"textconv", Utf8(damaged)});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.size(), 0u);
    EXPECT_NE(r.err.find("Документ" + std::to_string(kTexts - 1)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace host_program
