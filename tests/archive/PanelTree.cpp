#include "tests/archive/PanelTree.h"

#include <cctype>

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/MdObjects.h"
#include "tests/support/MdPanelTest.h"
#include "tests/support/TestSupport.h"

namespace archive_testing {

namespace {

void Gather(host::Panel& panel, const std::string& where, PanelTree& tree) {
    tree.folders.insert(where);
    if (panel.List() != 1) tree.problems.push_back(where + ": not listed");
    const std::vector<host::Item> items = panel.Items();
    // The texts while their streams are this listing's: entering a folder reopens the file.
    for (const auto& item : items) {
        if (item.IsFolder()) continue;
        std::string text;
        if (!testing_support::TextThroughItem(item, text))
            tree.problems.push_back(JoinBelow(where, item.name) + ": does not inflate");
        tree.texts[JoinBelow(where, item.name)] = text;
    }
    for (const auto& item : items) {
        if (!item.IsFolder()) continue;
        const std::string inner = JoinBelow(where, item.name);
        if (panel.SetDirectory(item.name, 0) != 1) {
            tree.problems.push_back(inner + ": not entered");
            continue;
        }
        Gather(panel, inner, tree);
        if (panel.SetDirectory("..", 0) != 1) tree.problems.push_back(inner + ": '..' failed");
    }
}

}  // namespace

std::string JoinBelow(const std::string& where, const std::string& name) {
    return where.empty() ? name : where + "\\" + name;
}

PanelTree PanelTree::Below(const std::string& folder) const {
    PanelTree below;
    const std::string prefix = folder + "\\";
    for (const auto& f : folders) {
        if (f == folder) below.folders.insert("");
        else if (f.compare(0, prefix.size(), prefix) == 0) below.folders.insert(f.substr(prefix.size()));
    }
    for (const auto& [path, text] : texts) {
        if (path.compare(0, prefix.size(), prefix) == 0) below.texts[path.substr(prefix.size())] = text;
    }
    return below;
}

uint64_t PanelTree::TextBytes() const {
    uint64_t n = 0;
    for (const auto& [path, text] : texts) n += text.size();
    return n;
}

PanelTree GatherTree(host::Panel& panel) {
    PanelTree tree;
    Gather(panel, "", tree);
    panel.List();
    return tree;
}

host::MdConfig EveryKindWithTwins() {
    using testing_support::NamedObject;
    host::MdConfig c;
    c.globalModule = "Перем Глоб;\r\nПроцедура ПриНачалеРаботыСистемы()\r\nКонецПроцедуры\r\n";
    c.description = "Учет товаров и услуг";
    host::MdObject cat = NamedObject(11, "Товары");
    cat.workbook = "// форма элемента\r\n";
    cat.groupForm = "// форма группы\r\n";
    cat.description = "Справочник товаров";
    cat.forms.push_back(host::MdForm{12, "ФормаСписка", std::string("// форма списка\r\n")});
    c.catalogs.push_back(cat);
    host::MdObject twin = NamedObject(13, "Товары");
    twin.workbook = "// второй справочник товаров\r\n";
    c.catalogs.push_back(twin);
    host::MdObject doc = NamedObject(27, "Приход");
    doc.workbook = "Процедура ПриОткрытии()\r\nКонецПроцедуры\r\n";
    doc.module = std::string(100000, 'x') + "\r\n";  // a text that takes several pieces to inflate
    doc.description = "Приходная накладная";
    c.documents.push_back(doc);
    host::MdObject journal = NamedObject(31, "Журнал");
    journal.forms.push_back(host::MdForm{32, "Основная", std::string("// журнал\r\n")});
    c.journals.push_back(journal);
    host::MdObject report = NamedObject(41, "Остатки");
    report.workbook = "// отчет\r\n";
    c.reports.push_back(report);
    host::MdObject calcKind = NamedObject(61, "Оклад");
    calcKind.module = "// расчет оклада\r\n";
    c.calcKinds.push_back(calcKind);
    return c;
}

bool ReadStreamOfFile(const std::string& file, const std::string& path, std::string& bytes) {
    auto wide = [](const std::string& text, UINT codePage) {
        std::wstring w(text.size() + 1, L'\0');
        int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, &w[0], static_cast<int>(w.size()));
        w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        return w;
    };
    ComPtr<IStorage> root;
    if (StgOpenStorage(wide(file, AreFileApisANSI() ? CP_ACP : CP_OEMCP).c_str(), nullptr,
                       STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()) != S_OK)
        return false;
    std::vector<ComPtr<IStorage>> chain{root};
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::wstring name = wide(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start), CP_UTF8);
        if (slash == std::string::npos) {
            ComPtr<IStream> stream;
            if (chain.back()->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Receive()) != S_OK)
                return false;
            bytes.clear();
            char chunk[4096];
            ULONG got = 0;
            while (stream->Read(chunk, sizeof chunk, &got) == S_OK && got > 0) bytes.append(chunk, got);
            return true;
        }
        ComPtr<IStorage> next;
        if (chain.back()->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, next.Receive()) != S_OK)
            return false;
        chain.push_back(next);
        start = slash + 1;
    }
}

const char* const kPanelFiles[4] = {"fixture", "real-1.md", "real-2.md", "real-3.md"};

void PanelFileTest::SetUp() {
    MdPanelTest::SetUp();
    const std::string which = GetParam();
    if (which == "fixture") {
        file_ = WriteFixture(EveryKindWithTwins());
    } else {
        const std::string original = testing_support::RealMdFile(which);
        if (original.empty()) GTEST_SKIP() << "the real MD files are not on this machine";
        file_ = scratch_.File("REAL.MD");
        ASSERT_TRUE(CopyFileA(original.c_str(), file_.c_str(), FALSE));
        SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    panel_ = OpenPanel(file_);
    ASSERT_TRUE(panel_);
}

std::string FileLabel(const ::testing::TestParamInfo<const char*>& info) {
    std::string label;
    for (const char* p = info.param; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) label += *p;
    return label;
}

}  // namespace archive_testing
