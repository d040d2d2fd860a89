#include "terminal/Sample.h"

#include <cstdlib>
#include <map>
#include <set>

#include <windows.h>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/SampleFiles.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

const char kDescription[] = "configuration.ini";
const uint32_t kDemoDocumentId = 202;

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Stored texts end their lines with CR LF.
std::string CrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

class Description {
public:
    Description() {
        for (unsigned i = 0; i < kSampleFileCount; ++i)
            files_[kSampleFiles[i].path] = std::string(reinterpret_cast<const char*>(kSampleFiles[i].bytes), kSampleFiles[i].size);
    }

    host::MdConfig Parse() {
        auto it = files_.find(kDescription);
        if (it == files_.end()) Fail(0, "the description is missing");
        std::string text = it->second;
        size_t lineNo = 0, start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            ++lineNo;
            Line(lineNo, Trim(text.substr(start, end - start)));
            start = end + 1;
        }
        return config_;
    }

private:
    [[noreturn]] void Fail(size_t line, const std::string& why) {
        throw Failure(std::string("sample ") + kDescription + (line ? ":" + std::to_string(line) : "") + ": " + why);
    }

    std::string Text(size_t line, const std::string& value) {
        if (value == "(empty)") return {};
        auto it = files_.find(value);
        if (it == files_.end()) Fail(line, "no file " + value);
        std::string stored, why;
        // The builder stores 1251 text; check here so that nothing is replaced on the way.
        if (!Recode(it->second, kUtf8CodePage, kMdCodePage, stored, &why)) Fail(line, value + ": " + why);
        return CrLf(it->second);
    }

    uint32_t Id(size_t line, const std::string& word) {
        char* end = nullptr;
        unsigned long id = std::strtoul(word.c_str(), &end, 10);
        if (word.empty() || *end || id == 0) Fail(line, "not an id: " + word);
        if (!ids_.insert(static_cast<uint32_t>(id)).second) Fail(line, "id used twice: " + word);
        return static_cast<uint32_t>(id);
    }

    void Line(size_t line, const std::string& s) {
        if (s.empty() || s[0] == '#' || s[0] == ';') return;
        if (s[0] == '[') {
            if (s.back() != ']') Fail(line, "a section ends with ]");
            Section(line, Trim(s.substr(1, s.size() - 2)));
            return;
        }
        size_t eq = s.find('=');
        if (eq == std::string::npos) Fail(line, "expected key = value");
        std::string key = Trim(s.substr(0, eq)), value = Trim(s.substr(eq + 1));
        if (kind_.empty()) Fail(line, "a key before any section");
        if (kind_ == "configuration") {
            if (key == "task") config_.taskName = value;
            else if (key == "global module") config_.globalModule = Text(line, value);
            else if (key == "description") config_.description = Text(line, value);
            else Fail(line, "unknown key " + key);
            return;
        }
        host::MdObject& o = object_->back();
        if (key == "identifier") o.names[0] = value;
        else if (key == "comment") o.names[1] = value;
        else if (key == "synonym") o.names[2] = value;
        else if (key == "description") o.description = Text(line, value);
        else if (key.rfind("form ", 0) == 0 && formsAllowed_) Form(line, o, key.substr(5), value);
        else if (key == workbookKey_) o.workbook = Text(line, value);
        else if (key == moduleKey_) o.module = Text(line, value);
        else if (key == "group form" && kind_ == "catalog") o.groupForm = Text(line, value);
        else Fail(line, "unknown key " + key + " for a " + kind_);
    }

    void Form(size_t line, host::MdObject& o, const std::string& rest, const std::string& value) {
        size_t space = rest.find(' ');
        if (space == std::string::npos) Fail(line, "expected form ID NAME = FILE");
        host::MdForm form;
        form.id = Id(line, rest.substr(0, space));
        form.name = Trim(rest.substr(space + 1));
        if (value != "(none)") form.text = Text(line, value);
        o.forms.push_back(form);
    }

    void Section(size_t line, const std::string& head) {
        if (head == "configuration") {
            kind_ = head;
            return;
        }
        size_t space = head.find_last_of(' ');
        if (space == std::string::npos) Fail(line, "expected [kind id]");
        kind_ = head.substr(0, space);
        uint32_t id = Id(line, head.substr(space + 1));
        struct Kind {
            const char* name;
            std::vector<host::MdObject> host::MdConfig::*list;
            const char* workbook;
            const char* module;
            bool forms;
        };
        static const Kind kinds[] = {
            {"catalog", &host::MdConfig::catalogs, "element form", "", true},
            {"document", &host::MdConfig::documents, "form module", "document module", false},
            {"journal", &host::MdConfig::journals, "", "", true},
            {"report", &host::MdConfig::reports, "report module", "", false},
            {"processing", &host::MdConfig::processings, "processing module", "", false},
            {"account chart", &host::MdConfig::accountCharts, "account form", "", true},
            {"calc journal", &host::MdConfig::calcJournals, "", "", true},
            {"calc kind", &host::MdConfig::calcKinds, "", "calculation module", false},
        };
        for (const auto& k : kinds) {
            if (kind_ != k.name) continue;
            object_ = &(config_.*k.list);
            workbookKey_ = k.workbook;
            moduleKey_ = k.module;
            formsAllowed_ = k.forms;
            object_->emplace_back();
            object_->back().id = id;
            return;
        }
        Fail(line, "unknown kind " + kind_);
    }

    std::map<std::string, std::string> files_;
    host::MdConfig config_;
    std::string kind_;
    std::vector<host::MdObject>* object_ = nullptr;
    std::string workbookKey_, moduleKey_;
    bool formsAllowed_ = false;
    std::set<uint32_t> ids_;
};

}  // namespace

host::MdConfig SampleConfig() { return Description().Parse(); }

void WriteSample(const std::string& oemPath) {
    host::MdConfig config = SampleConfig();
    if (!host::WriteMdFile(config, oemPath)) {
        DeleteFileA(oemPath.c_str());
        throw Failure("cannot write " + ShownPath(oemPath));
    }
}

SampleDocument DemoDocument() {
    for (const auto& d : SampleConfig().documents)
        if (d.id == kDemoDocumentId) return {{d.names[0], d.names[1], d.names[2]}};
    throw Failure("the sample has no document " + std::to_string(kDemoDocumentId));
}

int Sample(const HostOptions&, const Args& args) {
    ExpectArgs("sample", args, 1, 1);
    // Named as typed in every message, as every other command names its paths.
    std::string oem = UserPath(args[0]);
    // Never over an existing file: it may be someone's configuration.
    if (host::FileExists(oem) || host::DirectoryExists(oem)) throw Failure(ShownPath(oem) + " exists already");
    WriteSample(oem);
    WriteOut("wrote " + ShownPath(oem) + "\n");
    return 0;
}

}  // namespace zhost
