#include "tests/support/MdPanelTest.h"

#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/MetadataTextBytes.h"

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"
#include "shell/MDPlugin.h"

namespace testing_support {

std::string MdPanelTest::WriteFixture(const host::MdConfig& config, const std::string& name) {
    std::string path = scratch_.File(name);
    EXPECT_TRUE(host::WriteMdFile(config, path)) << path;
    return path;
}

std::unique_ptr<host::Panel> MdPanelTest::OpenPanel(const std::string& path) {
    auto panel = host_->OpenFile(path);
    EXPECT_NE(panel, nullptr) << "the plugin declined " << path;
    return panel;
}

const std::vector<std::string> kSevenFolders = {"Документы", "Справочники", "Журналы", "Отчеты",
                                                "Обработки", "Журналы расчетов", "Виды расчетов"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Utf8(const std::string& oem) { return host::OemToUtf8(oem); }

std::vector<std::string> NamesOf(const host::Panel& panel) {
    std::vector<std::string> names;
    for (const auto& item : panel.Items()) names.push_back(Utf8(item.name));
    return names;
}

std::vector<const host::Item*> TextItemsOf(const host::Panel& panel) {
    std::vector<const host::Item*> texts;
    const std::string suffix = host::Oem(" (диалог)");
    for (const auto& item : panel.Items()) {
        const std::string& n = item.name;
        if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
            EXPECT_TRUE(!texts.empty() && texts.back()->name + suffix == n) << Utf8(n);
            continue;
        }
        texts.push_back(&item);
    }
    return texts;
}

std::vector<std::string> TextNamesOf(const host::Panel& panel) {
    std::vector<std::string> names;
    for (const host::Item* item : TextItemsOf(panel)) names.push_back(Utf8(item->name));
    return names;
}

const host::Item* ItemNamed(const host::Panel& panel, const std::string& utf8) {
    return panel.Find(host::Oem(utf8));
}

int EnterFolder(host::Panel& panel, const std::string& utf8) { return panel.Enter(host::Oem(utf8)); }

namespace {

// The stream an item of a panel of the plugin loaded into this process names: the panel's handle
// is the instance's address, and this code is built from the plugin's own headers.
const PanelText* EntryOf(const host::Item& item) {
    if (item.IsFolder() || !item.panel) return nullptr;
    return static_cast<const MDPlugin*>(item.panel)->Texts().At(item.raw.UserData);
}

std::string FileOf(const host::Item& item) {
    const MDPlugin* plugin = static_cast<const MDPlugin*>(item.panel);
    std::string base = plugin->HostFile();
    const size_t cut = base.find_last_of("\\/");
    if (cut != std::string::npos) base = base.substr(cut + 1);
    std::string folder = plugin->OpenDir();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + base;
}

// The size of the stream at the path in a separate opening of the file, and its bytes when asked
// (read before the storages that hold it are let go); -1 when it does not open.
long long ReadStreamInFile(const std::string& file, const std::vector<std::wstring>& path, std::string* bytes) {
    std::wstring wide(file.size() + 1, L'\0');
    int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, file.c_str(), -1, &wide[0],
                                static_cast<int>(wide.size()));
    if (n <= 0 || path.empty()) return -1;
    ComPtr<IStorage> root;
    if (StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()) != S_OK)
        return -1;
    std::vector<ComPtr<IStorage>> chain{root};
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        ComPtr<IStorage> next;
        if (chain.back()->OpenStorage(path[i].c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      next.Receive()) != S_OK)
            return -1;
        chain.push_back(next);
    }
    ComPtr<IStream> stream;
    if (chain.back()->OpenStream(path.back().c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                 stream.Receive()) != S_OK)
        return -1;
    STATSTG stat{};
    if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return -1;
    if (bytes) {
        char chunk[4096];
        ULONG got = 0;
        while (stream->Read(chunk, sizeof chunk, &got) == S_OK && got > 0) bytes->append(chunk, got);
    }
    return static_cast<long long>(stat.cbSize.QuadPart);
}

}  // namespace

std::string BytesThroughItem(const host::Item& item) {
    const PanelText* entry = EntryOf(item);
    if (!entry) return {};
    std::string bytes;
    ReadStreamInFile(FileOf(item), entry->path, &bytes);
    return bytes;
}

bool IsLayoutOrMetadataItem(const host::Item& item) {
    const PanelText* entry = EntryOf(item);
    if (!entry || entry->path.empty()) return false;
    const std::wstring& name = entry->path.back();
    return name == L"Dialog Stream" || name == L"Main MetaData Stream";
}

bool TextThroughItem(const host::Item& item, std::string& text) {
    text.clear();
    if (!item.raw.UserData) return false;
    const std::string bytes = BytesThroughItem(item);
    if (IsLayoutOrMetadataItem(item)) {
        text = AfterLengthPrefix(bytes);
        return true;
    }
    return host::RawInflate(bytes, text);
}

long long StreamSizeInFile(const std::string& file, const std::vector<std::wstring>& path) {
    return ReadStreamInFile(file, path, nullptr);
}

}  // namespace testing_support
