#include "tests/support/PanelWalk.h"

#include <windows.h>
#include <objbase.h>

#include <map>

#include "common/ComPtr.h"
#include "host/Text.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "tests/support/MdPanelTest.h"
#include "tests/support/MetadataTextBytes.h"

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

// Where a file item's text lives, by the folder's level and object: the candidates in the
// order the panel looks at them (the first one the file holds is the one), or none for a form,
// whose id the panel does not show (formKind then names the storage that holds the forms), and
// for a text of the folder of other texts (other then set).
std::vector<std::string> ExpectedPaths(int level, uint32_t id, const std::string& name, std::string& formKind,
                                       bool& other) {
    const std::string text = "/MD Programm text";
    const std::string helpRoot = Numbered("UserHelp", id) + text;
    const std::string helpTyped = "TypedText/" + helpRoot;
    auto workbook = [&](const std::string& kind) { return kind + "/" + Numbered(kind, id) + "/WorkBook" + text; };
    formKind.clear();
    other = false;
    switch (level) {
        case 0:
            if (name == "Метаданные") return {"Metadata/Main MetaData Stream"};
            if (name == "Модуль формы") return {"MD Programm text"};  // an external report's
            if (name == "Глобальный модуль") return {"TypedText/ModuleText_Number1" + text};
            if (name == "Описание") return {"TypedText/UserHelp_Number1" + text};
            if (name == "Форма конфигурации") return {"GlobalData/GlobalData_Number1/WorkBook" + text};
            break;
        case 10:
            if (name == "Форма элемента") return {workbook("Subconto")};
            if (name == "Форма группы") return {workbook("SubFolder")};
            if (name == "Описание") return {helpTyped, helpRoot};
            formKind = "SubList";
            break;
        case 11:
            if (name == "Модуль формы") return {workbook("Document")};
            if (name == "Модуль документа") return {"TypedText/" + Numbered("Transact", id) + text};
            if (name == "Описание") return {helpTyped};
            break;
        case 12:
            if (name == "Описание") return {helpTyped};
            formKind = "Journal";
            break;
        case 13:
            if (name == "Модуль отчета") return {workbook("Report")};
            if (name == "Описание") return {helpTyped, helpRoot};
            break;
        case 14:
            if (name == "Модуль обработки") return {workbook("CalcVar")};
            if (name == "Описание") return {helpTyped};
            break;
        case 15:
            if (name == "Форма счета") return {workbook("AccountChart")};
            if (name == "Описание") return {helpTyped, helpRoot};
            formKind = "AccountChartList";
            break;
        case 16:
            if (name == "Описание") return {helpTyped, helpRoot};
            formKind = "CalcJournal";
            break;
        case 17:
            if (name == "Модуль расчета") return {"TypedText/" + Numbered("CalcAlg", id) + text};
            if (name == "Описание") return {helpTyped};
            break;
        case 18:  // the accounting part; id is its record's
            if (name == "Форма операции") return {workbook("Operation")};
            if (name == "Форма счета") return {workbook("AccountChart")};
            break;
        case 19:  // one accounting list
            if (id == 1) formKind = "AccountChartList";
            if (id == 2) formKind = "OperationList";
            if (id == 3) formKind = "ProvList";
            break;
        case 20:
            other = true;
            break;
    }
    return {};
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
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

    // Every "MD Programm text" and "Dialog Stream" of the file, at any depth, and the metadata
    // stream of the "Metadata" storage.
    std::vector<std::string> TextPaths() const {
        std::vector<std::string> paths;
        CollectTexts(root_.Get(), "", 0, paths);
        return paths;
    }

private:
    static void CollectTexts(IStorage* storage, const std::string& prefix, int depth, std::vector<std::string>& out) {
        ComPtr<IEnumSTATSTG> it;
        if (depth > 16 || storage->EnumElements(0, nullptr, 0, it.Receive()) != S_OK) return;
        STATSTG stat{};
        while (it->Next(1, &stat, nullptr) == S_OK) {
            std::wstring wide = stat.pwcsName;
            CoTaskMemFree(stat.pwcsName);
            char name[256] = {};
            WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, name, sizeof name - 1, nullptr, nullptr);
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            if (stat.type == STGTY_STREAM &&
                (wide == L"MD Programm text" || wide == L"Dialog Stream" ||
                 (wide == L"Main MetaData Stream" && Upper(prefix) == "METADATA")))
                out.push_back(path);
            if (stat.type != STGTY_STORAGE) continue;
            ComPtr<IStorage> child;
            if (storage->OpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     child.Receive()) == S_OK)
                CollectTexts(child.Get(), path, depth + 1, out);
        }
    }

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

    // Texts of equal bytes (empty modules are common) tell apart only by where they are: the
    // first of them not reached yet, else the first.
    std::string FirstNotSeen(const std::vector<std::string>& matching) const {
        for (const auto& candidate : matching) {
            bool seen = false;
            for (const auto& s : result.streamsSeen) seen = seen || Upper(s) == Upper(candidate);
            if (!seen) return candidate;
        }
        return matching.front();
    }

    // The path with its last element, the module's name, changed for the layout's.
    static std::string LayoutBeside(const std::string& modulePath) {
        const std::string module = "MD Programm text";
        if (modulePath.size() < module.size() || modulePath.compare(modulePath.size() - module.size(), module.size(), module))
            return modulePath;
        return modulePath.substr(0, modulePath.size() - module.size()) + "Dialog Stream";
    }

    void CheckFile(const std::string& where, int level, uint32_t id, const host::Item& item) {
        ++result.files;
        const std::string shownName = Utf8(item.name);
        const std::string at = where + "\\" + shownName;
        // A layout is named by its form's text: "<name> (диалог)".
        const std::string suffix = " (диалог)";
        const bool layout = shownName.size() > suffix.size() &&
                            shownName.compare(shownName.size() - suffix.size(), suffix.size(), suffix) == 0;
        const std::string name = layout ? shownName.substr(0, shownName.size() - suffix.size()) : shownName;
        const bool prefixed = layout || (level == 0 && name == "Метаданные");
        const std::string through = BytesThroughItem(item);
        if (item.raw.PackSize != through.size())
            Problem(at, "packed size " + std::to_string(item.raw.PackSize) + ", its stream holds " +
                            std::to_string(through.size()));
        std::string text;
        if (prefixed) {
            text = AfterLengthPrefix(through);
        } else if (!host::RawInflate(through, text)) {
            Problem(at, "its stream does not inflate");
        }
        if (item.raw.nFileSizeLow != text.size())
            Problem(at, "size " + std::to_string(item.raw.nFileSizeLow) + ", its text is " + std::to_string(text.size()));
        if (item.raw.nFileSizeHigh != 0) Problem(at, "nFileSizeHigh set");
        // What the viewer gets is the text itself.
        host::Panel::EditResult viewed = panel_.View(item);
        std::string extracted;
        if (viewed.getResult != 1 || viewed.file.empty() || !host::ReadWholeFile(viewed.file, extracted)) {
            Problem(at, "not extracted for the viewer");
        } else if (extracted != text) {
            Problem(at, "extracted as " + std::to_string(extracted.size()) + " bytes other than its text");
        }
        host::RemoveTree(viewed.folder);
        std::string formKind;
        bool other = false;
        std::vector<std::string> candidates = ExpectedPaths(level, id, name, formKind, other);
        if (layout) {
            for (auto& path : candidates) path = LayoutBeside(path);
        }
        std::string bytes;
        if (!candidates.empty()) {
            for (const auto& path : candidates) {
                if (!reference_.Read(path, bytes)) continue;
                if (bytes.size() != item.raw.PackSize || bytes != through) Problem(at, "differs from " + path);
                result.streamsSeen.push_back(path);
                return;
            }
            Problem(at, "no stream " + candidates.front() + " in the file");
            return;
        }
        std::vector<std::string> matching;
        if (other) {
            // Named by the innermost storage above the text other than a workbook.
            for (const auto& candidate : reference_.TextPaths()) {
                if ((Upper(candidate).find("DIALOG STREAM") != std::string::npos) != layout) continue;
                std::vector<std::string> parts;
                for (size_t start = 0;;) {
                    const size_t slash = candidate.find('/', start);
                    parts.push_back(candidate.substr(start, slash == std::string::npos ? slash : slash - start));
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                std::string named = parts.back();
                for (size_t i = parts.size() - 1; i-- > 0;) {
                    if (Upper(parts[i]) != "WORKBOOK") {
                        named = parts[i];
                        break;
                    }
                }
                // As a file may be named.
                for (char& c : named) {
                    if (static_cast<unsigned char>(c) < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
                        c = '_';
                }
                if (named == name && reference_.Read(candidate, bytes) && bytes == through &&
                    bytes.size() == item.raw.PackSize)
                    matching.push_back(candidate);
            }
            if (matching.empty()) {
                Problem(at, "no text named so in the file holds these bytes");
            } else {
                result.streamsSeen.push_back(FirstNotSeen(matching));
            }
            return;
        }
        if (formKind.empty()) {
            Problem(at, "unexpected file item");
            return;
        }
        // A form: one of the list storage's texts, with this size and these bytes.
        for (auto candidate : reference_.FormTextPaths(formKind)) {
            if (layout) candidate = LayoutBeside(candidate);
            if (reference_.Read(candidate, bytes) && bytes == through && bytes.size() == item.raw.PackSize)
                matching.push_back(candidate);
        }
        if (matching.empty()) {
            Problem(at, "no text under " + formKind + " matches");
        } else {
            result.streamsSeen.push_back(FirstNotSeen(matching));
        }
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
    walker.result.textStreams = reference.TextPaths();
    return walker.result;
}

std::vector<std::string> TextsNotReachedOnce(const WalkResult& result) {
    std::map<std::string, int> seen;
    for (const auto& path : result.streamsSeen) ++seen[Upper(path)];
    std::vector<std::string> wrong;
    for (const auto& path : result.textStreams) {
        auto it = seen.find(Upper(path));
        const int times = it == seen.end() ? 0 : it->second;
        if (times != 1) wrong.push_back(path + " reached " + std::to_string(times) + " times");
        if (it != seen.end()) seen.erase(it);
    }
    for (const auto& [path, times] : seen) wrong.push_back(path + " reached but not in the file");
    return wrong;
}

}  // namespace testing_support
