// The fixture builder writes files in the shape real MD files have; the tests and the bundled
// sample rely on that shape.
#include <map>
#include <set>
#include <vector>

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using host::MdConfig;
using host::MdObject;

// One catalog, id 12, with an element form text and one list form, id 13; description, group form
// and module stay unset. The tests below spell these ids out, such as "Subconto_Number12", so a
// change here has to be carried over to them.
MdConfig Sample() {
    MdConfig c;
    c.globalModule = "Перем А;";
    MdObject catalog;
    catalog.id = 12;
    catalog.names[0] = "Номенклатура";
    catalog.workbook = "// элемент";
    catalog.forms = {{13, "ФормаСписка", std::string("// список")}};
    c.catalogs = {catalog};
    return c;
}

// Literals here are UTF-8 while the built text is Windows-1251, so an expected piece with Cyrillic
// in it must be converted before the comparison, or find would miss it.
std::string Ansi(const std::string& utf8) { return host::FromUtf8(utf8, 1251); }

TEST(MdBuilder, MetadataTextHasTheSectionsAndRecordsOfRealFiles) {
    const std::string text = host::MetadataTextOf(Sample());
    // rfind with start position 0 can match at the very beginning and nowhere else, so this checks
    // the prefix without searching the whole text.
    EXPECT_EQ(text.rfind(Ansi("{\r\n{\"MainDataContDef\","), 0), 0u);
    // The section's name is followed at once by its first record: id, name, then two empty fields.
    // The line breaks are part of what is pinned.
    EXPECT_NE(text.find(Ansi("},\r\n{\"SbCnts\",\r\n{\"12\",\"Номенклатура\",\"\",\"\",")), std::string::npos);
    EXPECT_NE(text.find(Ansi("{\"Form\",\r\n{\"13\",\"ФормаСписка\",\"\",\"\"}}")), std::string::npos);
    // A category without objects still has its section, closed right after the name.
    EXPECT_NE(text.find("{\"Documents\"},\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "}}\r\n");
    EXPECT_EQ(text.find("Buh"), std::string::npos) << "no accounting part unless asked for";
    MdConfig withAccounting = Sample();
    withAccounting.accountingPart = true;
    EXPECT_NE(host::MetadataTextOf(withAccounting).find("{\"Plans\"},\r\n"), std::string::npos);
}

TEST(MdBuilder, MetadataStreamCarriesItsLengthPrefix) {
    MdConfig c = Sample();
    const std::string text = host::MetadataTextOf(c);
    std::string stream = host::MetadataStreamOf(c);
    // The default prefix takes three bytes: 0xFF, then the length in 16 bits, low byte first. A
    // text of 0x0123 bytes would start with FF 23 01. The sum two lines down holds while the text
    // stays under 65536 bytes.
    ASSERT_EQ(stream.size(), text.size() + 3);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]) | static_cast<unsigned char>(stream[2]) << 8, text.size());
    EXPECT_EQ(stream.substr(3), text);

    // The long form is three 0xFF bytes and a 32-bit length, low byte first, which makes the 7
    // bytes added to the text.
    c.prefix = host::MetadataPrefix::Long;
    stream = host::MetadataStreamOf(c);
    ASSERT_EQ(stream.size(), text.size() + 7);
    EXPECT_EQ(stream.substr(0, 3), "\xFF\xFF\xFF");
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<unsigned char>(stream[3 + i])) << (8 * i);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(stream.substr(7), text);

    // With a zero low byte the length is a multiple of 256: 512 would be stored as FF 00 02. The
    // text must still end in its closing braces, so whatever brings it to that length cannot
    // simply be appended.
    c.prefix = host::MetadataPrefix::Short;
    c.zeroLowLengthByte = true;
    stream = host::MetadataStreamOf(c);
    EXPECT_EQ(stream[1], '\0');
    EXPECT_EQ((stream.size() - 3) % 256, 0u);
    EXPECT_EQ(stream.substr(stream.size() - 4), "}}\r\n");
}

// Names of the elements directly in a storage.
std::set<std::wstring> Children(IStorage* storage) {
    std::set<std::wstring> names;
    ComPtr<IEnumSTATSTG> it;
    // A storage that can't be enumerated gives an empty set, which the callers' comparisons then
    // report as missing names.
    if (storage->EnumElements(0, nullptr, 0, it.Receive()) != S_OK) return names;
    STATSTG stat{};
    // Next hands over a name allocated by COM for each element, to be freed here once copied; it
    // answers S_FALSE at the end, which stops the loop.
    while (it->Next(1, &stat, nullptr) == S_OK) {
        names.insert(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

// The result is null when the storage doesn't open, so callers assert on it before going deeper.
// The platform demands exclusive sharing for a storage opened inside another.
ComPtr<IStorage> Open(IStorage* parent, const wchar_t* name) {
    ComPtr<IStorage> child;
    parent->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.Receive());
    return child;
}

TEST(MdBuilder, FileNamesItsElementsInMixedCaseWithTheStreamsRealFilesHold) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.File("SAMPLE.MD");
    ASSERT_TRUE(host::WriteMdFile(Sample(), path));
    std::wstring wide(path.begin(), path.end());
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()),
              S_OK);
    // The names are compared as exact strings, so a wrong letter case fails here, though opening
    // by name would not notice it.
    auto top = Children(root.Get());
    for (const wchar_t* name : {L"Metadata", L"TypedText", L"Subconto", L"SubList", L"Document", L"Container.Contents"})
        EXPECT_EQ(top.count(name), 1u) << std::string(name, name + wcslen(name));

    ComPtr<IStorage> kind = Open(root.Get(), L"Subconto");
    ASSERT_TRUE(kind);
    // The catalog's list form, id 13, is not among these: it belongs under "SubList".
    EXPECT_EQ(Children(kind.Get()), (std::set<std::wstring>{L"Container.Contents", L"Subconto_Number12"}));
    ComPtr<IStorage> numbered = Open(kind.Get(), L"Subconto_Number12");
    ASSERT_TRUE(numbered);
    ComPtr<IStorage> workbook = Open(numbered.Get(), L"WorkBook");
    ASSERT_TRUE(workbook);
    EXPECT_EQ(Children(workbook.Get()), (std::set<std::wstring>{L"Container.Contents", L"Container.Profile",
                                                                L"Dialog Stream", L"MD Programm text", L"Page.1"}));

    // Texts are raw deflate of their Windows-1251 bytes.
    auto stored = host::MdFileStream(Sample(), "SUBCONTO/SUBCONTO_NUMBER12/WORKBOOK/MD PROGRAMM TEXT");
    // The path is given in upper case although the file was checked above to hold mixed case: this
    // lookup goes without case too.
    ASSERT_TRUE(stored);
    std::string inflated;
    ASSERT_TRUE(host::RawInflate(*stored, inflated));
    EXPECT_EQ(inflated, Ansi("// элемент"));
}

}  // namespace

namespace {

// Every element below a storage as the platform reads it: "path/" for a storage, "path" and
// its bytes for a stream.
void Walk(IStorage* storage, const std::string& prefix, std::map<std::string, std::string>& out) {
    ComPtr<IEnumSTATSTG> it;
    // A fatal assertion ends just this call of Walk; the caller goes on with what the map has
    // gathered so far.
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, it.Receive()), S_OK);
    STATSTG stat{};
    while (it->Next(1, &stat, nullptr) == S_OK) {
        std::wstring wname = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        std::string path = prefix + std::string(wname.begin(), wname.end());
        if (stat.type == STGTY_STORAGE) {
            // Indexing alone makes the entry, with an empty value. The trailing slash keeps an
            // empty storage "A/" apart from an empty stream "A".
            out[path + "/"];
            ComPtr<IStorage> child;
            ASSERT_EQ(storage->OpenStorage(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           child.Receive()),
                      S_OK);
            Walk(child.Get(), path + "/", out);
        } else {
            ComPtr<IStream> stream;
            ASSERT_EQ(storage->OpenStream(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Receive()),
                      S_OK);
            std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
            ULONG got = 0;
            // An empty stream is not read, and got stays 0, equal to its size. For the others a
            // short read shows as a difference in the next line.
            if (!bytes.empty()) stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &got);
            EXPECT_EQ(got, bytes.size()) << path;
            out[path] = bytes;
        }
    }
}

// Fatal assertions need a void function, so a file that doesn't open is recorded as a failure and
// gives an empty map.
std::map<std::string, std::string> Elements(const std::string& file) {
    std::map<std::string, std::string> out;
    std::wstring wide(file.begin(), file.end());
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Receive()), S_OK);
    if (root) Walk(root.Get(), "", out);
    return out;
}

TEST(MdBuilder, ImageWriterMakesTheFileThePlatformWouldWrite) {
    // Stream sizes around the mini stream's cutoff, hundreds of siblings in one storage, and
    // a stream large enough that the sector table outgrows the header's list of its sectors.
    MdConfig c = Sample();
    // The index picks both size and letter: items 5 and 13 are both 4096 bytes long but filled
    // with 'f' and 'n', so contents swapped between streams of one size show.
    for (int i = 0; i < 300; ++i) {
        size_t size = std::vector<size_t>{0, 1, 63, 64, 4095, 4096, 4097, 20000}[i % 8];
        c.extraStreams.emplace_back("Bulk/Item_Number" + std::to_string(i), std::string(size, static_cast<char>('a' + i % 26)));
    }
    // With 512-byte sectors 9 MiB make 18432 sectors; at 128 entries to a table sector that is 144
    // of them, more than the 109 the header can list. The pattern below makes neighbouring sectors
    // differ, so a chain in the wrong order shows.
    std::string large(9u << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 / 5);
    c.extraStreams.emplace_back("Large", large);

    testing_support::ScratchFolder folder;
    const std::string platform = folder.File("PLATFORM.MD");
    const std::string image = folder.File("IMAGE.MD");
    ASSERT_TRUE(host::WriteMdFile(c, platform, host::FileWriter::Platform));
    ASSERT_TRUE(host::WriteMdFile(c, image, host::FileWriter::Image));
    auto expected = Elements(platform);
    auto got = Elements(image);
    EXPECT_EQ(got.size(), expected.size());
    // Compared as a plain truth, since EXPECT_EQ would print megabytes of stream contents on a
    // difference.
    EXPECT_TRUE(got == expected) << "the image holds other elements or other bytes";
    EXPECT_EQ(got["Large"].size(), large.size());

    // Looked up by name, as the plugin does, in any case.
    std::wstring wide(image.begin(), image.end());
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Receive()), S_OK);
    // Enumeration can succeed where a lookup fails: opening by name descends a tree of siblings
    // that must be sorted as the platform compares names. The names tried have one, two and three
    // digits, and length counts first in that order.
    ComPtr<IStorage> bulk = Open(root.Get(), L"BULK");
    ASSERT_TRUE(bulk);
    for (int i = 0; i < 300; i += 37) {
        std::wstring name = L"ITEM_NUMBER" + std::to_wstring(i);
        ComPtr<IStream> s;
        EXPECT_EQ(bulk->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.Receive()), S_OK) << i;
    }
}

TEST(MdBuilder, ImageWriterRefusesNamesItCannotOrder) {
    testing_support::ScratchFolder folder;
    host::CompoundFileWriter writer;
    writer.Stream("Metadata/Имя", "x");  // not ASCII
    EXPECT_FALSE(writer.WriteImage(folder.File("A.MD")));
    // The names are equally long, so their letters decide: "A_1" comes after "AA1" in upper case,
    // but "a_1" before "aa1" in lower case. The writer must refuse and leave no file behind.
    host::CompoundFileWriter siblings;
    siblings.Stream("S/A_1", "x");  // '_' sorts after letters upper-cased, before them lower-cased
    siblings.Stream("S/Aa1", "y");
    EXPECT_FALSE(siblings.WriteImage(folder.File("B.MD")));
    EXPECT_FALSE(host::FileExists(folder.File("B.MD")));
}

}  // namespace
