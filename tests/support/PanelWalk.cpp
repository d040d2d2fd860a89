#include "tests/support/PanelWalk.h"

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"
#include "host/HostText.h"
#include "tests/support/MdPanelTest.h"

namespace testing_support {

namespace {

std::wstring Wide(const std::string& utf8) {
    std::wstring w(utf8.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], static_cast<int>(w.size()));
    w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return w;
}

std::vector<std::wstring> Split(const std::string& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(Wide(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

std::string Numbered(const std::string& kind, uint32_t id) { return kind + "_Number" + std::to_string(id); }

// Where a file item's text lives, by the folder's level and object; "" for a form, whose id
// the panel does not show (formKind then names the storage that holds the forms).
std::string ExpectedPath(int level, uint32_t id, const std::string& name, std::string& formKind) {
    const std::string text = "/MD Programm text";
    const std::string helpRoot = Numbered("UserHelp", id) + text;
    const std::string helpTyped = "TypedText/" + helpRoot;
    auto workbook = [&](const std::string& kind) { return kind + "/" + Numbered(kind, id) + "/WorkBook" + text; };
    formKind.clear();
    switch (level) {
        case 0:
            if (name == "Глобальный модуль") return "TypedText/ModuleText_Number1" + text;
            if (name == "Описание") return "TypedText/UserHelp_Number1" + text;
            break;
        case 10:
            if (name == "Форма элемента") return workbook("Subconto");
            if (name == "Форма группы") return workbook("SubFolder");
            if (name == "Описание") return helpRoot;
            formKind = "SubList";
            break;
        case 11:
            if (name == "Модуль формы") return workbook("Document");
            if (name == "Модуль документа") return "TypedText/" + Numbered("Transact", id) + text;
            if (name == "Описание") return helpTyped;
            break;
        case 12:
            if (name == "Описание") return helpTyped;
            formKind = "Journal";
            break;
        case 13:
            if (name == "Модуль отчета") return workbook("Report");
            if (name == "Описание") return helpRoot;
            break;
        case 14:
            if (name == "Модуль обработки") return workbook("CalcVar");
            if (name == "Описание") return helpTyped;
            break;
        case 15:
            if (name == "Форма счета") return workbook("AccountChart");
            if (name == "Описание") return helpRoot;
            formKind = "AccountChartList";
            break;
        case 16:
            if (name == "Описание") return helpRoot;
            formKind = "CalcJournal";
            break;
        case 17:
            if (name == "Модуль расчета") return "TypedText/" + Numbered("CalcAlg", id) + text;
            if (name == "Описание") return helpTyped;
            break;
    }
    return "";
}

std::string ReadAll(IStream* stream) {
    std::string bytes;
    char chunk[4096];
    ULONG got = 0;
    while (stream->Read(chunk, sizeof chunk, &got) == S_OK && got > 0) bytes.append(chunk, got);
    return bytes;
}

// A read-only opening of the reference copy.
class Reference {
public:
    explicit Reference(const std::string& file) {
        std::wstring wide(file.size() + 1, L'\0');
        int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, file.c_str(), -1, &wide[0],
                                    static_cast<int>(wide.size()));
        if (n > 0)
            StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root_.Receive());
    }
    bool Open() const { return static_cast<bool>(root_); }

    // The stream's bytes; false when there is no such stream.
    bool Read(const std::string& path, std::string& bytes) const {
        auto parts = Split(path);
        std::vector<ComPtr<IStorage>> chain{root_};
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            ComPtr<IStorage> next;
            if (chain.back()->OpenStorage(parts[i].c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          next.Receive()) != S_OK)
                return false;
            chain.push_back(next);
        }
        ComPtr<IStream> stream;
        if (chain.back()->OpenStream(parts.back().c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     stream.Receive()) != S_OK)
            return false;
        bytes = ReadAll(stream.Get());
        return true;
    }

    // Paths of the form texts under a list storage: <kind>/<numbered>/WorkBook/MD Programm text.
    std::vector<std::string> FormTextPaths(const std::string& kind) const {
        std::vector<std::string> paths;
        ComPtr<IStorage> list;
        if (root_->OpenStorage(Wide(kind).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                               list.Receive()) != S_OK)
            return paths;
        ComPtr<IEnumSTATSTG> it;
        if (list->EnumElements(0, nullptr, 0, it.Receive()) != S_OK) return paths;
        STATSTG stat{};
        while (it->Next(1, &stat, nullptr) == S_OK) {
            if (stat.type == STGTY_STORAGE) {
                char name[128] = {};
                WideCharToMultiByte(CP_UTF8, 0, stat.pwcsName, -1, name, sizeof name - 1, nullptr, nullptr);
                paths.push_back(kind + "/" + name + "/WorkBook/MD Programm text");
            }
            CoTaskMemFree(stat.pwcsName);
        }
        return paths;
    }

private:
    ComPtr<IStorage> root_;
};

class Walker {
public:
    Walker(host::PluginHost& host, host::Panel& panel, const Reference& reference)
        : host_(host), panel_(panel), reference_(reference) {}

    void Folder(const std::string& where, int level, uint32_t objectId) {
        const size_t warnings = host_.Messages.size();
        int listed = panel_.List();
        ++result.folders;
        if (listed != 1) Problem(where, "GetFindData answered " + std::to_string(listed));
        if (host_.Messages.size() != warnings) Problem(where, "a warning was shown");
        const std::vector<host::Item> items = panel_.Items();
        for (const auto& item : items) {
            if (!item.IsFolder()) CheckFile(where, level, objectId, item);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].IsFolder()) continue;
            const std::string inner = where + "\\" + Utf8(items[i].name);
            if (panel_.SetDirectory(items[i].name, static_cast<int>(i) + 1) != 1) {
                Problem(inner, "SetDirectory failed");
                continue;
            }
            Folder(inner, static_cast<int>(items[i].raw.UserData), items[i].raw.PackSizeHigh);
            if (!panel_.Up()) Problem(inner, "'..' failed");
            // Back here, the panel shows this folder's items again, under the cursor of the next.
            if (panel_.Items().size() != items.size()) Problem(where, "'..' came back to a different listing");
        }
    }

    WalkResult result;

private:
    void Problem(const std::string& where, const std::string& what) { result.problems.push_back(where + ": " + what); }

    void CheckFile(const std::string& where, int level, uint32_t id, const host::Item& item) {
        ++result.files;
        const std::string name = Utf8(item.name);
        const std::string at = where + "\\" + name;
        const std::string through = BytesThroughItem(item);
        if (item.raw.nFileSizeLow != through.size())
            Problem(at, "size " + std::to_string(item.raw.nFileSizeLow) + ", its stream holds " +
                            std::to_string(through.size()));
        if (item.raw.nFileSizeHigh != 0) Problem(at, "nFileSizeHigh set");
        std::string formKind;
        const std::string path = ExpectedPath(level, id, name, formKind);
        std::string bytes;
        if (!path.empty()) {
            if (!reference_.Read(path, bytes)) {
                Problem(at, "no stream " + path + " in the file");
            } else if (bytes.size() != item.raw.nFileSizeLow || bytes != through) {
                Problem(at, "differs from " + path);
            }
            result.streamsSeen.push_back(path);
            return;
        }
        if (formKind.empty()) {
            Problem(at, "unexpected file item");
            return;
        }
        // A form: one of the list storage's texts, with this size and these bytes.
        for (const auto& candidate : reference_.FormTextPaths(formKind)) {
            if (reference_.Read(candidate, bytes) && bytes == through && bytes.size() == item.raw.nFileSizeLow) {
                result.streamsSeen.push_back(candidate);
                return;
            }
        }
        Problem(at, "no text under " + formKind + " matches");
    }

    host::PluginHost& host_;
    host::Panel& panel_;
    const Reference& reference_;
};

}  // namespace

WalkResult WalkPanel(host::PluginHost& host, host::Panel& panel, const std::string& referenceCopy) {
    Reference reference(referenceCopy);
    if (!reference.Open()) {
        WalkResult r;
        r.problems.push_back("the reference copy does not open: " + referenceCopy);
        return r;
    }
    Walker walker(host, panel, reference);
    walker.Folder("", 0, 0);
    return walker.result;
}

}  // namespace testing_support
