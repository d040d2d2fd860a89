// Real races: a `put` stores into an MD file while a second command works on the same file, each
// in a process of its own, round after round. Every answer must be complete and right, or status 3
// with the in-use reason: never an empty listing, a missing text, a dropped edit or another reason.
// The counts go to the build's figures folder ("races <rounds> <partial> <wrong>").
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include "host/Files.h"
#include "host/Text.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

constexpr int kRounds = 200;

// Who runs against the writer; "put" is a second writer.
const char* const kRivals[] = {"ls", "tree", "cat", "grep", "export", "diff", "import", "put"};

struct Tally {
    long long rounds = 0, partial = 0, wrong = 0, busy = 0;
    // Rounds whose file holds the writer's text, and whose rival answered (a second writer or
    // import: stored its edit) rather than finding the file in use.
    long long writerStored = 0, rivalDone = 0;
};

void WriteFigures(const std::string& part, const Tally& t) {
    const std::string dir = ZINDLE_FIGURES_DIR;
    CreateDirectoryA(dir.c_str(), nullptr);
    char line[96];
    std::snprintf(line, sizeof line, "races %lld %lld %lld\n", t.rounds, t.partial, t.wrong);
    host::WriteWholeFile(host::JoinPath(dir, "races-" + part + ".txt"), line);
}

bool SaysInUse(const Outcome& r) { return r.err.find("in use") != std::string::npos; }

// Under full load Wine now and then fails to start a program at all: it ends at once, having
// printed nothing (the program itself always says why it fails). Such a round is run again.
bool NeverRan(const Outcome& r) { return r.status != 0 && r.out.empty() && r.err.empty(); }

// Every file below a folder but the export's manifest (it records the digests of whichever
// version each export saw): its path from there, '/'-joined, and its bytes.
void FilesUnder(const std::string& dir, const std::string& prefix, std::map<std::string, std::string>& out) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(host::JoinPath(dir, "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == ".." || name == ".zindle-manifest") continue;
        std::string full = host::JoinPath(dir, name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            FilesUnder(full, prefix + name + "/", out);
        } else {
            std::string bytes;
            host::ReadWholeFile(full, bytes);
            out[prefix + name] = bytes;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

class HostRaces : public HostProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        file_ = Fixture(config_);
        book_ = Utf8(file_);
        // The answers at rest, that every answer during a race must match.
        rest_ = scratch_.File("rest");
        ASSERT_EQ(Host({"export", book_, Utf8(rest_)}).status, 0);
        FilesUnder(rest_, "", restFiles_);
        ASSERT_EQ(restFiles_.size(), 13u);  // with the layouts and the metadata text
        for (const auto& [path, bytes] : Streams(file_)) {
            std::string text;
            if (host::RawInflate(bytes, text) && text == Cp1251(*config_.description)) descriptionStream_ = path;
        }
        ASSERT_FALSE(descriptionStream_.empty());
    }

    std::unique_ptr<StartedHost> Start(std::vector<std::string> args, const RunOptions& o) {
        args.insert(args.begin(), {"--root-key", rootKey_});
        return std::make_unique<StartedHost>(args, o);
    }

    host::MdConfig config_;
    std::string file_, book_, rest_, descriptionStream_;
    std::map<std::string, std::string> restFiles_;
};

TEST_P(HostRaces, EveryAnswerIsWholeOrSaysInUse) {
    const std::string rival = GetParam();
    const bool rivalWrites = rival == "put" || rival == "import";
    const std::string moduleFile = "Документы/Счет/Модуль документа.txt";
    const std::string descriptionFile = "Описание.txt";
    ASSERT_TRUE(restFiles_.count(Oem(moduleFile)));
    ASSERT_TRUE(restFiles_.count(Oem(descriptionFile)));

    const Outcome lsRest = Host({"ls", book_, "Документы/Счет"});
    const Outcome treeRest = Host({"tree", book_});
    const Outcome grepRest = Host({"grep", "-l", "", book_});
    ASSERT_EQ(lsRest.status, 0);
    ASSERT_EQ(treeRest.status, 0);
    ASSERT_EQ(grepRest.status, 0);
    ASSERT_EQ(grepRest.OutLines().size(), 13u) << grepRest.out;
    // diff against the export at rest: only the module, which the writer changes, may differ.
    const std::string importDir = scratch_.File("import");
    ASSERT_TRUE(CreateDirectoryA(importDir.c_str(), nullptr));

    std::string moduleNow = *config_.documents[0].module;  // UTF-8, as the program shows it
    std::string descriptionNow = *config_.description;
    Tally tally;
    std::string faults;
    int rerun = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 1; round <= kRounds; ++round) {
        // Each try stores texts of its own, so that a store is never taken for an earlier one's.
        const std::string tag = std::to_string(round) + "." + std::to_string(rerun);
        const std::string written = "// раунд " + tag + "\r\n";
        RunOptions writerText;
        writerText.input = written;
        std::vector<std::string> rivalArgs;
        RunOptions rivalOptions;
        const std::string exportDir = scratch_.File("export" + std::to_string(round));
        const std::string edit = "// правка " + tag + "\r\n";
        if (rival == "ls") rivalArgs = {"ls", book_, "Документы/Счет"};
        if (rival == "tree") rivalArgs = {"tree", book_};
        if (rival == "cat") rivalArgs = {"cat", book_, kSmallModule};
        if (rival == "grep") rivalArgs = {"grep", "-l", "", book_};
        if (rival == "export") rivalArgs = {"export", book_, Utf8(exportDir)};
        if (rival == "diff") rivalArgs = {"diff", book_, Utf8(rest_)};
        if (rival == "import") {
            ASSERT_TRUE(host::WriteWholeFile(host::JoinPath(importDir, Oem(descriptionFile)), edit));
            rivalArgs = {"import", book_, Utf8(importDir)};
        }
        if (rival == "put") {
            rivalOptions.input = edit;
            rivalArgs = {"put", book_, "Описание"};
        }

        // Who starts first, and how long after, sweeps through the moments the two can meet.
        std::unique_ptr<StartedHost> writer, other;
        const DWORD gap = static_cast<DWORD>((round * 37) % 200);
        if (round % 2) {
            writer = Start({"put", book_, kSmallModule}, writerText);
            Sleep(gap);
            other = Start(rivalArgs, rivalOptions);
        } else {
            other = Start(rivalArgs, rivalOptions);
            Sleep(gap);
            writer = Start({"put", book_, kSmallModule}, writerText);
        }
        const Outcome w = writer->Wait();
        const Outcome r = other->Wait();
        if ((NeverRan(w) || NeverRan(r)) && rerun < 20) {
            ++rerun;
            moduleNow = host::ToUtf8(InflatedText(file_, kSmallModuleStream), 1251);
            descriptionNow = host::ToUtf8(InflatedText(file_, descriptionStream_), 1251);
            host::RemoveTree(exportDir);
            --round;
            continue;
        }
        ++tally.rounds;

        // What the file holds now; each store that said it stored must be there.
        const std::string moduleBefore = moduleNow, descriptionBefore = descriptionNow;
        moduleNow = host::ToUtf8(InflatedText(file_, kSmallModuleStream), 1251);
        descriptionNow = host::ToUtf8(InflatedText(file_, descriptionStream_), 1251);
        tally.writerStored += moduleNow == written;
        tally.rivalDone += rivalWrites ? descriptionNow == edit : r.status != 3;

        bool partial = false, wrong = false;
        std::string why;
        auto fault = [&](bool& kind, const std::string& what, const Outcome& o) {
            kind = true;
            if (why.empty())
                why = "round " + std::to_string(round) + ": " + what + " (status " + std::to_string(o.status) +
                      ")\nout: " + o.out + "\nerr: " + o.err;
        };
        // Status 3 must give the in-use reason; any other failure is a wrong reason.
        auto judgeFailure = [&](const Outcome& o, const std::string& who) -> bool {
            if (o.status == 3) {
                ++tally.busy;
                if (!SaysInUse(o)) fault(wrong, who + ": status 3 without the in-use reason", o);
                return true;
            }
            return false;
        };

        // Whatever each said, a text holds what it held or what this round wrote, never another.
        if (moduleNow != moduleBefore && moduleNow != written)
            fault(partial, "the module holds a text nobody wrote", w);
        if (descriptionNow != descriptionBefore && !(rivalWrites && descriptionNow == edit))
            fault(partial, "the description holds a text nobody wrote", r);
        if (!judgeFailure(w, "the writer")) {
            if (w.status != 0) {
                fault(wrong, "the writer failed", w);
            } else if (moduleNow != written) {
                fault(partial, "the writer said stored, the file holds otherwise", w);
            }
        }
        if (!judgeFailure(r, rival)) {
            const std::set<std::string> modules = {moduleBefore, written};
            if (rival == "ls" || rival == "tree") {
                const Outcome& rest = rival == "ls" ? lsRest : treeRest;
                if (r.status != 0)
                    fault(wrong, rival + " failed", r);
                else if (Shapes(r) != Shapes(rest))
                    fault(partial, rival + " listed otherwise than at rest", r);
            } else if (rival == "cat") {
                if (r.status != 0)
                    fault(wrong, "cat failed", r);
                else if (!modules.count(r.out))
                    fault(partial, "cat gave a text the module never held", r);
            } else if (rival == "grep") {
                if (r.status == 1 || (r.status == 0 && r.out != grepRest.out))
                    fault(partial, "grep missed texts", r);
                else if (r.status != 0)
                    fault(wrong, "grep failed", r);
            } else if (rival == "export") {
                std::map<std::string, std::string> got;
                FilesUnder(exportDir, "", got);
                bool same = r.status == 0 && got.size() == restFiles_.size();
                for (const auto& [path, bytes] : restFiles_) {
                    if (!same) break;
                    if (path == Oem(moduleFile))
                        same = got.count(path) && modules.count(got[path]);
                    else
                        same = got.count(path) && got[path] == bytes;
                }
                if (r.status != 0)
                    fault(wrong, "export failed", r);
                else if (!same)
                    fault(partial, "export wrote otherwise than the file held", r);
            } else if (rival == "diff") {
                bool onlyModule = true;
                bool anyDiff = false;
                for (const auto& line : r.OutLines()) {
                    if (line.rfind("Only in", 0) == 0) onlyModule = false;
                    if (line.rfind("+++ ", 0) == 0) {
                        anyDiff = true;
                        if (line != "+++ b/" + moduleFile) onlyModule = false;
                    }
                }
                if (r.status != 0 && r.status != 1)
                    fault(wrong, "diff failed", r);
                else if (!onlyModule || (r.status == 1) != anyDiff)
                    fault(partial, "diff told of differences that are not there", r);
            } else if (rival == "import") {
                if (r.status != 0)
                    fault(wrong, "import failed", r);
                else if (!r.HasOutLine("stored: Описание") || descriptionNow != edit)
                    fault(partial, "import did not store the edit", r);
            } else if (rival == "put") {
                if (r.status != 0)
                    fault(wrong, "the second writer failed", r);
                else if (descriptionNow != edit)
                    fault(partial, "the second writer said stored, the file holds otherwise", r);
            }
        }
        if (rival == "export" && r.status == 3) {
            std::map<std::string, std::string> got;
            FilesUnder(exportDir, "", got);
            if (!got.empty()) fault(partial, "export in use wrote files", r);
        }
        if (partial) ++tally.partial;
        if (wrong) ++tally.wrong;
        if (!why.empty() && tally.partial + tally.wrong <= 5) faults += why + "\n";
        host::RemoveTree(exportDir);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    WriteFigures(rival, tally);
    std::printf("races against %s: %lld rounds, %lld partial answers, %lld wrong reasons, %lld answers in use, "
                "%d rounds run again (a program did not start), %.0f s; the writer stored in %lld rounds, %s %s "
                "in %lld\n",
                rival.c_str(), tally.rounds, tally.partial, tally.wrong, tally.busy, rerun, seconds, tally.writerStored,
                rival.c_str(), rivalWrites ? "stored" : "answered", tally.rivalDone);
    EXPECT_EQ(tally.partial, 0) << faults;
    EXPECT_EQ(tally.wrong, 0) << faults;
    // A round may find the file in use, but answers in use alone would pass every check above.
    EXPECT_GT(tally.writerStored, 0) << "the writer never stored its text";
    EXPECT_GT(tally.rivalDone, 0) << rival << (rivalWrites ? " never stored its edit" : " never answered");
    // The file is whole and holds what the last stores left.
    EXPECT_EQ(Host({"tree", book_}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Rivals, HostRaces, ::testing::ValuesIn(kRivals),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace host_program
