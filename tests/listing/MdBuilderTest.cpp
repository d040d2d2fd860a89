// The fixture builder writes files in the shape real MD files have; the tests and the bundled
// sample rely on that shape.
#include <set>

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using host::MdConfig;
using host::MdObject;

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

std::string Ansi(const std::string& utf8) { return host::FromUtf8(utf8, 1251); }

TEST(MdBuilder, MetadataTextHasTheSectionsAndRecordsOfRealFiles) {
    const std::string text = host::MetadataTextOf(Sample());
    EXPECT_EQ(text.rfind(Ansi("{\r\n{\"MainDataContDef\","), 0), 0u);
    EXPECT_NE(text.find(Ansi("},\r\n{\"SbCnts\",\r\n{\"12\",\"Номенклатура\",\"\",\"\",")), std::string::npos);
    EXPECT_NE(text.find(Ansi("{\"Form\",\r\n{\"13\",\"ФормаСписка\",\"\",\"\"}}")), std::string::npos);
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
    ASSERT_EQ(stream.size(), text.size() + 3);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]) | static_cast<unsigned char>(stream[2]) << 8, text.size());
    EXPECT_EQ(stream.substr(3), text);

    c.prefix = host::MetadataPrefix::Long;
    stream = host::MetadataStreamOf(c);
    ASSERT_EQ(stream.size(), text.size() + 7);
    EXPECT_EQ(stream.substr(0, 3), "\xFF\xFF\xFF");
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<unsigned char>(stream[3 + i])) << (8 * i);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(stream.substr(7), text);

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
    if (storage->EnumElements(0, nullptr, 0, it.Receive()) != S_OK) return names;
    STATSTG stat{};
    while (it->Next(1, &stat, nullptr) == S_OK) {
        names.insert(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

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
    auto top = Children(root.Get());
    for (const wchar_t* name : {L"Metadata", L"TypedText", L"Subconto", L"SubList", L"Document", L"Container.Contents"})
        EXPECT_EQ(top.count(name), 1u) << std::string(name, name + wcslen(name));

    ComPtr<IStorage> kind = Open(root.Get(), L"Subconto");
    ASSERT_TRUE(kind);
    EXPECT_EQ(Children(kind.Get()), (std::set<std::wstring>{L"Container.Contents", L"Subconto_Number12"}));
    ComPtr<IStorage> numbered = Open(kind.Get(), L"Subconto_Number12");
    ASSERT_TRUE(numbered);
    ComPtr<IStorage> workbook = Open(numbered.Get(), L"WorkBook");
    ASSERT_TRUE(workbook);
    EXPECT_EQ(Children(workbook.Get()), (std::set<std::wstring>{L"Container.Contents", L"Container.Profile",
                                                                L"Dialog Stream", L"MD Programm text", L"Page.1"}));

    // Texts are raw deflate of their Windows-1251 bytes.
    auto stored = host::MdFileStream(Sample(), "SUBCONTO/SUBCONTO_NUMBER12/WORKBOOK/MD PROGRAMM TEXT");
    ASSERT_TRUE(stored);
    std::string inflated;
    ASSERT_TRUE(host::RawInflate(*stored, inflated));
    EXPECT_EQ(inflated, Ansi("// элемент"));
}

}  // namespace
