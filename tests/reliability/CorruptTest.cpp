// Damaged and hostile MD files through the real plugin: whatever the bytes, no crash, no hang,
// no warning but the plugin's own, the file's bytes unchanged, and nothing written outside the
// folder the host gave.
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/reliability/CaseSupervisor.h"
#include "tests/reliability/DamagedVariants.h"
#include "tests/reliability/FullWalk.h"
#include "tests/reliability/ReliabilityFixtures.h"
#include "tests/support/MdPanelTest.h"
#include "transfer/ZipCalls.h"
#include "ziplibs/InfoZip.h"
#include "ziplibs/ZipFormat.h"

namespace {

using testing_support::ScratchFolder;

// Changed copies made of each source, besides the cut ones. The worker is given the same number,
// since a variant's index has a meaning only for one set of file, seed and count.
constexpr size_t kChangedPerFile = 250;

using reliability::Source;  // "fixture", "fixture.ert" (ExternalReport) or a real file's name

// One source per test: its name picks the file, its seed fixes the damage, so a failing variant
// can be made again from its index.
class DamagedFiles : public ::testing::TestWithParam<Source> {};

// The test itself only prepares the source and reads the outcomes; the damaged copies are opened
// in worker processes, so a crash costs one case and not the test run.
TEST_P(DamagedFiles, NeverCrashHangOrChangeTheFile) {
    ScratchFolder scratch;
    std::string source;
    const std::string name = GetParam().name;
    if (name == "fixture") {
        source = scratch.File("FIXTURE.MD");
        ASSERT_TRUE(host::WriteMdFile(reliability::EveryKindOfText(), source));
    } else if (name == "fixture.ert") {
        source = scratch.File("FIXTURE.ERT");
        ASSERT_TRUE(host::WriteErtFile(reliability::ExternalReport(), source));
    } else {
        // An empty path means the file is not here, which skips the test and does not fail it.
        source = testing_support::RealMdFile(name);
        if (source.empty()) GTEST_SKIP() << "the real MD files are not on this machine";
    }
    std::string bytes;
    ASSERT_TRUE(host::ReadWholeFile(source, bytes));
    // Built here for the number of cases, the check of the parts and the descriptions of failures.
    // The worker gets the source's path, not these bytes.
    const reliability::DamagedVariants variants(bytes, GetParam().seed, kChangedPerFile);
    // The changes must reach the parts they aim at.
    ASSERT_FALSE(variants.Parts().fatSectors.empty());
    ASSERT_FALSE(variants.Parts().directorySectors.empty());
    ASSERT_FALSE(variants.Parts().metadata.empty());
    ASSERT_FALSE(variants.Parts().layoutHeads.empty());

    reliability::SupervisorPlan plan;
    plan.program = host::JoinPath(testing_support::TestBinDir(), "corrupt_worker.exe");
    plan.arguments = {source, std::to_string(GetParam().seed), std::to_string(kChangedPerFile)};
    plan.cases = variants.Count();
    plan.workers = reliability::WorkersForSuite();
    plan.sandboxRoot = scratch.File("workers");
    const auto outcomes = reliability::RunCases(plan);

    // Indexed by CaseOutcome::Kind, whose values run from NotRun = 0 to Hang = 5. A new kind needs
    // a larger array.
    long long counts[6] = {};
    long long texts = 0, opened = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const auto& o = outcomes[i];
        ++counts[o.kind];
        texts += o.texts;
        // A case that gave at least one text counts as opened. The check further down wants more
        // than 250 / 4 = 62 of them, so that a plugin refusing nearly everything could not pass by
        // doing nothing.
        opened += o.texts > 0;
        // NotRun is a failure too: a case that was skipped has shown nothing.
        if (o.kind != reliability::CaseOutcome::Ok) {
            std::string what;
            // The variant is made once more only to get its description for the message.
            variants.Make(i, &what);
            ADD_FAILURE() << name << " variant " << i << " (" << what << "): "
                          << (o.kind == reliability::CaseOutcome::Hang      ? "hang"
                              : o.kind == reliability::CaseOutcome::Crash   ? "crash"
                              : o.kind == reliability::CaseOutcome::Changed ? "file changed"
                              : o.kind == reliability::CaseOutcome::NotRun  ? "not run"
                                                                            : "problem")
                          << ": " << o.detail;
        }
    }
    using K = reliability::CaseOutcome;
    std::cout << "corrupt " << name << ": " << outcomes.size() << " files (" << variants.Truncations()
              << " cut), " << counts[K::Crash] << " crashes, " << counts[K::Hang] << " hangs, " << counts[K::Changed]
              << " changed, " << counts[K::Problem] + counts[K::NotRun] << " other; " << opened
              << " walked with texts, " << texts << " texts extracted\n";
    // The walk must have had work: most changed copies still open and give their texts.
    EXPECT_GT(opened, static_cast<long long>(kChangedPerFile / 4));
    // The order is total, crashes, hangs, changed, other. Problems and cases not run are added
    // together as the last figure, as in the line printed above.
    reliability::WriteFigures("corrupt", name,
                              {static_cast<long long>(outcomes.size()), counts[K::Crash], counts[K::Hang],
                               counts[K::Changed], counts[K::Problem] + counts[K::NotRun]});
}

// A seed of its own for each file. The last argument makes the test names, in which googletest
// takes only letters, digits and underscores, so the dot of "fixture.ert" cannot stay.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles,
                         ::testing::Values(Source{"fixture", 11}, Source{"real-1.md", 21}, Source{"real-2.md", 22},
                                           Source{"real-3.md", 23}, Source{"fixture.ert", 12}, Source{"ert-1.ert", 41},
                                           Source{"ert-2.ert", 42}, Source{"ert-3.ert", 43}),
                         [](const auto& info) {
                             const std::string n = info.param.name;
                             return n == "fixture.ert" ? std::string("fixtureErt") : reliability::SourceTestName(n);
                         });

// Every file and folder below a folder, with each file's bytes.
using Tree = std::map<std::string, std::string>;
// Walks the tree depth first and keys each entry by its path from the top. Folders get a closing
// backslash and empty content, so "a\side\" is an entry of its own and even a new empty folder
// makes two snapshots differ.
void Snapshot(const std::string& folder, const std::string& prefix, Tree& out) {
    WIN32_FIND_DATAA fd;
    const FindHandle h(FindFirstFileA(host::JoinPath(folder, "*").c_str(), &fd));
    // A folder that cannot be listed adds nothing below its own entry.
    if (!h.Valid()) return;
    do {
        const std::string n = fd.cFileName;
        if (n == "." || n == "..") continue;
        const std::string path = host::JoinPath(folder, n);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[prefix + n + "\\"] = "";
            Snapshot(path, prefix + n + "\\", out);
        } else {
            std::string bytes;
            host::ReadWholeFile(path, bytes);
            out[prefix + n] = bytes;
        }
    } while (FindNextFileA(h.Get(), &fd));
}
Tree Snapshot(const std::string& folder) {
    Tree t;
    Snapshot(folder, "", t);
    return t;
}

// A folder with neighbours on every side of the destination, for names that try to get out.
struct Surroundings {
    ScratchFolder top;
    std::string dest;
    Surroundings() {
        // Parents come before their children, because CreateDirectoryA makes one level at a time.
        for (const char* d : {"a", "a\\b", "a\\b\\dest", "a\\side", "c"}) CreateDirectoryA(top.File(d).c_str(), nullptr);
        // These stand where escaping names would land: from a\b\dest, "..\..\..\c\escaped" is the
        // file c\escaped. Each holds its own name as text, so overwriting shows in a snapshot as
        // clearly as a new file does.
        for (const char* f : {"top.txt", "a\\above.txt", "a\\side\\side.txt", "c\\escaped"})
            host::WriteWholeFile(top.File(f), std::string("keep ") + f);
        dest = top.File("a\\b\\dest");
    }
};

// Names that would leave the destination or trouble the file system, as object and form names.
const char* const kHostileNames[] = {
    "..\\..\\..\\c\\escaped", "..\\escaped", "C:\\zindle-escaped", "Z:\\zindle-escaped", "/zindle-escaped",
    "../../top.txt",          "a/b\\c:d*e?f\"g<h>i|j", "con", "\x01\x07\x1b\t\r\nctl", "name.",
};

class HostileNames : public testing_support::MdPanelTest {};

// Each hostile name becomes a catalog object and its form in a built MD file. The panel then
// extracts the texts one at a time, and the folders around the destination are compared before and
// after.
TEST_F(HostileNames, TextsExtractIntoTheDestinationAndNowhereElse) {
    host::MdConfig config;
    config.globalModule = "// global\r\n";
    // Raised for each object and again for its form, so no id comes twice: the first object is 101
    // and its form 102, the next object 103.
    uint32_t id = 100;
    std::vector<std::string> names(std::begin(kHostileNames), std::end(kHostileNames));
    // Longer than MAX_PATH by itself, so it cannot be used as a file name uncut.
    names.push_back(std::string(400, 'L'));
    names.push_back("..\\" + std::string(300, '.') + "\\x");
    for (const auto& n : names) {
        host::MdObject o;
        o.id = ++id;
        o.names[0] = n;
        o.names[1] = n;
        o.workbook = "// element of " + std::to_string(id) + "\r\n";
        o.description = "description";
        o.forms.push_back(host::MdForm{++id, n, std::string("// form\r\n")});
        config.catalogs.push_back(o);
    }
    const std::string file = WriteFixture(config);
    Surroundings around;
    // Taken while the destination is there and empty, so it has to be empty again when the second
    // snapshot is compared.
    const Tree before = Snapshot(around.top.Path());
    // Places outside the scratch folder that the snapshots cannot see; they are looked up one by
    // one at the end.
    const std::string drives[] = {"C:\\zindle-escaped", "Z:\\zindle-escaped", "C:\\escaped"};

    auto panel = OpenPanel(file);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->List(), 1);
    ASSERT_EQ(testing_support::EnterFolder(*panel, "Справочники"), 1);
    const std::vector<host::Item> objects = panel->Items();
    // Every object must be listed: names that were merged or dropped on the way to the panel would
    // leave their texts untested.
    ASSERT_EQ(objects.size(), names.size());
    int extracted = 0, refused = 0;
    // Extracted as one file right in the destination, or refused with the unzip warning (a
    // device name, or a name ending in a dot, is no file the unzip library writes) and nothing
    // there.
    auto extract = [&](const host::Item& item) {
        // Counted before the call, so that a refusal can be held to exactly one new warning.
        const size_t mark = Warnings();
        if (panel->GetFiles(item, around.dest, OPM_SILENT | OPM_EDIT) == 1) {
            // The file must bear the name the panel listed, and be the only one below the
            // destination.
            EXPECT_EQ(host::FilesBelow(around.dest), std::vector<std::string>{item.name});
            ++extracted;
        } else {
            EXPECT_TRUE(host::FilesBelow(around.dest).empty()) << testing_support::Utf8(item.name);
            // A failed ASSERT in a lambda leaves only the lambda; the test goes on with the next
            // text.
            ASSERT_EQ(Warnings(), mark + 1) << testing_support::Utf8(item.name);
            EXPECT_EQ(host_->Messages.back().items[1], "Error during unzip file.");
            ++refused;
        }
        // Emptied after each text, so the next check sees only its own file and the closing
        // snapshot finds the destination as it was.
        host::RemoveTree(around.dest);
        CreateDirectoryA(around.dest.c_str(), nullptr);
    };
    for (const auto& object : objects) {
        ASSERT_EQ(panel->Enter(object.name), 1) << testing_support::Utf8(object.name);
        std::vector<host::Item> texts = panel->Items();
        for (const auto& item : texts) {
            if (item.IsFolder()) {
                if (panel->Enter(item.name) != 1) continue;
                texts = panel->Items();
                for (const auto& form : texts) extract(form);
                panel->Up();
                continue;
            }
            extract(item);
        }
        panel->Up();
    }
    // Five texts for each of the 12 names make 60, and each must have been either extracted or
    // refused.
    panel->Close();
    // Each object's element form, its description and its list form, the two forms' layouts.
    EXPECT_EQ(extracted + refused, static_cast<int>(names.size()) * 5);
    // "con", "name." and the long name of dots, cut so that it ends in one: the unzip library
    // writes no such file.
    EXPECT_LE(refused, 3);
    EXPECT_TRUE(Snapshot(around.top.Path()) == before) << "a file outside the destination was made or changed";
    for (const auto& d : drives) EXPECT_FALSE(host::FileExists(d) || host::DirectoryExists(d)) << d;
    // As many warnings as refusals over the whole test: listing, entering and successful
    // extraction raised none.
    EXPECT_EQ(Warnings(), static_cast<size_t>(refused));
}

// Here the names go into zip files unaltered and straight to the unzip library, without a panel
// that could change them first.
TEST(HostileZips, OurUnzipLibraryWritesOnlySafeNamesIntoTheDestination) {
    // This setting holds for the whole process, so it is set back at the end for the tests that
    // follow.
    SetFileApisToOEM();  // as the host does
    CInfoZip archiver(testing_support::DistDir() + "\\");
    ASSERT_EQ(archiver.LoadUnzipLibrary(), 1);
    Surroundings around;
    std::vector<std::string> names(std::begin(kHostileNames), std::end(kHostileNames));
    // Kinds that make sense only as zip entries join the list: a network path, a climb through a
    // subfolder, a folder entry, a stream name and a lone dot.
    for (const char* n : {"..\\..\\..\\top.txt", "..\\above.txt", "\\\\server\\share\\x", "sub\\..\\..\\x", "dir/",
                          "evil.txt:stream", "."})
        names.push_back(n);
    names.push_back(std::string(1000, 'L'));
    // Exactly MAX_PATH characters, the edge case beside the far longer name above.
    names.push_back(std::string(260, 'M'));
    ScratchFolder zips;
    const Tree before = Snapshot(around.top.Path());
    char startDir[MAX_PATH];
    // The current folder belongs to the whole process too. It is noted here and put back after the
    // loop, whatever unzipping does to it.
    GetCurrentDirectoryA(sizeof startDir, startDir);
    for (const auto& n : names) {
        zipformat::ZipWriter w;
        const std::string data = "evil";
        ASSERT_TRUE(w.Add(n, reinterpret_cast<const uint8_t*>(data.data()), data.size())) << n.substr(0, 40);
        // The harmless entry comes second, so finding it extracted shows that the hostile one
        // before it did not stop the archive.
        ASSERT_TRUE(w.Add("good.txt", reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        const auto zip = w.Finish();
        const std::string zipPath = zips.File("hostile.zip");
        ASSERT_TRUE(host::WriteWholeFile(zipPath, std::string(zip.begin(), zip.end())));
        // Success is expected even when the hostile entry itself is not written.
        EXPECT_EQ(UnzipArchive(archiver, zipPath.c_str(), around.dest.c_str()), 1) << n.substr(0, 40);
        const auto written = host::FilesBelow(around.dest);
        // The good entry always; the hostile one only as a plain file right in the destination.
        EXPECT_NE(std::find(written.begin(), written.end(), "good.txt"), written.end()) << n.substr(0, 40);
        // Two at most, the good file and perhaps the hostile one under a plain name. A third would
        // mean that one entry made several files.
        EXPECT_LE(written.size(), 2u) << n.substr(0, 40);
        for (const auto& f : written) EXPECT_EQ(f.find('\\'), std::string::npos) << f;
        // Without this the "good.txt" of one archive would satisfy the check for the next.
        host::RemoveTree(around.dest);
        CreateDirectoryA(around.dest.c_str(), nullptr);
    }
    SetCurrentDirectoryA(startDir);
    EXPECT_TRUE(Snapshot(around.top.Path()) == before) << "a file outside the destination was made or changed";
    // The last path has no drive and means the root of the current drive, so it is looked up after
    // the starting folder is back.
    for (const char* d : {"C:\\zindle-escaped", "Z:\\zindle-escaped", "\\zindle-escaped"})
        EXPECT_FALSE(host::FileExists(d)) << d;
    SetFileApisToANSI();
}

}  // namespace
