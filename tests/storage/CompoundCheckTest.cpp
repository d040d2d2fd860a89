// The compound file check on its own: every file the platform writes passes it, as do the real
// files; every kind of damage to the directory, the allocation chains or the header is refused;
// the trees of files that passed are kept for another opening only while the file stays as it was.
#include <algorithm>

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "mdfile/storage/CompoundCheck.h"
#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/StorageSession.h"
#include "tests/storage/CompoundDamage.h"
#include "tests/support/MdObjects.h"
#include "tests/support/TestSupport.h"

namespace {

using host::MdConfig;
using host::MdObject;
using testing_support::CompoundImage;
using testing_support::Damage;
using testing_support::ReadBytes;

std::string Check(const std::string& bytes) {
    return CompoundFaultName(CheckCompoundBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// One element as a line: its kind, its path of names as stored (UTF-8) and, for a stream, its size.
std::string Line(bool storage, const std::wstring& path, uint64_t size) {
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
    return std::string(storage ? "storage " : "stream ") + utf8 + (storage ? "" : " " + std::to_string(size));
}

// The tree the check yields for the bytes, one line per element, sorted.
std::vector<std::string> Snapshot(const std::string& bytes) {
    CompoundElements elements;
    EXPECT_EQ(CheckCompoundBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &elements),
              CompoundFault::None);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < elements.size(); ++i) {
        EXPECT_LT(elements.list[i].parent + 1, i + 1) << "parents come first";
        std::wstring joined;
        for (const std::u16string& name : CompoundPath(elements, i)) {
            if (!joined.empty()) joined += L'\\';
            joined.append(name.begin(), name.end());
        }
        lines.push_back(Line(elements.list[i].kind == CompoundKind::Storage, joined, elements.list[i].size));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void Enumerate(IStorage* storage, const std::wstring& prefix, std::vector<std::string>& lines) {
    ComPtr<IEnumSTATSTG> it;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, it.Receive()), S_OK);
    STATSTG stat{};
    ULONG got = 0;
    while (it->Next(1, &stat, &got) == S_OK && got == 1) {
        const std::wstring name = stat.pwcsName ? stat.pwcsName : L"";
        CoTaskMemFree(stat.pwcsName);
        const std::wstring path = prefix.empty() ? name : prefix + L"\\" + name;
        lines.push_back(Line(stat.type == STGTY_STORAGE, path, stat.cbSize.QuadPart));
        if (stat.type != STGTY_STORAGE) continue;
        ComPtr<IStorage> child;
        ASSERT_EQ(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                       child.Receive()),
                  S_OK);
        Enumerate(child.Get(), path, lines);
    }
}

// The tree as the platform's own enumeration shows it, sorted the same way.
std::vector<std::string> PlatformTree(const std::string& file) {
    std::vector<std::string> lines;
    std::wstring wide(file.size() + 1, L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, &wide[0], static_cast<int>(wide.size()))));
    if (!wide.empty()) wide.pop_back();
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()),
              S_OK)
        << file;
    if (root) Enumerate(root.Get(), L"", lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

MdObject Object(uint32_t id, const std::string& name, bool texts) {
    return texts ? testing_support::ObjectWithEveryText(id, name) : testing_support::NamedObject(id, name);
}

struct FixtureKind {
    const char* what;
    std::function<MdConfig()> make;
};

void PrintTo(const FixtureKind& k, std::ostream* os) { *os << k.what; }

const FixtureKind kKinds[] = {
    {"Default", [] { return MdConfig{}; }},
    {"Smallest",
     [] {
         MdConfig c;
         c.containerStreams = false;
         return c;
     }},
    {"EveryCategoryWithEveryText",
     [] {
         MdConfig c;
         c.globalModule = "Перем Глобальная;";
         c.description = "Конфигурация";
         c.accountingPart = true;
         uint32_t id = 10;
         for (auto* list : {&c.catalogs, &c.documents, &c.journals, &c.reports, &c.processings, &c.accountCharts,
                            &c.calcJournals, &c.calcKinds})
             *list = {Object(id++, "Первый", true), Object(id++, "Второй", false)};
         return c;
     }},
    {"LongPrefixWithZeroLowByte",
     [] {
         MdConfig c;
         c.prefix = host::MetadataPrefix::Long;
         c.zeroLowLengthByte = true;
         return c;
     }},
    {"WithoutTypedText",
     [] {
         MdConfig c;
         c.typedTextStorage = false;
         c.catalogs = {Object(12, "Номенклатура", true)};
         return c;
     }},
    {"WithoutMetadata",
     [] {
         MdConfig c;
         c.metadataStorage = false;
         return c;
     }},
    {"LargeTexts", testing_support::DamageFixture},
    {"MetadataTextOver64K",
     [] {
         MdConfig c;
         for (uint32_t i = 0; i < 700; ++i) c.catalogs.push_back(Object(100 + i, "Справочник" + std::to_string(i), false));
         return c;
     }},
    // The size at which a stream leaves the mini stream, on both sides, and empty streams.
    {"StreamsAroundTheMiniStreamLimit",
     [] {
         MdConfig c;
         c.extraStreams = {{"Extra/Empty", ""}, {"Extra/Below", std::string(4095, 'b')},
                           {"Extra/At", std::string(4096, 'a')}, {"Extra/Above", std::string(4097, 'c')},
                           {"Extra/One", "1"}};
         c.extraStorages = {"Extra/Nothing", "Deep/er/and/deeper"};
         return c;
     }},
    {"ManyObjects",
     [] {
         MdConfig c;
         for (uint32_t i = 0; i < 40; ++i) c.catalogs.push_back(Object(100 + i, "Объект" + std::to_string(i), i % 2 == 0));
         return c;
     }},
};

class PlatformWritten : public ::testing::TestWithParam<FixtureKind> {
protected:
    testing_support::ScratchFolder scratch_;
};

TEST_P(PlatformWritten, FixturePasses) {
    const std::string path = scratch_.File("KIND.MD");
    ASSERT_TRUE(host::WriteMdFile(GetParam().make(), path));
    const std::string bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Check(bytes), "None");
}

// What the check reads of the directory is what the platform enumerates: every element, its
// name as stored, its kind and its size.
TEST_P(PlatformWritten, YieldsTheTreeThePlatformEnumerates) {
    const std::string path = scratch_.File("KIND.MD");
    ASSERT_TRUE(host::WriteMdFile(GetParam().make(), path));
    const std::vector<std::string> platform = PlatformTree(path);
    ASSERT_FALSE(platform.empty());
    EXPECT_EQ(Snapshot(ReadBytes(path)), platform);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlatformWritten, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.what); });

// Past 109 allocation table sectors the header lists no more of them: the rest are in DIFAT
// sectors, chained (two of them here).
TEST(CompoundCheck, FileLargeEnoughForDifatSectorsPasses) {
    testing_support::ScratchFolder scratch;
    host::CompoundFileWriter w;
    std::string big(17u << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + (i >> 9));
    w.Stream("Metadata/Main MetaData Stream", host::MetadataStream("{\"MainDataContDef\"}"));
    w.Stream("Big/Data", big);
    const std::string path = scratch.File("BIG.MD");
    ASSERT_TRUE(w.Write(path));
    CompoundImage image(ReadBytes(path));
    ASSERT_EQ(image.U32(72), 2u) << "the file needs two DIFAT sectors";
    EXPECT_EQ(Check(image.Bytes()), "None");
    const std::string whole = image.Bytes();
    // The first DIFAT sector links back to itself.
    const uint32_t difat = image.U32(68);
    image.SetU32(image.SectorOffset(difat) + image.SectorBytes() - 4, difat);
    EXPECT_EQ(Check(image.Bytes()), "BadDifat");
    // It lies outside the file.
    image = CompoundImage(whole);
    image.SetU32(68, 0x7FFFFFF0);
    EXPECT_EQ(Check(image.Bytes()), "BadDifat");
    // The header counts fewer DIFAT sectors than the table needs.
    image = CompoundImage(whole);
    image.SetU32(72, 1);
    EXPECT_EQ(Check(image.Bytes()), "BadDifat");
}

TEST(CompoundCheck, SampleAndRealFilesPass) {
    const std::string sample = host::JoinPath(testing_support::DistDir(), "..\\BOOK.MD");
    ASSERT_TRUE(host::FileExists(sample)) << sample;
    EXPECT_EQ(Check(ReadBytes(sample)), "None") << "BOOK.MD";
    if (testing_support::RealMdDir().empty()) GTEST_SKIP() << "no real MD files on this machine";
    for (const char* name : {"real-1.md", "real-2.md", "real-3.md"}) {
        const std::string bytes = ReadBytes(testing_support::RealMdFile(name));
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(Check(bytes), "None") << name;
    }
}

TEST(CompoundCheck, TreeOfTheSampleAndTheRealFilesIsThePlatformsOwn) {
    std::vector<std::string> files = {host::JoinPath(testing_support::DistDir(), "..\\BOOK.MD")};
    if (!testing_support::RealMdDir().empty()) {
        for (const char* name : {"real-1.md", "real-2.md", "real-3.md"}) files.push_back(testing_support::RealMdFile(name));
    }
    for (const std::string& file : files) {
        const std::vector<std::string> platform = PlatformTree(file);
        ASSERT_GT(platform.size(), 10u) << file;
        EXPECT_EQ(Snapshot(ReadBytes(file)), platform) << file;
    }
    if (testing_support::RealMdDir().empty()) GTEST_SKIP() << "no real MD files on this machine";
}

// Large files: the image writer's layout, with a directory of thousands of entries over many
// sectors and several allocation table sectors.
TEST(CompoundCheck, TreeOfAFileOfThousandsOfElementsIsThePlatformsOwn) {
    testing_support::ScratchFolder scratch;
    MdConfig c;
    for (uint32_t i = 0; i < 300; ++i) c.catalogs.push_back(Object(100 + 3 * i, "Объект" + std::to_string(i), true));
    const std::string path = scratch.File("MANY.MD");
    ASSERT_TRUE(host::WriteMdFile(c, path, host::FileWriter::Image));
    const std::vector<std::string> platform = PlatformTree(path);
    ASSERT_GT(platform.size(), 3000u);
    EXPECT_EQ(Snapshot(ReadBytes(path)), platform);
}

TEST(CompoundCheck, AFileThatFailsYieldsNoTree) {
    testing_support::ScratchFolder scratch;
    const std::string path = scratch.File("DAMAGE.MD");
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    CompoundImage image(ReadBytes(path));
    ASSERT_TRUE(testing_support::Damages().front().apply(image));
    const std::string bytes = image.Bytes();
    CompoundElements elements;
    elements.list.resize(1);
    elements.names = u"left over";
    EXPECT_NE(CheckCompoundBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &elements),
              CompoundFault::None);
    EXPECT_TRUE(elements.empty());
}

TEST(CompoundCheck, HeadersThatAreNoCompoundFileAreRefused) {
    EXPECT_EQ(Check(""), "TooShort");
    EXPECT_EQ(Check(std::string(511, '\0')), "TooShort");
    EXPECT_EQ(Check(std::string(4096, '\0')), "BadSignature");
    EXPECT_EQ(CompoundFaultName(CheckCompoundBytes(nullptr, 100)), std::string("TooShort"));
}

class Damaged : public ::testing::TestWithParam<Damage> {
protected:
    static void SetUpTestSuite() {
        testing_support::ScratchFolder scratch;
        const std::string path = scratch.File("DAMAGE.MD");
        ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
        fixture_ = new std::string(ReadBytes(path));
    }
    static void TearDownTestSuite() { delete fixture_; }
    static std::string* fixture_;
};
std::string* Damaged::fixture_ = nullptr;

TEST_P(Damaged, IsRefused) {
    ASSERT_EQ(Check(*fixture_), "None");
    CompoundImage image(*fixture_);
    ASSERT_TRUE(GetParam().apply(image)) << "the fixture lacks what this damage needs";
    ASSERT_NE(image.Bytes(), *fixture_);
    if (GetParam().fault) {
        EXPECT_EQ(Check(image.Bytes()), GetParam().fault);
    } else {
        EXPECT_NE(Check(image.Bytes()), "None");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Damaged, ::testing::ValuesIn(testing_support::Damages()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

FILETIME HoursAgo(double hours) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= static_cast<ULONGLONG>(hours * 3600.0 * 1e7);
    return FILETIME{t.LowPart, t.HighPart};
}

bool SetWritten(const std::string& path, const FILETIME& when) {
    FileHandle h(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h.Valid()) return false;
    const bool ok = SetFileTime(h.Get(), nullptr, nullptr, &when) != 0;
    return h.Close() && ok;
}

std::wstring WideName(const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, path.c_str(), -1, &wide[0],
                                    static_cast<int>(wide.size())) - 1);
    return wide;
}

}  // namespace

// The check on disk is not repeated for a file in the state it passed in; any write (a new write
// time) has it read again, and a file written too recently to tell is always read again.
TEST(CompoundCheckOnDisk, IsReadAgainOnceTheFileWasWritten) {
    testing_support::ScratchFolder scratch;
    const std::string path = scratch.File("STATE.MD");
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    const std::wstring name = WideName(path);
    FileState passed;
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), S_OK);
    EXPECT_FALSE(passed.valid) << "written just now";

    ASSERT_TRUE(SetWritten(path, HoursAgo(1)));
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), S_OK);
    EXPECT_TRUE(passed.valid);
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), S_OK);
    EXPECT_TRUE(passed.valid);

    // Damaged in place, the same size, and written half an hour ago: read again, refused.
    CompoundImage image(ReadBytes(path));
    ASSERT_TRUE(testing_support::Damages()[0].apply(image));
    ASSERT_TRUE(testing_support::WriteBytes(path, image.Bytes()));
    ASSERT_TRUE(SetWritten(path, HoursAgo(0.5)));
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(passed.valid);
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), STG_E_DOCFILECORRUPT);

    // The tree comes with a reading, and is left alone when the file is not read.
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    ASSERT_TRUE(SetWritten(path, HoursAgo(1)));
    CompoundElements tree;
    bool read = false;
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed, &tree, &read), S_OK);
    EXPECT_TRUE(read);
    EXPECT_EQ(tree.size(), Snapshot(ReadBytes(path)).size());
    CompoundElements untouched;
    untouched.names = u"kept";
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed, &untouched, &read), S_OK);
    EXPECT_FALSE(read);
    EXPECT_EQ(untouched.names, u"kept");

    ASSERT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_EQ(CheckCompoundFileOnDisk(name.c_str(), passed), STG_E_FILENOTFOUND);
}

namespace {

// The generation of the tree a fresh session finds on opening the file (0 when it fails), and
// the result of the open.
uint64_t OpenedTree(const std::string& path, HRESULT* result = nullptr) {
    StorageSession session;
    const HRESULT hr = session.Open(WideName(path).c_str());
    if (result) *result = hr;
    return hr == S_OK ? session.Elements().Generation() : 0;
}

}  // namespace

// Trees kept for the process: a second session opening a file in the state it passed in takes
// the first one's tree (the same generation) without reading the file; a file changed in any
// way its state tells (written, replaced, resized), or written too recently to tell, is read
// again, and a damaged one is refused.
TEST(KeptTrees, AnotherOpeningTakesTheTreeOnlyOfAFileStillInTheStateItPassedIn) {
    kept_trees::Forget();
    testing_support::ScratchFolder scratch;
    const std::string path = scratch.File("KEPT.MD");
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    ASSERT_TRUE(SetWritten(path, HoursAgo(3)));
    const uint64_t first = OpenedTree(path);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(OpenedTree(path), first) << "unchanged: the kept tree";

    // Damaged in place, the same size, with another write time: read again, and refused.
    CompoundImage image(ReadBytes(path));
    ASSERT_TRUE(testing_support::Damages()[0].apply(image));
    ASSERT_TRUE(testing_support::WriteBytes(path, image.Bytes()));
    ASSERT_TRUE(SetWritten(path, HoursAgo(2.5)));
    HRESULT hr = S_OK;
    EXPECT_EQ(OpenedTree(path, &hr), 0u);
    EXPECT_EQ(hr, STG_E_DOCFILECORRUPT);

    // Sound again and settled: a tree of its own, then kept.
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    ASSERT_TRUE(SetWritten(path, HoursAgo(2)));
    const uint64_t rewritten = OpenedTree(path);
    ASSERT_NE(rewritten, 0u);
    EXPECT_NE(rewritten, first);
    EXPECT_EQ(OpenedTree(path), rewritten);

    // Replaced by another file of the same bytes, size and write time: another file, read again.
    const std::string twin = scratch.File("TWIN.MD");
    ASSERT_TRUE(CopyFileA(path.c_str(), twin.c_str(), FALSE));
    ASSERT_TRUE(SetWritten(twin, HoursAgo(2)));
    ASSERT_TRUE(SetWritten(path, HoursAgo(2)));
    ASSERT_TRUE(MoveFileExA(twin.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    const uint64_t replaced = OpenedTree(path);
    ASSERT_NE(replaced, 0u);
    EXPECT_NE(replaced, rewritten);

    // Grown by a byte at its end, the write time set back as it was: read again.
    {
        std::string bytes = ReadBytes(path);
        ASSERT_TRUE(testing_support::WriteBytes(path, bytes + '\0'));
        ASSERT_TRUE(SetWritten(path, HoursAgo(2)));
    }
    const uint64_t grown = OpenedTree(path);
    ASSERT_NE(grown, 0u);
    EXPECT_NE(grown, replaced);

    // Written just now: read at every opening, as long as it is too recent to tell.
    ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), path));
    const uint64_t recent = OpenedTree(path);
    ASSERT_NE(recent, 0u);
    EXPECT_NE(recent, grown);
    EXPECT_NE(OpenedTree(path), recent);

    // Only the last few files are kept: opening as many others pushes this one out.
    ASSERT_TRUE(SetWritten(path, HoursAgo(1)));
    const uint64_t settled = OpenedTree(path);
    ASSERT_EQ(OpenedTree(path), settled);
    for (size_t i = 0; i < kept_trees::kFiles; ++i) {
        const std::string other = scratch.File("OTHER" + std::to_string(i) + ".MD");
        ASSERT_TRUE(host::WriteMdFile(testing_support::DamageFixture(), other));
        ASSERT_TRUE(SetWritten(other, HoursAgo(1)));
        ASSERT_NE(OpenedTree(other), 0u);
    }
    EXPECT_NE(OpenedTree(path), settled);
}
