// The zip envelope's layout, its file, and the checks on the zip read back.
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/TestSupport.h"
#include "transfer/ZipEnvelope.h"
#include "ziplibs/ZipFormat.h"

namespace {

using testing_support::ScratchFolder;

// Zip fields are little-endian, low byte first: the bytes 50 4B read as 0x4B50. The index is not
// bounds-checked, so a caller has to know the size of b before reading.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Joins two 16-bit halves, low half first. The cast widens the high half before the shift, so a
// value of 0x8000 or more does not overflow a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16); }

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Passes the name by length, not by a terminator. For an empty data vector the pointer may be
// null, and the length of 0 goes with it.
std::vector<uint8_t> Envelope(const std::string& name, const std::vector<uint8_t>& data) {
    return BuildZipEnvelope(name.data(), name.size(), data.data(), data.size());
}

// Every field of the three records of the envelope.
void ExpectLayout(const std::vector<uint8_t>& f, const std::string& name, size_t S) {
    const size_t n = name.size();
    // 98 is the fixed part of the three records, 30 + 46 + 22, and the name is stored twice, in
    // the local header and in the central directory. The check comes first because the reads below
    // are not bounds-checked. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(f.size(), 98 + 2 * n + S);
    EXPECT_EQ(U32(f, 0), 0x04034B50u);
    EXPECT_EQ(U16(f, 4), 0);
    EXPECT_EQ(U16(f, 6), 0);
    EXPECT_EQ(U16(f, 8), 8);
    EXPECT_EQ(U16(f, 10), 0);
    EXPECT_EQ(U16(f, 12), 0);
    // The envelope leaves the CRC and, at offset 22, the uncompressed size at zero. The compressed
    // size at 18 is the only length it gives for the data.
    EXPECT_EQ(U32(f, 14), 0u);
    EXPECT_EQ(U32(f, 18), S);
    EXPECT_EQ(U32(f, 22), 0u);
    EXPECT_EQ(U16(f, 26), n);
    EXPECT_EQ(U16(f, 28), 0);
    EXPECT_EQ(std::string(f.begin() + 30, f.begin() + 30 + n), name);
    // The central directory follows the data with no gap. With a one-byte name and ten bytes of
    // data it starts at 30 + 1 + 10 = 41.
    const size_t cd = 30 + n + S;
    EXPECT_EQ(U32(f, cd), 0x02014B50u);
    for (size_t off : {4, 6, 8}) EXPECT_EQ(U16(f, cd + off), 0) << off;
    EXPECT_EQ(U16(f, cd + 10), 8);
    EXPECT_EQ(U16(f, cd + 12), 0);
    EXPECT_EQ(U16(f, cd + 14), 0);
    EXPECT_EQ(U32(f, cd + 16), 0u);
    EXPECT_EQ(U32(f, cd + 20), S);
    EXPECT_EQ(U32(f, cd + 24), 0u);
    EXPECT_EQ(U16(f, cd + 28), n);
    for (size_t off : {30, 32, 34, 36}) EXPECT_EQ(U16(f, cd + off), 0) << off;
    EXPECT_EQ(U32(f, cd + 38), 0u);
    // The entry's local header is at offset 0: nothing comes before it in the file.
    EXPECT_EQ(U32(f, cd + 42), 0u);
    EXPECT_EQ(std::string(f.begin() + cd + 46, f.begin() + cd + 46 + n), name);
    // This is cd + 46 + n, the end of the only central record. For n = 1 and S = 10 it is 76 + 2 +
    // 10 = 88.
    const size_t end = 76 + 2 * n + S;
    EXPECT_EQ(U32(f, end), 0x06054B50u);
    EXPECT_EQ(U16(f, end + 4), 0);
    EXPECT_EQ(U16(f, end + 6), 0);
    EXPECT_EQ(U16(f, end + 8), 1);
    EXPECT_EQ(U16(f, end + 10), 1);
    EXPECT_EQ(U32(f, end + 12), n + 46);
    EXPECT_EQ(U32(f, end + 16), cd);
    EXPECT_EQ(U16(f, end + 20), 0);
}

TEST(ZipEnvelopeLayout, EmptyStream) {
    const std::string name = "Описание";
    auto f = Envelope(name, {});
    ExpectLayout(f, name, 0);
    // The end record's field for the start of the directory. Without data the directory directly
    // follows the first name, at 30 + n.
    EXPECT_EQ(U32(f, 76 + 2 * name.size() + 16), 30 + name.size());
}

TEST(ZipEnvelopeLayout, OneByteNameAndTenBytes) {
    std::vector<uint8_t> data(10, 0xAB);
    auto f = Envelope("x", data);
    // 98 + 2 * 1 + 10 = 110. It must hold before the fixed offsets below are read.
    ASSERT_EQ(f.size(), 110u);
    ExpectLayout(f, "x", 10);
    EXPECT_EQ(U32(f, 41), 0x02014B50u);  // the central directory at 41
    EXPECT_EQ(U32(f, 88), 0x06054B50u);  // the end record at 88
    EXPECT_EQ(U32(f, 88 + 12), 47u);     // the central directory's size
    EXPECT_EQ(U32(f, 88 + 16), 41u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), f.begin() + 31));
}

TEST(ZipEnvelopeLayout, FindEnvelopeDataReturnsExactlyTheBytesWritten) {
    // 70000 does not fit in 16 bits, so the high half of the 32-bit size fields is tested too.
    for (size_t S : {0u, 1u, 2u, 10u, 1000u, 70000u}) {
        std::vector<uint8_t> data(S);
        // The bytes run 3, 10, 17 and so on, and repeat only after 256 steps, so data taken from a
        // slightly wrong offset does not compare equal.
        for (size_t i = 0; i < S; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
        // The name lengths are 1, 6 and 259. The last needs the high byte of the 16-bit length
        // field and puts the data at offset 289.
        for (const std::string& name : {std::string("x"), std::string("\x8C\xAE\xA4\xE3\xAB\xEC"), std::string(259, 'n')}) {
            auto f = Envelope(name, data);
            EnvelopeData d;
            ASSERT_EQ(FindEnvelopeData(f.data(), f.size(), d), EnvelopeCheck::Ok) << S;
            EXPECT_EQ(d.offset, 30 + name.size());
            EXPECT_EQ(d.length, S);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), f.begin() + d.offset));
        }
    }
}

TEST(ZipEnvelopeLayout, NamesThatDoNotFitAreRefused) {
    // The name length is a 16-bit field, so 0xFFFF is the longest name that fits.
    EXPECT_TRUE(EnvelopeFits(0xFFFF, 0));
    EXPECT_FALSE(EnvelopeFits(0x10000, 0));
    // The whole file must stay within 32 bits. Without a name it takes 98 + S bytes: S =
    // 0xFFFFFFFF - 97 gives one more than 0xFFFFFFFF, and S = 0xFFFFFFFF - 98 gives exactly that.
    EXPECT_FALSE(EnvelopeFits(0, 0xFFFFFFFFull - 97));
    EXPECT_TRUE(EnvelopeFits(0, 0xFFFFFFFFull - 98));
}

// A zip as the zip library makes it: the envelope's layout with real CRC and sizes.
std::vector<uint8_t> LibraryZip(const std::string& name, const std::string& text) {
    zipformat::ZipWriter w;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(w.Add(name, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return w.Finish();
}

TEST(FindEnvelopeData, TakesTheDeflateDataOutOfTheZipLibrarysZip) {
    const std::string text = "Процедура Тест()\r\nКонецПроцедуры\r\n";
    auto zip = LibraryZip("Module", text);
    EnvelopeData d;
    ASSERT_EQ(FindEnvelopeData(zip.data(), zip.size(), d), EnvelopeCheck::Ok);
    std::string inflated;
    // The range from offset over length bytes has to be the bare deflate stream, without header or
    // name, or the raw inflate fails.
    ASSERT_TRUE(host::RawInflate(std::string(zip.begin() + d.offset, zip.begin() + d.offset + d.length), inflated));
    EXPECT_EQ(inflated, text);
}

void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Set16(b, at, static_cast<uint16_t>(v));
    Set16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

TEST(FindEnvelopeData, RefusesEveryZipOfAnotherLayout) {
    const auto good = LibraryZip("Module", std::string(300, 'a') + "tail");
    const size_t n = 6;
    const size_t S = U32(good, 18);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and work out each position from
        // the buffer they are given.
        void (*spoil)(std::vector<uint8_t>&);
        EnvelopeCheck expected;
    };
    // Each case breaks one thing in a good zip. In the flags at offset 6, bit 0 means encryption
    // and bit 3 (value 8) a data descriptor. The negative length case picks a name just too long:
    // for a zip of 150 bytes it writes 27, and 98 + 2 * 27 = 152 is more than the file has.
    const Case cases[] = {
        {"signature", [](std::vector<uint8_t>& b) { b[0] = 'Q'; }, EnvelopeCheck::BadSignature},
        {"stored method", [](std::vector<uint8_t>& b) { Set16(b, 8, 0); }, EnvelopeCheck::NotDeflate},
        {"method 9", [](std::vector<uint8_t>& b) { Set16(b, 8, 9); }, EnvelopeCheck::NotDeflate},
        {"encrypted", [](std::vector<uint8_t>& b) { Set16(b, 6, 1); }, EnvelopeCheck::Encrypted},
        {"data descriptor", [](std::vector<uint8_t>& b) { Set16(b, 6, 8); }, EnvelopeCheck::DataDescriptor},
        {"extra field", [](std::vector<uint8_t>& b) { Set16(b, 28, 4); }, EnvelopeCheck::ExtraField},
        {"name past the end", [](std::vector<uint8_t>& b) { Set16(b, 26, 0xFFFF); }, EnvelopeCheck::TooShort},
        {"name length making the data negative",
         [](std::vector<uint8_t>& b) { Set16(b, 26, static_cast<uint16_t>((b.size() - 98) / 2 + 1)); },
         EnvelopeCheck::TooShort},
        {"compressed size off by one", [](std::vector<uint8_t>& b) { Set32(b, 18, U32(b, 18) + 1); },
         EnvelopeCheck::SizeMismatch},
        {"a comment on the zip",
         [](std::vector<uint8_t>& b) {
             // The comment length is the last field of the file, so it is set before the three
             // bytes are appended; afterwards size - 2 would point into the comment.
             Set16(b, b.size() - 2, 3);
             b.insert(b.end(), {'a', 'b', 'c'});
         },
         EnvelopeCheck::SizeMismatch},
        {"trailing bytes", [](std::vector<uint8_t>& b) { b.push_back(0); }, EnvelopeCheck::SizeMismatch},
        {"central name differs", [](std::vector<uint8_t>& b) { b[b.size() - 22 - 1] ^= 1; }, EnvelopeCheck::BadLayout},
        {"end record entries", [](std::vector<uint8_t>& b) { Set16(b, b.size() - 22 + 10, 2); }, EnvelopeCheck::BadLayout},
    };
    (void)n;
    (void)S;
    for (const auto& c : cases) {
        auto b = good;
        c.spoil(b);
        EnvelopeData d;
        // A marker value: a refused zip must leave the caller's result as it was.
        d.offset = 12345;
        EXPECT_EQ(FindEnvelopeData(b.data(), b.size(), d), c.expected) << c.what;
        EXPECT_EQ(d.offset, 12345u) << c.what;
    }
    // Without the compressed size given, the layout checks still catch trailing bytes.
    auto b = good;
    // A zero here counts as a size not given, and the zip is still accepted. The extra byte is
    // then reported as BadLayout, not as SizeMismatch as in the table above.
    Set32(b, 18, 0);
    EnvelopeData d;
    EXPECT_EQ(FindEnvelopeData(b.data(), b.size(), d), EnvelopeCheck::Ok);
    b.push_back(0);
    EXPECT_EQ(FindEnvelopeData(b.data(), b.size(), d), EnvelopeCheck::BadLayout);
}

TEST(FindEnvelopeData, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    const auto good = LibraryZip("Module", "some text to compress, some text to compress");
    // L stops one short of the full size, so each prefix has lost at least one byte. Which refusal
    // it gets depends on where the cut falls, so only Ok is ruled out.
    for (size_t L = 0; L < good.size(); ++L) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + L);  // its own allocation: no slack
        EnvelopeData d;
        EXPECT_NE(FindEnvelopeData(cut.data(), cut.size(), d), EnvelopeCheck::Ok) << L;
    }
}

class ZipEnvelopeFile : public ::testing::Test {
protected:
    ScratchFolder dir_;
};

TEST_F(ZipEnvelopeFile, WritesTheSameBytesAsTheLayout) {
    const std::string name = "\x8C\xAE\xA4\xE3\xAB\xEC \xE4\xAE\xE0\xAC\xEB";  // "Модуль формы", OEM
    const std::string data = host::RawDeflate("Текст модуля\r\n");
    const std::string path = dir_.File("MD Programm text");
    // The data is already deflated and goes into the file as it is. The name is passed as a C
    // string, so it ends at its first zero byte.
    ASSERT_EQ(WriteZipEnvelope(path.c_str(), name.c_str(), reinterpret_cast<const uint8_t*>(data.data()),
                               static_cast<uint32_t>(data.size())),
              1);
    std::string file;
    ASSERT_TRUE(host::ReadWholeFile(path, file));
    auto expected = BuildZipEnvelope(name.data(), name.size(), reinterpret_cast<const uint8_t*>(data.data()), data.size());
    EXPECT_EQ(Bytes(file), expected);
    // The comparison above only shows that the two writers agree; this one checks the file against
    // the fixed offsets.
    ExpectLayout(Bytes(file), name, data.size());
}

TEST_F(ZipEnvelopeFile, EmptyStreamAndNoName) {
    const std::string path = dir_.File("MD Programm text");
    ASSERT_EQ(WriteZipEnvelope(path.c_str(), "a", nullptr, 0), 1);
    std::string file;
    ASSERT_TRUE(host::ReadWholeFile(path, file));
    ExpectLayout(Bytes(file), "a", 0);
    // Writes over the 100-byte file of the first call. 98 bytes afterwards show that the old end
    // is gone.
    ASSERT_EQ(WriteZipEnvelope(path.c_str(), "", nullptr, 0), 1);
    ASSERT_TRUE(host::ReadWholeFile(path, file));
    EXPECT_EQ(file.size(), 98u);
}

TEST_F(ZipEnvelopeFile, ReplacesAnOlderFile) {
    const std::string path = dir_.File("MD Programm text");
    ASSERT_TRUE(host::WriteWholeFile(path, std::string(5000, 'z')));
    const uint8_t data[3] = {1, 2, 3};
    ASSERT_EQ(WriteZipEnvelope(path.c_str(), "n", data, 3), 1);
    std::string file;
    ASSERT_TRUE(host::ReadWholeFile(path, file));
    // 98 + 2 * 1 + 3 = 103 bytes: nothing of the 5000 old ones remains.
    EXPECT_EQ(file.size(), 98u + 2 + 3);
}

TEST_F(ZipEnvelopeFile, AFileThatCannotBeCreatedIsAFailure) {
    // The parent folder does not exist, and the writer is not expected to create it.
    const std::string path = dir_.File("no folder\\MD Programm text");
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(WriteZipEnvelope(path.c_str(), "n", data, 3), 0);
    EXPECT_FALSE(host::FileExists(path));
}

TEST_F(ZipEnvelopeFile, AFailedWriteIsAFailureAndLeavesNoPartialFile) {
    // The data lies partly in memory that cannot be read: WriteFile fails on piece 4.
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Two pages are reserved, and only the first is committed below, so any access that runs past
    // the first page fails.
    auto* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(VirtualAlloc(pages, si.dwPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
    std::memset(pages, 0x55, si.dwPageSize);
    const std::string path = dir_.File("MD Programm text");
    // The data starts 16 bytes before the end of the readable page: of its 64 bytes, 48 lie in the
    // page that cannot be read.
    EXPECT_EQ(WriteZipEnvelope(path.c_str(), "n", pages + si.dwPageSize - 16, 64), 0);
    EXPECT_FALSE(host::FileExists(path));
    // MEM_RELEASE requires a size of 0 and frees the whole reservation, both pages.
    VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
