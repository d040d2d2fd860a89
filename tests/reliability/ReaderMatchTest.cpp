// The plugin's own reader of the compound file against the platform's structured storage: every
// stream it reads equals, byte for byte, what the platform reads, on a fixture, the bundled
// sample, the real files and every damaged copy of them that both accept. A damaged copy the
// platform refuses is refused by the reader or read in bounded time (no copy may hang it).
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "mdbuilder/MdBuilder.h"
#include "mdfile/storage/CompoundRead.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/StorageSession.h"
#include "tests/reliability/DamagedVariants.h"
#include "tests/reliability/IndependentReader.h"
#include "tests/reliability/ReliabilityFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using reliability::StreamMap;
using testing_support::ScratchFolder;

std::string Utf8(const std::u16string& w) {
    const std::wstring wide(w.begin(), w.end());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::string PathKey(const CompoundElements& elements, uint32_t index) {
    std::string key;
    for (const std::u16string& name : CompoundPath(elements, index)) key += (key.empty() ? "" : "/") + Utf8(name);
    return key;
}

// Every stream through the reader over bytes in memory; false when the check refuses them.
// A stream the check let through must read whole.
bool ReadOverBytes(const std::string& bytes, StreamMap& out, std::string& failure) {
    out.clear();
    CompoundElements elements;
    CompoundLayout layout;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (CheckCompoundBytes(data, bytes.size(), &elements, &layout) != CompoundFault::None) return false;
    CompoundMemorySource source(data, bytes.size());
    for (uint32_t i = 0; i < elements.size(); ++i) {
        if (elements.list[i].kind != CompoundKind::Stream) continue;
        std::vector<uint8_t> stream;
        if (!ReadCompoundStream(source, layout, elements.list[i], stream)) failure += PathKey(elements, i) + " ";
        out[PathKey(elements, i)].assign(stream.begin(), stream.end());
    }
    return true;
}

// Every stream through the plugin's opening for reading of the file on disk.
bool ReadThroughSession(const std::string& file, StreamMap& out, std::string& failure) {
    out.clear();
    StorageSession session;
    if (session.Open(std::wstring(file.begin(), file.end()).c_str()) != S_OK) return false;
    const ElementTree& tree = session.Elements();
    for (uint32_t i = 0; i < tree.Size(); ++i) {
        if (tree.Element(i).kind != CompoundKind::Stream) continue;
        std::string key;
        for (const std::wstring& name : tree.PathOf(i)) key += (key.empty() ? "" : "/") + Utf8(std::u16string(name.begin(), name.end()));
        std::vector<uint8_t> bytes;
        if (!session.ReadStreamBytes(tree.PathOf(i), bytes)) failure += key + " ";
        out[key].assign(bytes.begin(), bytes.end());
    }
    return true;
}

// The first stream both readings name whose bytes differ, or that only the platform reads; ""
// when none. A damaged directory entry may be read into another name by each (the directory's
// names are the check's, which existed before the reader), or passed over by the platform's
// listing altogether: a stream only the reader names is let pass, and one only the platform
// names too as long as the reader names one the platform does not.
std::string FirstDifference(const StreamMap& ours, const StreamMap& platform) {
    size_t onlyOurs = 0;
    for (const auto& s : ours) onlyOurs += platform.count(s.first) ? 0 : 1;
    for (const auto& s : platform) {
        const auto it = ours.find(s.first);
        if (it == ours.end()) {
            if (onlyOurs == 0) return s.first + " (only the platform reads it)";
            --onlyOurs;
        } else if (it->second != s.second) {
            size_t at = 0;
            while (at < s.second.size() && at < it->second.size() && s.second[at] == it->second[at]) ++at;
            return s.first + " (" + std::to_string(it->second.size()) + " bytes here, " +
                   std::to_string(s.second.size()) + " by the platform, first apart at " + std::to_string(at) + ")";
        }
    }
    return "";
}

struct Source {
    const char* name;  // "fixture", "sample", or a real file's name
};
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

class ReaderMatchesPlatform : public ::testing::TestWithParam<Source> {
protected:
    // The source file's path, made in the scratch folder for the fixture and the sample.
    std::string SourceFile() {
        const std::string name = GetParam().name;
        if (name == "fixture") {
            const std::string file = scratch_.File("FIXTURE.MD");
            EXPECT_TRUE(host::WriteMdFile(reliability::EveryKindOfText(), file));
            return file;
        }
        if (name == "sample") {
            const std::string file = scratch_.File("BOOK.MD");
            const std::string exe = host::JoinPath(host::FolderOf(testing_support::DistDir()), "zindle-host.exe");
            std::string line = "\"" + exe + "\" sample \"" + file + "\"";
            STARTUPINFOA si{};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi{};
            if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
            const FileHandle process(pi.hProcess), thread(pi.hThread);
            WaitForSingleObject(pi.hProcess, 60000);
            return host::FileExists(file) ? file : "";
        }
        return testing_support::RealMdFile(name);
    }
    ScratchFolder scratch_;
};

TEST_P(ReaderMatchesPlatform, EveryStreamOfTheFileAndOfEachDamagedCopyBothAccept) {
    const std::string file = SourceFile();
    if (file.empty() && std::string(GetParam().name).rfind("real", 0) == 0)
        GTEST_SKIP() << "the real MD files are not on this machine";
    ASSERT_FALSE(file.empty());
    std::string bytes;
    ASSERT_TRUE(host::ReadWholeFile(file, bytes));

    StreamMap platform, ours, overBytes;
    std::string failure;
    ASSERT_TRUE(reliability::ReadAllStreams(file, scratch_.File("snapshot"), platform));
    ASSERT_TRUE(ReadThroughSession(file, ours, failure));
    EXPECT_EQ(failure, "");
    EXPECT_GT(ours.size(), 3u);
    EXPECT_EQ(FirstDifference(ours, platform), "");
    ASSERT_TRUE(ReadOverBytes(bytes, overBytes, failure));
    EXPECT_EQ(FirstDifference(overBytes, platform), "");

    const reliability::DamagedVariants variants(bytes, 18, 300);
    size_t bothAccept = 0, refusedByUs = 0, refusedByPlatform = 0;
    const std::string copy = scratch_.File("COPY.MD");
    for (size_t v = 0; v < variants.Count(); ++v) {
        std::string what;
        const std::string damaged = variants.Make(v, &what);
        StreamMap fromBytes;
        failure.clear();
        // The reader over the bytes first: it is bounded whatever they hold, and the platform is
        // handed only what the check lets through (it may spin for good on the rest).
        if (!ReadOverBytes(damaged, fromBytes, failure)) {
            ++refusedByUs;
            continue;
        }
        ASSERT_TRUE(host::WriteWholeFile(copy, damaged));
        StreamMap fromPlatform;
        if (!reliability::ReadAllStreams(copy, scratch_.File("snapshot"), fromPlatform)) {
            ++refusedByPlatform;
            continue;
        }
        ++bothAccept;
        EXPECT_EQ(failure, "") << what;
        EXPECT_EQ(FirstDifference(fromBytes, fromPlatform), "") << what;
        StreamMap fromSession;
        ASSERT_TRUE(ReadThroughSession(copy, fromSession, failure)) << what;
        EXPECT_EQ(FirstDifference(fromSession, fromPlatform), "") << what;
    }
    // The damage reaches both ways: some copies are refused, others still read.
    EXPECT_GT(bothAccept, 0u);
    EXPECT_GT(refusedByUs, 0u);
    std::printf("%s: %zu copies: %zu read alike, %zu refused by the check, %zu refused by the platform only\n",
                GetParam().name, variants.Count(), bothAccept, refusedByUs, refusedByPlatform);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderMatchesPlatform,
                         ::testing::Values(Source{"fixture"}, Source{"sample"}, Source{"real-1.md"},
                                           Source{"real-2.md"}, Source{"real-3.md"}),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                             return n;
                         });

}  // namespace
