// Our ZIPDLL.LIB and UNZDLL.LIB: the pure format code, then the installed libraries driven
// through the plugin's own calls, with OEM file names as under the host.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/TestSupport.h"
#include "transfer/ZipCalls.h"
#include "transfer/ZipEnvelope.h"
#include "ziplibs/InfoZip.h"
#include "ziplibs/ZipFormat.h"

namespace {

using testing_support::DistDir;
using testing_support::ScratchFolder;
using namespace zipformat;

// The pointer is valid only as long as the string. With a temporary, as in U8(std::string("x")),
// that is until the end of the full expression, which covers the call it is passed to.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Reads two little-endian halves, low half first. Nothing is bounds-checked, so the buffer must
// hold at + 4 bytes.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Overwrites four bytes in place and never grows the buffer. The tests below use it to spoil
// single fields of a finished zip.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Set16(b, at, static_cast<uint16_t>(v));
    Set16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// "Модуль формы" in the OEM code page (866), as the host names the file.
const std::string kOemModuleName = "\x8C\xAE\xA4\xE3\xAB\xEC \xE4\xAE\xE0\xAC\xEB";
// A text in Windows-1251 with CR LF, as MD files hold them.
const std::string kText1251 =
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xD2\xE5\xF1\xF2()\r\n\t\xD1\xEE\xEE\xE1\xF9\xE8\xF2\xFC(\"\xC0\xC1\xC2\");\r\n"
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n";

// ---- The format code, pure over bytes ----

TEST(ZipFormat, WrittenZipHasTheLayoutPart31ReadsBack) {
    ZipWriter w;
    ASSERT_TRUE(w.Add(kOemModuleName, U8(kText1251), kText1251.size(), 0x1234, 0x5678));
    auto zip = w.Finish();
    const size_t n = kOemModuleName.size();
    EXPECT_EQ(Get32(zip, 0), 0x04034B50u);  // a local header at offset 0
    EXPECT_EQ(Get16(zip, 6), 0);            // no data descriptor, no encryption
    EXPECT_EQ(Get16(zip, 8), 8);            // deflate
    // The CRC is taken over the text before compression, not over the deflate data.
    EXPECT_EQ(Get32(zip, 14), Crc32(U8(kText1251), kText1251.size()));
    EXPECT_EQ(Get32(zip, 22), kText1251.size());
    EXPECT_EQ(Get16(zip, 26), n);
    EXPECT_EQ(Get16(zip, 28), 0);  // no extra field
    // The compressed size is read back from the header, since it depends on the compressor. The
    // checks below prove it: a wrong S breaks the file size, the inflated text or the position of
    // the directory.
    const uint32_t S = Get32(zip, 18);
    // The name has 12 bytes, so the file is 98 + 24 + S = 122 + S bytes long.
    ASSERT_EQ(zip.size(), 98 + 2 * n + S);  // exactly the envelope's formula
    std::string data(zip.begin() + 30 + n, zip.begin() + 30 + n + S), text;
    ASSERT_TRUE(host::RawInflate(data, text));
    EXPECT_EQ(text, kText1251);
    // For the 12-byte name this is 42 + S. The central record must repeat the CRC, sizes and name
    // of the local header.
    const size_t cd = 30 + n + S;
    EXPECT_EQ(Get32(zip, cd), 0x02014B50u);
    EXPECT_EQ(Get16(zip, cd + 8), 0);
    EXPECT_EQ(Get16(zip, cd + 10), 8);
    EXPECT_EQ(Get32(zip, cd + 16), Get32(zip, 14));
    EXPECT_EQ(Get32(zip, cd + 20), S);
    EXPECT_EQ(Get32(zip, cd + 24), kText1251.size());
    EXPECT_EQ(Get16(zip, cd + 28), n);
    EXPECT_EQ(Get16(zip, cd + 30), 0);
    EXPECT_EQ(Get16(zip, cd + 32), 0);
    EXPECT_EQ(Get32(zip, cd + 42), 0u);
    EXPECT_EQ(std::string(zip.begin() + cd + 46, zip.begin() + cd + 46 + n), kOemModuleName);
    EXPECT_EQ(Get16(zip, zip.size() - 2), 0);  // no zip comment
    EnvelopeData d;
    // Ties the writer to the envelope reader: a zip from ZipWriter must pass its checks, with a
    // real CRC and uncompressed size in the fields.
    ASSERT_EQ(FindEnvelopeData(zip.data(), zip.size(), d), EnvelopeCheck::Ok);
    EXPECT_EQ(d.length, S);
}

TEST(ZipFormat, RoundTripOfSeveralEntries) {
    std::string big(200000, '\0');
    // Makes bytes that look random but are the same on every run: the shift and the cast keep bits
    // 13 to 20 of the product. i = 0 gives 0x00 and i = 1 gives 0xBB.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.txt", "hello"}, {"empty", ""}, {kOemModuleName, kText1251}, {"big.bin", big}};
    ZipWriter w;
    for (const auto& f : files) ASSERT_TRUE(w.Add(f.first, U8(f.second), f.second.size()));
    auto zip = w.Finish();
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListEntries(zip.data(), zip.size(), entries));
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // The entries come back in the order in which they were added, so one index serves both
        // lists.
        EXPECT_EQ(entries[i].name, files[i].first);
        std::vector<uint8_t> out;
        ASSERT_EQ(ExtractEntry(zip.data(), zip.size(), entries[i], out), ExtractResult::Ok) << i;
        EXPECT_EQ(std::string(out.begin(), out.end()), files[i].second) << i;
    }
}

// The last name ends 20 bytes before the end record, where a Zip64 locator would stand: its
// bytes are the name's, and the zip lists.
TEST(ZipFormat, ANameThatLooksLikeAZip64LocatorIsAName) {
    // 4 + 16 = 20 bytes, the length of a Zip64 locator. The name is the last thing in the
    // directory, so its first byte falls exactly where the locator's signature would be.
    const std::string name = std::string("PK\x06\x07", 4) + std::string(16, 'n');
    ZipWriter w;
    ASSERT_TRUE(w.Add(name, U8(std::string("data")), 4));
    const auto zip = w.Finish();
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListEntries(zip.data(), zip.size(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
    // A locator of its own between the directory and the end record is a Zip64 zip still.
    std::vector<uint8_t> zip64(zip.begin(), zip.end() - 22);
    // Only the signature is given; the other 16 bytes are zero. The end record is put back
    // unchanged, so the directory it describes ends 20 bytes before it, where the name above lay
    // inside the directory.
    const uint8_t locator[20] = {0x50, 0x4B, 0x06, 0x07};
    zip64.insert(zip64.end(), locator, locator + 20);
    zip64.insert(zip64.end(), zip.end() - 22, zip.end());
    EXPECT_FALSE(ListEntries(zip64.data(), zip64.size(), entries));
}

TEST(ZipFormat, EnvelopeEntriesWithoutCrcAndSizeExtract) {
    for (const std::string& text : {std::string("text\r\n"), kText1251, std::string()}) {
        const std::string packed = host::RawDeflate(text);
        // Such an entry has zero for its CRC and its uncompressed size. Extraction must take these
        // as not given, or each non-empty text here would be refused.
        auto env = BuildZipEnvelope("m", 1, U8(packed), packed.size());
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
        ASSERT_EQ(entries.size(), 1u);
        std::vector<uint8_t> out;
        ASSERT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Ok);
        EXPECT_EQ(std::string(out.begin(), out.end()), text);
    }
    // The empty module of real files: the two bytes 03 00.
    const uint8_t emptyModule[2] = {0x03, 0x00};
    auto env = BuildZipEnvelope("m", 1, emptyModule, 2);
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
    // Starts with one byte in it, so the check for empty shows that a successful extraction
    // replaces the old content.
    std::vector<uint8_t> out{1};
    EXPECT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Ok);
    EXPECT_TRUE(out.empty());
    // An envelope of an empty stream (S = 0) is an empty file.
    env = BuildZipEnvelope("m", 1, nullptr, 0);
    ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
    out = {1};
    // With S = 0 there is not even an empty deflate stream to inflate. The entry must be taken as
    // an empty file, while a stream that breaks off inside its data is Corrupt.
    EXPECT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(ZipFormat, InflatesOnlyToTheEndOfTheDeflateStream) {
    std::string packed = host::RawDeflate("abc") + "trailing garbage";
    // The garbage is counted in the compressed size, so only the deflate stream's own end mark can
    // stop the output after "abc".
    auto env = BuildZipEnvelope("m", 1, U8(packed), packed.size());
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
    std::vector<uint8_t> out;
    ASSERT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
}

TEST(ZipFormat, BrokenDataCrcAndSizeAreRefused) {
    ZipWriter w;
    ASSERT_TRUE(w.Add("a", U8(kText1251), kText1251.size()));
    const auto good = w.Finish();
    std::vector<ZipEntry> entries;
    std::vector<uint8_t> out;
    // Counted from the end: the end record has 22 bytes, and the only central record has 46 plus
    // the one-byte name.
    const size_t cd = good.size() - 22 - 46 - 1;

    auto badCrc = good;
    // Only the central copy of the CRC is changed. The local header still holds the right one, so
    // BadCrc shows that the central value decides.
    Set32(badCrc, cd + 16, Get32(good, cd + 16) ^ 1);
    ASSERT_TRUE(ListEntries(badCrc.data(), badCrc.size(), entries));
    EXPECT_EQ(ExtractEntry(badCrc.data(), badCrc.size(), entries[0], out), ExtractResult::BadCrc);
    // A refused entry must leave no bytes behind that a caller could take for its content.
    EXPECT_TRUE(out.empty());

    auto badSize = good;
    // The uncompressed size in the central record is one too large. The test leaves open which
    // refusal this gives.
    Set32(badSize, cd + 24, Get32(good, cd + 24) + 1);
    ASSERT_TRUE(ListEntries(badSize.data(), badSize.size(), entries));
    EXPECT_NE(ExtractEntry(badSize.data(), badSize.size(), entries[0], out), ExtractResult::Ok);

    auto badData = good;
    // The data starts at 30 + 1 = 31; its first nine bytes are overwritten. Both headers stay
    // whole, so the listing still succeeds.
    for (size_t i = 31; i < 40; ++i) badData[i] = 0xFF;
    ASSERT_TRUE(ListEntries(badData.data(), badData.size(), entries));
    EXPECT_NE(ExtractEntry(badData.data(), badData.size(), entries[0], out), ExtractResult::Ok);

    // A deflate block starts with a last-block bit and a two-bit type. All ones ask for type 3,
    // which the format reserves, so decoding fails at the first block.
    const uint8_t notDeflate[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    auto env = BuildZipEnvelope("m", 1, notDeflate, 4);
    ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
    EXPECT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Corrupt);

    // A deflate stream that does not end within its data.
    std::string packed = host::RawDeflate(kText1251);
    // The envelope gets the shortened length, so its headers agree with the data and only the
    // inflating can notice the missing end.
    packed.resize(packed.size() / 2);
    env = BuildZipEnvelope("m", 1, U8(packed), packed.size());
    ASSERT_TRUE(ListEntries(env.data(), env.size(), entries));
    EXPECT_EQ(ExtractEntry(env.data(), env.size(), entries[0], out), ExtractResult::Corrupt);

    auto encrypted = good;
    // Sets bit 0 of the central flags, the mark of an encrypted entry. Such an entry is still
    // listed; it is extraction that refuses it.
    Set16(encrypted, cd + 8, 1);
    ASSERT_TRUE(ListEntries(encrypted.data(), encrypted.size(), entries));
    EXPECT_EQ(ExtractEntry(encrypted.data(), encrypted.size(), entries[0], out), ExtractResult::Unsupported);
}

// One entry name and whether it may be used as a file name in the destination folder.
struct NameCase {
    const char* name;
    bool safe;
};
// Shared by three tests: the name check alone, extraction from memory, and the installed unzip
// library. A safe name is a single path component without separators, drive, stream or wildcard
// characters. Device names are refused in either case and with an extension too. A leading ".." is
// harmless when more follows, so "..x" passes.
const NameCase kNames[] = {
    {"a.txt", true},
    {"Module", true},
    {"\x8C\xAE\xA4\xE3\xAB\xEC \xE4\xAE\xE0\xAC\xEB", true},
    {"..x", true},
    {"x..", false},  // trailing dots vanish on Windows
    {"", false},
    {".", false},
    {"..", false},
    {"../evil.txt", false},
    {"..\\evil.txt", false},
    {"sub/evil.txt", false},
    {"sub\\evil.txt", false},
    {"/evil.txt", false},
    {"\\evil.txt", false},
    {"\\\\server\\share\\evil.txt", false},
    {"C:evil.txt", false},
    {"C:\\evil.txt", false},
    {"Z:/evil.txt", false},
    {"evil.txt:stream", false},
    {"dir/", false},
    {"CON", false},
    {"nul.txt", false},
    {"COM1", false},
    {"lpt9.log", false},
    {"a*b", false},
    {"a?b", false},
    {"a<b", false},
    {"a|b", false},
    {"a\"b", false},
    {"tab\there", false},
};

TEST(ZipFormat, EntryNameSafety) {
    for (const auto& c : kNames) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << "[" << c.name << "]";
    // Tested apart from the table, whose C strings would end at the zero byte and show only "a".
    EXPECT_FALSE(IsSafeEntryName(std::string("a\0b", 3)));
}

TEST(ZipFormat, UnsafeNamesAreNotExtracted) {
    for (const auto& c : kNames) {
        // The empty name is left out here; the name check above covers it.
        if (c.safe || !*c.name) continue;
        ZipWriter w;
        // The writer takes unsafe names as they are. The refusal has to come from ExtractEntry,
        // whatever wrote the zip.
        ASSERT_TRUE(w.Add(c.name, U8(std::string("x")), 1)) << c.name;
        auto zip = w.Finish();
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ListEntries(zip.data(), zip.size(), entries));
        std::vector<uint8_t> out;
        EXPECT_EQ(ExtractEntry(zip.data(), zip.size(), entries[0], out), ExtractResult::UnsafeName) << c.name;
    }
}

TEST(ZipFormat, EveryTruncationAndCorruptionIsHandled) {
    ZipWriter w;
    ASSERT_TRUE(w.Add("one", U8(kText1251), kText1251.size()));
    ASSERT_TRUE(w.Add("two", U8(std::string("second")), 6));
    const auto good = w.Finish();
    // Runs over each shorter length, from 0 to one byte less than the full zip. A prefix may fail
    // to list or may list entries; both are accepted, as long as the calls return.
    for (size_t L = 0; L < good.size(); ++L) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + L);
        std::vector<ZipEntry> entries;
        if (!ListEntries(cut.data(), cut.size(), entries)) continue;
        for (const auto& e : entries) {
            std::vector<uint8_t> out;
            // The result does not matter here: the call only has to come back on data that is cut
            // off.
            ExtractEntry(cut.data(), cut.size(), e, out);
        }
    }
    // Every single byte flipped: nothing reads out of bounds, and what extracts is checked.
    for (size_t i = 0; i < good.size(); ++i) {
        auto b = good;
        // The mask is not zero, so the byte always changes, and four of its bits do.
        b[i] ^= 0xA5;
        std::vector<ZipEntry> entries;
        if (!ListEntries(b.data(), b.size(), entries)) continue;
        for (const auto& e : entries) {
            std::vector<uint8_t> out;
            // A CRC of zero counts as not given, as in an envelope, so such an entry has nothing
            // to compare with. Any other entry that extracts must match its listed CRC.
            if (ExtractEntry(b.data(), b.size(), e, out) == ExtractResult::Ok && e.crc != 0) {
                EXPECT_EQ(Crc32(out.data(), out.size()), e.crc);
            }
        }
    }
    std::vector<ZipEntry> entries;
    // A null pointer with length 0 is a valid question, and the answer is that there is no zip.
    EXPECT_FALSE(ListEntries(nullptr, 0, entries));
    std::vector<uint8_t> junk(1000, 0x50);
    EXPECT_FALSE(ListEntries(junk.data(), junk.size(), entries));
}

// ---- The installed libraries, through the plugin's calls ----

class ZipLibs : public ::testing::Test {
protected:
    void SetUp() override {
        // This setting holds for the whole process, so TearDown has to undo it, or later tests
        // would have their ANSI file names read as OEM.
        SetFileApisToOEM();  // as the host does
        archiver_ = std::make_unique<CInfoZip>(DistDir() + "\\");
        ASSERT_EQ(archiver_->LoadZipLibrary(), 1);
        ASSERT_EQ(archiver_->LoadUnzipLibrary(), 1);
        char dir[MAX_PATH];
        GetCurrentDirectoryA(sizeof dir, dir);
        // The tests change the current directory, which also belongs to the process; TearDown goes
        // back to this one.
        startDir_ = dir;
    }
    void TearDown() override {
        // Goes first, while the scratch folders still exist: they are fixture members, destroyed
        // after TearDown, and Windows does not remove a folder that is a process's current
        // directory.
        SetCurrentDirectoryA(startDir_.c_str());
        archiver_.reset();
        SetFileApisToANSI();
    }

    // The entries of a zip file, read with the format code.
    std::vector<std::pair<std::string, std::string>> Contents(const std::string& zipPath) {
        std::vector<std::pair<std::string, std::string>> result;
        std::string file;
        // A missing or unreadable zip gives an empty list, just as a zip without entries does. The
        // tests therefore check the number of entries before they look at one.
        if (!host::ReadWholeFile(zipPath, file)) return result;
        std::vector<uint8_t> bytes(file.begin(), file.end());
        std::vector<ZipEntry> entries;
        if (!ListEntries(bytes.data(), bytes.size(), entries)) return result;
        for (const auto& e : entries) {
            std::vector<uint8_t> out;
            // An entry that does not extract is left out without a message, so the list can be
            // shorter than the zip's directory.
            if (ExtractEntry(bytes.data(), bytes.size(), e, out) == ExtractResult::Ok)
                result.push_back({e.name, std::string(out.begin(), out.end())});
        }
        return result;
    }

    // UnzDllExec's own count, through a record filled as UnzipArchive fills it.
    int UnzipCount(const std::string& zipPath, const std::string& dest) {
        // Has to be created before the directory changes, so that it is in scope on each way out
        // after that.
        CurrentDirectoryGuard back;
        // -1 marks a destination that could not be entered, apart from a count of 0, which is a
        // real answer of the library.
        if (!SetCurrentDirectoryA(dest.c_str())) return -1;
        auto p = std::make_unique<UnzipParams>();
        FillUnzipParams(*archiver_, *p);
        // ZipName gets a pointer into a writable copy with its own terminator. That buffer and
        // spec are locals, and the record points to both, so they must outlive the call at the
        // end.
        std::vector<char> name(zipPath.begin(), zipPath.end());
        name.push_back('\0');
        char spec[kFileSpecBytes] = "*.*";
        p->ZipName = name.data();
        p->FileSpecCount = 1;
        p->FileSpecs[0] = spec;
        return archiver_->UnzipExecEntry(p.get());
    }

    std::unique_ptr<CInfoZip> archiver_;
    ScratchFolder src_;
    ScratchFolder dest_;
    std::string startDir_;
};

// The names a loaded image imports from and exports, read from its own headers.
std::vector<std::string> ImportedLibraries(HMODULE m) {
    std::vector<std::string> names;
    // A module handle is the address where the image is loaded, so each relative address in the
    // headers becomes a pointer by adding base.
    auto* base = reinterpret_cast<const uint8_t*>(m);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The table has no count: a descriptor whose Name is 0 ends it. An image without imports has
    // directory size 0, which stops the loop before the first descriptor is read.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); dir.Size && d->Name; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        // The case of an import name varies, so it is lowered for the comparison. The cast is
        // needed because tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> ExportedNames(HMODULE m) {
    std::vector<std::string> names;
    auto* base = reinterpret_cast<const uint8_t*>(m);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Without an export directory its address is 0, and base plus 0 would read the DOS header as
    // if it were one.
    if (!dir.Size) return names;
    auto* e = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* rvas = reinterpret_cast<const DWORD*>(base + e->AddressOfNames);
    // Covers exports by name only; an export by ordinal alone is not in this array. The format
    // keeps the names sorted, which is why the expected lists are alphabetical.
    for (DWORD i = 0; i < e->NumberOfNames; ++i) names.push_back(reinterpret_cast<const char*>(base + rvas[i]));
    return names;
}

TEST_F(ZipLibs, ExportTheirEntryPointsUnderPlainNamesAndImportOnlySystemLibraries) {
    // Compares the whole list, so a decorated name or one export too many fails as well as a
    // missing one.
    EXPECT_EQ(ExportedNames(archiver_->ZipModule.Get()), (std::vector<std::string>{"GetZipDllVersion", "ZipDllExec"}));
    EXPECT_EQ(ExportedNames(archiver_->UnzipModule.Get()), (std::vector<std::string>{"GetUnzDllVersion", "UnzDllExec"}));
    for (HMODULE m : {archiver_->ZipModule.Get(), archiver_->UnzipModule.Get()}) {
        for (const auto& name : ImportedLibraries(m))
            EXPECT_TRUE(name == "kernel32.dll" || name == "msvcrt.dll" || name == "user32.dll") << name;
    }
    EXPECT_NE(archiver_->GetZipVersion(), 0u);
    EXPECT_NE(archiver_->GetUnzipVersion(), 0u);
}

TEST_F(ZipLibs, ZipsAFileOfTheCurrentDirectoryByItsBaseNameWithAnOemName) {
    ASSERT_TRUE(host::WriteWholeFile(src_.File(kOemModuleName), kText1251));
    // The file carries its Unicode name: the OEM bytes were read as 866.
    const std::wstring wide = L"\u041C\u043E\u0434\u0443\u043B\u044C \u0444\u043E\u0440\u043C\u044B";
    // Looks the file up by its Unicode name, independent of the OEM setting. The folder's path is
    // widened char by char, which is right for ASCII characters.
    ASSERT_NE(GetFileAttributesW((std::wstring(src_.Path().begin(), src_.Path().end()) + L"\\" + wide).c_str()),
              INVALID_FILE_ATTRIBUTES);
    // The name given to the library below has no folder, so the library finds the file only
    // through the current directory.
    ASSERT_TRUE(SetCurrentDirectoryA(src_.Path().c_str()));
    const std::string zipPath = dest_.File("MD Programm text.zip");
    const char* names[] = {kOemModuleName.c_str()};
    ASSERT_EQ(ZipFiles(*archiver_, zipPath.c_str(), names, 1), 1);
    auto contents = Contents(zipPath);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].first, kOemModuleName);
    EXPECT_EQ(contents[0].second, kText1251);
    std::string file;
    ASSERT_TRUE(host::ReadWholeFile(zipPath, file));
    std::vector<uint8_t> bytes(file.begin(), file.end());
    EnvelopeData d;
    // A zip made by the installed library must also pass the envelope checks, so that its deflate
    // data can be taken out by offset and length.
    ASSERT_EQ(FindEnvelopeData(bytes.data(), bytes.size(), d), EnvelopeCheck::Ok);
    std::string inflated;
    ASSERT_TRUE(host::RawInflate(file.substr(d.offset, d.length), inflated));
    EXPECT_EQ(inflated, kText1251);
}

TEST_F(ZipLibs, AFullPathSpecIsStoredUnderItsBaseName) {
    ASSERT_TRUE(host::WriteWholeFile(src_.File("a.txt"), "A"));
    ASSERT_TRUE(host::WriteWholeFile(src_.File("b.txt"), ""));
    const std::string zipPath = dest_.File("x.zip");
    // Kept in named strings because the array below holds bare pointers into them until ZipFiles
    // returns.
    const std::string a = src_.File("a.txt"), b = src_.File("b.txt");
    const char* names[] = {a.c_str(), b.c_str()};
    ASSERT_EQ(ZipFiles(*archiver_, zipPath.c_str(), names, 2), 1);
    auto contents = Contents(zipPath);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0], (std::pair<std::string, std::string>{"a.txt", "A"}));
    // An empty file is stored as an entry of its own and not skipped.
    EXPECT_EQ(contents[1], (std::pair<std::string, std::string>{"b.txt", ""}));
}

TEST_F(ZipLibs, AMissingFileIsNotStoredAndNoZipIsLeftWhenNothingIs) {
    ASSERT_TRUE(SetCurrentDirectoryA(src_.Path().c_str()));
    const std::string zipPath = dest_.File("x.zip");
    const char* missing[] = {"no such file"};
    EXPECT_EQ(ZipFiles(*archiver_, zipPath.c_str(), missing, 1), 0);
    // With nothing stored, not even an empty zip may remain at the path.
    EXPECT_FALSE(host::FileExists(zipPath));
    // One of two: the count is 1, so the call fails.
    ASSERT_TRUE(host::WriteWholeFile(src_.File("here"), "h"));
    const char* some[] = {"here", "no such file"};
    EXPECT_EQ(ZipFiles(*archiver_, zipPath.c_str(), some, 2), 0);
    // A folder is no file.
    ASSERT_TRUE(CreateDirectoryA(src_.File("folder").c_str(), nullptr));
    const char* folder[] = {"folder"};
    // Uses a new zip name, so a file left by the calls above cannot disturb the check that
    // follows.
    EXPECT_EQ(ZipFiles(*archiver_, dest_.File("y.zip").c_str(), folder, 1), 0);
    EXPECT_FALSE(host::FileExists(dest_.File("y.zip")));
}

TEST_F(ZipLibs, AZipThatCannotBeWrittenIsAFailure) {
    ASSERT_TRUE(host::WriteWholeFile(src_.File("a"), "a"));
    ASSERT_TRUE(SetCurrentDirectoryA(src_.Path().c_str()));
    const char* names[] = {"a"};
    const std::string inMissingFolder = dest_.File("none\\x.zip");
    EXPECT_EQ(ZipFiles(*archiver_, inMissingFolder.c_str(), names, 1), 0);
    // A folder takes the zip's place, so no file can be created under that name. The call must
    // fail and leave the folder standing.
    ASSERT_TRUE(CreateDirectoryA(dest_.File("dir.zip").c_str(), nullptr));
    EXPECT_EQ(ZipFiles(*archiver_, dest_.File("dir.zip").c_str(), names, 1), 0);
    EXPECT_TRUE(host::DirectoryExists(dest_.File("dir.zip")));
}

TEST_F(ZipLibs, ZipThenUnzipGivesTheSameFiles) {
    ASSERT_TRUE(host::WriteWholeFile(src_.File(kOemModuleName), kText1251));
    ASSERT_TRUE(host::WriteWholeFile(src_.File("empty"), ""));
    ASSERT_TRUE(SetCurrentDirectoryA(src_.Path().c_str()));
    const std::string zipPath = src_.File("MD Programm text.zip");
    const char* names[] = {kOemModuleName.c_str(), "empty"};
    ASSERT_EQ(ZipFiles(*archiver_, zipPath.c_str(), names, 2), 1);
    const std::string before = host::CurrentDirectory();
    ASSERT_EQ(UnzipArchive(*archiver_, zipPath.c_str(), dest_.Path().c_str()), 1);
    // UnzipArchive works with a destination folder but must leave the process's current directory
    // as it found it.
    EXPECT_EQ(host::CurrentDirectory(), before);
    EXPECT_EQ(host::FilesIn(dest_.Path()), (std::vector<std::string>{"empty", kOemModuleName}));
    std::string text;
    ASSERT_TRUE(host::ReadWholeFile(dest_.File(kOemModuleName), text));
    EXPECT_EQ(text, kText1251);
    // Unzips a second time over the files that are already there. The count is still 2, so
    // existing files do not make entries fail.
    EXPECT_EQ(UnzipCount(zipPath, dest_.Path()), 2);
}

TEST_F(ZipLibs, UnzipsAnEnvelopeIntoTheDestinationUnderItsEntryName) {
    for (const std::string& text : {kText1251, std::string()}) {
        // A new folder for each text, so that the file of the first turn cannot stand in for the
        // empty one of the second.
        ScratchFolder dest;
        const std::string packed = host::RawDeflate(text);
        const std::string envelope = dest.File("MD Programm text");
        ASSERT_EQ(WriteZipEnvelope(envelope.c_str(), kOemModuleName.c_str(), U8(packed),
                                   static_cast<uint32_t>(packed.size())),
                  1);
        // The envelope lies in its own destination folder; its entry has another name, so the
        // unzipped file does not replace it.
        ASSERT_EQ(UnzipArchive(*archiver_, envelope.c_str(), dest.Path().c_str()), 1);
        std::string got;
        ASSERT_TRUE(host::ReadWholeFile(dest.File(kOemModuleName), got));
        EXPECT_EQ(got, text);
    }
    // An envelope of no data at all (an empty stream) gives an empty file.
    ScratchFolder dest;
    const std::string envelope = dest.File("MD Programm text");
    ASSERT_EQ(WriteZipEnvelope(envelope.c_str(), "m", nullptr, 0), 1);
    // An entry without any data counts as one extracted file.
    EXPECT_EQ(UnzipCount(envelope, dest.Path()), 1);
    // Starts as "x", so the comparison with "" cannot pass on an untouched string.
    std::string got = "x";
    ASSERT_TRUE(host::ReadWholeFile(dest.File("m"), got));
    EXPECT_EQ(got, "");
}

TEST_F(ZipLibs, UnsafeEntriesAreRefusedAndTheRestExtracted) {
    ZipWriter w;
    // One good entry comes before the unsafe ones and one after them: a refusal must neither undo
    // earlier files nor stop the later ones.
    ASSERT_TRUE(w.Add("good.txt", U8(std::string("good")), 4));
    for (const auto& c : kNames) {
        if (!c.safe && *c.name) {
            ASSERT_TRUE(w.Add(c.name, U8(std::string("evil")), 4));
        }
    }
    ASSERT_TRUE(w.Add("good2.txt", U8(std::string("also good")), 9));
    auto zip = w.Finish();
    const std::string zipPath = src_.File("bad.zip");
    ASSERT_TRUE(host::WriteWholeFile(zipPath, std::string(zip.begin(), zip.end())));
    // The destination lies one level down, so that "..\evil.txt" would land in a folder we see.
    const std::string inner = dest_.File("inner");
    ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
    // Only the two good entries count; each refused name adds nothing.
    EXPECT_EQ(UnzipCount(zipPath, inner), 2);
    EXPECT_EQ(host::FilesIn(inner), (std::vector<std::string>{"good.txt", "good2.txt"}));
    // Here "..\evil.txt" would appear if the library followed it out of the destination.
    EXPECT_TRUE(host::FilesIn(dest_.Path()).empty());
    // The folder of the zip itself is checked too, in case a name were resolved against it.
    EXPECT_FALSE(host::FileExists(src_.File("evil.txt")));
    // Names such as "sub/evil.txt" must not leave a folder behind either.
    EXPECT_FALSE(host::DirectoryExists(inner + "\\sub"));
}

TEST_F(ZipLibs, AnEntryWithAWrongCrcIsNotWritten) {
    ZipWriter w;
    ASSERT_TRUE(w.Add("a", U8(kText1251), kText1251.size()));
    auto zip = w.Finish();
    // The same count from the end as above: end record, central record and one byte of name.
    const size_t cd = zip.size() - 22 - 46 - 1;
    Set32(zip, cd + 16, Get32(zip, cd + 16) + 1);
    const std::string zipPath = src_.File("crc.zip");
    ASSERT_TRUE(host::WriteWholeFile(zipPath, std::string(zip.begin(), zip.end())));
    // The bad CRC costs the entry its place in the count, and no file with the unverified text may
    // remain.
    EXPECT_EQ(UnzipCount(zipPath, dest_.Path()), 0);
    EXPECT_TRUE(host::FilesIn(dest_.Path()).empty());
}

TEST_F(ZipLibs, AMissingOrBrokenZipExtractsNothing) {
    // The destination exists, so the helper's own -1 cannot occur: the 0 comes from the library,
    // which takes a missing zip as nothing extracted.
    EXPECT_EQ(UnzipCount(src_.File("none.zip"), dest_.Path()), 0);
    // 300 equal bytes are long enough for an end record but contain no signature.
    ASSERT_TRUE(host::WriteWholeFile(src_.File("junk.zip"), std::string(300, 'P')));
    EXPECT_EQ(UnzipCount(src_.File("junk.zip"), dest_.Path()), 0);
    EXPECT_TRUE(host::FilesIn(dest_.Path()).empty());
}

}  // namespace
