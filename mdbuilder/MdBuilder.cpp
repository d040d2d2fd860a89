/*
 * Turns a configuration held in memory into the streams of an MD compound file. GeneratedText
 * joins nested brace records in UTF-8 and ends them with a checksum; MetadataTextOf converts the
 * result to Windows-1251 and can pad it, and MetadataStreamOf puts the length prefix in front.
 * LayOut walks the configuration and gathers paths and bytes in a Layout, whose Streams can add a
 * listing of each storage's children. MdFileStreams hands that result back, while WriteMdFile
 * passes it to a CompoundFileWriter. The external report functions build a smaller set of streams
 * from the same helpers.
 */
#include "mdbuilder/MdBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <windows.h>
#include <zlib.h>

#include "host/Text.h"
#include "mdbuilder/CompoundFileWriter.h"

namespace host {

namespace {

constexpr unsigned kAnsi1251 = 1251;
const char* const kCrLf = "\r\n";
// Last part of the path of each text. ContainerType compares against the same constant, so the
// type it picks follows any change of the name here.
const char* const kTextStream = "MD Programm text";

// The value goes in as it is, with no escaping, so callers have to pass text without double
// quotes.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Quoted(uint32_t n) { return Quoted(std::to_string(n)); }

// {"keyword", then each record on a line of its own, then the closing brace.
std::string Group(const std::string& keyword, const std::vector<std::string>& records) {
    // The separator goes in front of each record, so an empty list needs no special case:
    // Group("Form", {}) gives {"Form"}.
    std::string out = "{" + Quoted(keyword);
    for (const auto& r : records) out += std::string(",") + kCrLf + r;
    return out + "}";
}

// Leaves the brace open: the caller appends its own fields, each with a leading comma, and closes
// the record.
std::string Head(const MdObject& o) {
    return "{" + Quoted(o.id) + "," + Quoted(o.names[0]) + "," + Quoted(o.names[1]) + "," + Quoted(o.names[2]);
}

std::string FormGroup(const std::vector<MdForm>& forms) {
    std::vector<std::string> records;
    for (const auto& f : forms) records.push_back("{" + Quoted(f.id) + "," + Quoted(f.name) + ",\"\",\"\"}");
    return Group("Form", records);
}

// Gives "0" for an object without forms. With forms 31 and 32 it gives "31", so the order of the
// forms in the model matters.
std::string FirstFormId(const MdObject& o) { return Quoted(o.forms.empty() ? 0u : o.forms.front().id); }

// A complete nested value with both braces closed and no comma after it; the callers add the
// separators.
std::string Refers() { return std::string("{\"0\",\"\",\"\",\"\",") + kCrLf + "{\"Refers\"}}"; }

std::string CatalogRecord(const MdObject& o) {
    return Head(o) + ",\"0\",\"5\",\"2\",\"2\",\"2\",\"25\",\"1\",\"0\",\"1\"," + FirstFormId(o) + "," +
           FirstFormId(o) + ",\"0\",\"1\",\"1\"," + kCrLf + "{\"Params\"}," + kCrLf + FormGroup(o.forms) + "}";
}

std::string DocumentRecord(const MdObject& o) {
    return Head(o) + ",\"5\",\"0\",\"2\",\"2\",\"0\",\"-1\",\"1\",\"0\",\"0\",\"0\",\"0\"," + kCrLf + Refers() +
           ",\"1\",\"1\",\"1\",\"1\",\"0\",\"1\"," + kCrLf + "{\"Head Fields\"}," + kCrLf + "{\"Table Fields\"}}";
}

std::string JournalRecord(const MdObject& o) {
    return Head(o) + ",\"-1\",\"0\"," + FirstFormId(o) + "," + FirstFormId(o) + ",\"0\"," + kCrLf + Refers() + "," +
           kCrLf + "{\"JournalFld\"}," + kCrLf + FormGroup(o.forms) + "}";
}

std::string PlainRecord(const MdObject& o) { return Head(o) + "}"; }

std::string CalcJournalRecord(const MdObject& o) {
    return Head(o) + ",\"0\"," + FirstFormId(o) + "," + FirstFormId(o) + "," + kCrLf + "{\"JournalFld\"}," + kCrLf +
           FormGroup(o.forms) + "}";
}

std::string CalcKindRecord(const MdObject& o) {
    return Head(o) + ",\"1\",\"0\",\"0\"," + kCrLf + Refers() + "," + kCrLf + "{\"InGroups\"}}";
}

// The chart's forms are not listed in its record. AccountingSection collects them into a form
// group shared by all charts.
std::string AccountChartRecord(const MdObject& o) {
    return Head(o) + ",\"###.###\",\"###.###\"," + kCrLf + "{\"Accounts\"}}";
}

// Runs make over the objects in their given order. An empty list still yields the section with its
// bare keyword.
template <typename Make>
std::string Section(const std::string& keyword, const std::vector<MdObject>& objects, Make make) {
    std::vector<std::string> records;
    for (const auto& o : objects) records.push_back(make(o));
    return Group(keyword, records);
}

// The accounting part; its first form group holds the forms of the charts' lists.
std::string AccountingSection(const MdConfig& c) {
    std::vector<MdForm> chartForms;
    for (const auto& chart : c.accountCharts) chartForms.insert(chartForms.end(), chart.forms.begin(), chart.forms.end());
    // The section is also written when only charts or the accountingPart flag ask for it. The
    // default then supplies the record's id 2 and empty form lists.
    const MdAccounting accounting = c.accounting.value_or(MdAccounting{});
    chartForms.insert(chartForms.end(), accounting.chartListForms.begin(), accounting.chartListForms.end());
    std::string head =
        "{" + Quoted(accounting.id) + ",\"\",\"\",\"\",\"0\",\"8\",\"8\",\"25\",\"0\",\"0\",\"25\",\"14\",\"2\",\"14\",\"2\",\"14\",\"2\","
        "\"14\",\"3\",\"0\",\"0\",\"10\",\"10\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"1\",\"1\","
        "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"0\",\"1\",\"0\",\"0\",\"0\",\"0\",\"1\",";
    // The chart, operation and entry list groups all carry the keyword "Form", so their position
    // is all that tells them apart. Keep the order when adding a part.
    std::vector<std::string> parts = {
        "{\"AccParams\"}",
        Section("Plans", c.accountCharts, AccountChartRecord),
        "{\"ProvParams\"}",
        "{\"OperParams\"}",
        FormGroup(chartForms),
        FormGroup(accounting.operationListForms),
        FormGroup(accounting.entryListForms),
        "{\"SbKind\"}",
        Group("TypOpersDef", {"{\"3\",\"\",\"\",\"\"}"}),
        Group("CorrProvsDef", {"{\"4\",\"\",\"\",\"\"}"}),
        "{\"ProvHardFldDef\"}",
        Group("OperJournal", {"{\"7\",\"\",\"\",\"\",\"-1\",\"0\",\"9\",\"9\",\"1\"," + std::string(kCrLf) + Refers() +
                                  "," + kCrLf + "{\"JournalFld\"}," + kCrLf + FormGroup(accounting.operationJournalForms) + "}"}),
    };
    // The head already ends with a comma, so the line break and the empty braces follow directly.
    // The parts after them each bring their own comma.
    std::string record = head + kCrLf + "{},\"1\",\"1\"";
    for (const auto& p : parts) record += std::string(",") + kCrLf + p;
    record += "}";
    return Group("Buh", {record});
}

// Highest id in use, from which GeneratedText writes the next one. The floor of 10 means an empty
// configuration yields 11 there; if the highest id is a form's 57, it yields 58. A new object or
// form list in MdConfig has to be added to these loops too, or its ids may reach past the number
// written.
uint32_t LargestId(const MdConfig& c) {
    uint32_t top = 10;
    for (const auto* list : {&c.catalogs, &c.documents, &c.journals, &c.reports, &c.processings, &c.accountCharts,
                             &c.calcJournals, &c.calcKinds}) {
        for (const auto& o : *list) {
            top = std::max(top, o.id);
            for (const auto& f : o.forms) top = std::max(top, f.id);
        }
    }
    // Without this part AccountingSection may still write its default id 2, which the floor of 10
    // already covers.
    if (c.accounting) {
        top = std::max(top, c.accounting->id);
        for (const auto* forms : {&c.accounting->chartListForms, &c.accounting->operationListForms,
                                  &c.accounting->operationJournalForms, &c.accounting->entryListForms})
            for (const auto& f : *forms) top = std::max(top, f.id);
    }
    return top;
}

// The text in UTF-8, with the configuration's comment as given.
std::string GeneratedText(const MdConfig& c, const std::string& comment) {
    std::vector<std::string> sections = {
        "{\"MainDataContDef\"," + Quoted(LargestId(c) + 1) + ",\"10011\",\"7120\"}",
        Group("TaskItem", {"{\"1\"," + Quoted(c.taskName) + ",\"\"," + Quoted(comment) +
                           ",\"\",\"1\",\"0\",\"0\",\"1\",\"0\"}"}),
        "{\"GenJrnlFldDef\"}",
        "{\"DocSelRefObj\"}",
        "{\"DocNumDef\"}",
        "{\"Consts\"}",
        Section("SbCnts", c.catalogs, CatalogRecord),
        "{\"Registers\"}",
        Section("Documents", c.documents, DocumentRecord),
        Section("Journalisters", c.journals, JournalRecord),
        "{\"EnumList\"}",
        Section("ReportList", c.reports, PlainRecord),
        Section("CJ", c.calcJournals, CalcJournalRecord),
        Group("Calendars", {Group("HolidaysDef", {"{\"11\",\"\",\"\",\"\"}"})}),
        Section("Algorithms", c.calcKinds, CalcKindRecord),
        "{\"RecalcRules\"}",
        Section("CalcVars", c.processings, PlainRecord),
        "{\"Groups\"}",
        "{\"Document Streams\"}",
    };
    // Charts alone are enough to bring the section in, because their records are written nowhere
    // else in the text.
    if (c.accountingPart || c.accounting || !c.accountCharts.empty()) sections.push_back(AccountingSection(c));
    std::string body = "{";
    body += kCrLf;
    // Even the last section gets a comma and line break, since the checksum record follows it.
    for (size_t i = 0; i < sections.size(); ++i) body += sections[i] + "," + kCrLf;
    // The checksum covers the Windows-1251 bytes of everything before the CRC record, from the
    // opening brace to the last line break. The function itself returns UTF-8, so the caller must
    // convert with the same code page for the checksum to match the stored bytes.
    std::string ansiBody = FromUtf8(body, kAnsi1251);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(ansiBody.data()), static_cast<uInt>(ansiBody.size()));
    return body + "{\"CRC\"," + Quoted(static_cast<uint32_t>(crc)) + "}}" + kCrLf;
}

// Streams real files hold beside the texts.
std::string DialogText() {
    return std::string("{\"Dialogs\",") + kCrLf + "{\"Frame\"," + kCrLf +
           "{\"-11\",\"0\",\"0\",\"0\",\"400\",\"0\",\"0\",\"0\",\"204\",\"1\",\"2\",\"1\",\"34\","
           "\"MS Sans Serif\",\"320\",\"165\"}}}";
}
// The built-in layout goes through MetadataStream although it is short, while a given layout under
// 255 bytes gets a one-byte length. Passing LayoutText() as the layout therefore keeps the text
// but not necessarily the prefix.
std::string DialogStream(const std::optional<std::string>& layout) {
    if (layout) return LayoutStream(FromUtf8(*layout, kAnsi1251));
    return MetadataStream(DialogText());
}
std::string MoxelPage() { return std::string("MOXCEL") + std::string(141, '\0'); }
std::string ContainerProfile() {
    return "{\n{\"MoxelName\",\"\",\"\"},\n{\"MoxelPos\",\"0\",\"\"},\n{\"UUID\",\"D41D8CD98F00B204E9800998ECF8427E\","
           "\"\"},\n{\"Entry\",\"1\",\"\"},\n{\"MoxelNextMode\",\"1\",\"\"}}";
}

// The order of the tests matters. "ModuleText_Number1" under "TypedText" contains "_Number" as
// well, so the parent must be tested first to give ModuleContainer; "Report_Number7" under
// "Report" falls through to TypedObjectContainer. Kind storages such as "Report" itself end as
// plain Container.
const char* ContainerType(const std::string& parent, const std::string& child) {
    if (child == "WorkBook") return "WorkBookContainer";
    if (child == "Dialog Stream") return "DialogEditor";
    if (child == kTextStream) return parent == "WorkBook" ? "TextDocument" : "MetaDataDescription";
    if (child.rfind("Page.", 0) == 0) return "Moxcel.Worksheet";
    if (child == "Main MetaData Stream") return "MetaDataStream";
    if (parent == "TypedText") return "ModuleContainer";
    if (child.find("_Number") != std::string::npos) return "TypedObjectContainer";
    return "Container";
}

// Collects streams in the order they are added, plus the storages named outright. It keeps a
// reference to the configuration, which must therefore outlive it, also when LayOut returns it by
// value.
class Layout {
public:
    explicit Layout(const MdConfig& c) : config_(c) {}

    // An absent text adds nothing, whereas an empty one still gets its stream.
    void Text(const std::string& storage, const std::optional<std::string>& text) {
        if (!text) return;
        // Dropping these paths here spares the callers in LayOut a check of their own. Streams
        // added through Raw are not filtered.
        if (!config_.typedTextStorage && storage.rfind("TypedText/", 0) == 0) return;
        streams_.emplace_back(storage + "/" + kTextStream, StoredText(*text));
    }
    void Workbook(const std::string& storage, const std::optional<std::string>& text,
                  const std::optional<std::string>& layout = std::nullopt) {
        // Without a text the whole workbook is left out, so a layout given on its own has no
        // effect.
        if (!text) return;
        std::string wb = storage + "/WorkBook";
        Text(wb, text);
        if (config_.containerStreams) {
            streams_.emplace_back(wb + "/Dialog Stream", DialogStream(layout));
            streams_.emplace_back(wb + "/Page.1", MoxelPage());
            streams_.emplace_back(wb + "/Container.Profile", ContainerProfile());
        }
    }
    void Raw(const std::string& path, const std::string& bytes) { streams_.emplace_back(path, bytes); }
    // Needed only for storages that may hold no stream; the others follow from the stream paths.
    // Naming one twice does no harm, as they are kept in a set.
    void Storage(const std::string& path) { storages_.insert(path); }

    // Every storage that holds something, and the streams; with container streams, each
    // storage also lists its children.
    std::vector<std::pair<std::string, std::string>> Streams() const {
        std::vector<std::pair<std::string, std::string>> all = streams_;
        // Storages without streams do not show in this result; the writer has to take them from
        // Storages().
        if (!config_.containerStreams) return all;
        std::map<std::string, std::set<std::string>> children;  // storage ("" the root) -> names
        // Enters each name of a path under its parent. "Report/Report_Number7/WorkBook" puts
        // "Report" under the root, "Report_Number7" under "Report" and "WorkBook" under
        // "Report/Report_Number7". The loop ends before the last name gets an entry of its own,
        // because it may be a stream, which has no children to list.
        auto addPath = [&](const std::string& path) {
            size_t start = 0;
            std::string parent;
            while (true) {
                size_t slash = path.find('/', start);
                std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                children[parent].insert(name);
                if (slash == std::string::npos) break;
                parent = path.substr(0, slash);
                children[parent];
                start = slash + 1;
            }
        };
        for (const auto& s : streams_) addPath(s.first);
        for (const auto& s : storages_) {
            addPath(s);
            children[s];  // an empty storage lists no children, but still has its contents stream
        }
        for (const auto& [storage, names] : children) {
            // For a path without a slash, find_last_of gives npos and adding 1 wraps it to 0, so
            // the whole name is the leaf. For the root it is empty.
            std::string leaf = storage.substr(storage.find_last_of('/') + 1);
            std::string contents = "{\"Container.Contents\"";
            for (const auto& n : names) {
                // A listing does not name itself, even if one came in among the extra streams.
                if (n == "Container.Contents") continue;
                contents += std::string(",{\"") + ContainerType(leaf, n) + "\",\"" + n + "\",\"" + n + "\",\"\"}";
            }
            contents += "}\n";
            all.emplace_back(storage.empty() ? "Container.Contents" : storage + "/Container.Contents", contents);
        }
        return all;
    }
    const std::set<std::string>& Storages() const { return storages_; }

private:
    const MdConfig& config_;
    std::vector<std::pair<std::string, std::string>> streams_;
    std::set<std::string> storages_;
};

std::string Numbered(const std::string& kind, uint32_t id) { return kind + "_Number" + std::to_string(id); }

// Sets where each text of the model lives in the file. The ids used in the paths are those
// GeneratedText writes into the metadata, which is how a reader gets from a record to its storage.
Layout LayOut(const MdConfig& c) {
    Layout l(c);
    if (c.metadataStorage) {
        l.Raw("Metadata/Main MetaData Stream", MetadataStreamOf(c));
        if (c.containerStreams) {
            l.Raw("Metadata/GUIDData", std::string(64, '\x11'));
            l.Raw("Metadata/TagStream", std::string(32, '\x5A'));
        }
    }
    if (c.typedTextStorage) {
        // Named outright so that the storage exists even when the configuration has no texts for
        // it.
        l.Storage("TypedText");
        l.Text("TypedText/ModuleText_Number1", c.globalModule);
        l.Text("TypedText/UserHelp_Number1", c.description);
    }
    // An empty place means the root, unless the configuration wants all descriptions under
    // "TypedText". For report 7 the storage is "UserHelp_Number7" or "TypedText/UserHelp_Number7".
    // The root variant does not begin with "TypedText/", so it stays even when that storage is
    // switched off.
    auto help = [&](const std::string& where, const MdObject& o) {
        const std::string place = where.empty() && c.descriptionsInTypedText ? "TypedText" : where;
        l.Text(place.empty() ? Numbered("UserHelp", o.id) : place + "/" + Numbered("UserHelp", o.id), o.description);
    };
    // The kind serves both as folder and as name: form 31 of a catalog goes to
    // "SubList/SubList_Number31". Forms without a text are skipped by Workbook but remain listed
    // in the metadata.
    auto forms = [&](const std::string& kind, const MdObject& o) {
        for (const auto& f : o.forms) l.Workbook(kind + "/" + Numbered(kind, f.id), f.text, f.layout);
    };
    for (const auto& o : c.catalogs) {
        l.Workbook("Subconto/" + Numbered("Subconto", o.id), o.workbook, o.layout);
        // Shares the catalog's id with the element form above; the different kind storage keeps
        // the two apart.
        l.Workbook("SubFolder/" + Numbered("SubFolder", o.id), o.groupForm);
        help("", o);
        forms("SubList", o);
    }
    for (const auto& o : c.documents) {
        l.Workbook("Document/" + Numbered("Document", o.id), o.workbook, o.layout);
        l.Text("TypedText/" + Numbered("Transact", o.id), o.module);
        help("TypedText", o);
    }
    for (const auto& o : c.journals) {
        forms("Journal", o);
        help("TypedText", o);
    }
    for (const auto& o : c.reports) {
        l.Workbook("Report/" + Numbered("Report", o.id), o.workbook, o.layout);
        help("", o);
    }
    for (const auto& o : c.processings) {
        l.Workbook("CalcVar/" + Numbered("CalcVar", o.id), o.workbook, o.layout);
        help("TypedText", o);
    }
    for (const auto& o : c.accountCharts) {
        l.Workbook("AccountChart/" + Numbered("AccountChart", o.id), o.workbook, o.layout);
        help("", o);
        forms("AccountChartList", o);
    }
    for (const auto& o : c.calcJournals) {
        forms("CalcJournal", o);
        help("", o);
    }
    for (const auto& o : c.calcKinds) {
        l.Text("TypedText/" + Numbered("CalcAlg", o.id), o.module);
        help("TypedText", o);
    }
    if (c.accounting) {
        const MdAccounting& a = *c.accounting;
        l.Workbook("Operation/" + Numbered("Operation", a.id), a.operationForm);
        // The charts' account forms live in the same kind storage, so this id must differ from a
        // chart's id when both have a form. Otherwise two streams would get the same path.
        l.Workbook("AccountChart/" + Numbered("AccountChart", a.id), a.accountForm);
        for (const auto& f : a.chartListForms)
            l.Workbook("AccountChartList/" + Numbered("AccountChartList", f.id), f.text);
        // The metadata lists these in separate groups, but they share one storage here, so an id
        // must not occur in both lists.
        for (const auto* forms : {&a.operationListForms, &a.operationJournalForms})
            for (const auto& f : *forms) l.Workbook("OperationList/" + Numbered("OperationList", f.id), f.text);
        for (const auto& f : a.entryListForms) l.Workbook("ProvList/" + Numbered("ProvList", f.id), f.text);
    }
    l.Workbook("GlobalData/GlobalData_Number1", c.configurationForm);
    // Taken byte for byte: no conversion, compression or length prefix is applied.
    for (const auto& [path, bytes] : c.extraStreams) l.Raw(path, bytes);
    for (const auto& path : c.extraStorages) l.Storage(path);
    if (c.containerStreams) {
        // Real files hold every kind storage, empty ones too.
        for (const char* kind : {"Subconto", "SubFolder", "SubList", "Document", "Journal", "Report", "CalcVar",
                                 "CalcJournal", "AccountChart", "AccountChartList", "GlobalData", "Operation",
                                 "OperationList", "ProvList"})
            l.Storage(kind);
    }
    return l;
}

}  // namespace

// The conversion comes first, so what inflates again is Windows-1251, not UTF-8. No length is
// stored in front.
std::string StoredText(const std::string& utf8) { return RawDeflate(FromUtf8(utf8, kAnsi1251)); }

std::string LayoutText() { return DialogText(); }

std::string LayoutStream(const std::string& ansiText) {
    // The cast puts the length in front as a single raw byte, not as digits: 200 characters start
    // with 0xC8, an empty text is one zero byte. 255 is excluded because the byte 0xFF opens the
    // longer prefix.
    if (ansiText.size() < 255) return static_cast<char>(ansiText.size()) + ansiText;
    return MetadataStream(ansiText);
}

// The root listing grows along with the streams and is written last. The zero byte after the
// metadata text is added once the prefix is made, so the prefix does not count it.
std::vector<std::pair<std::string, std::string>> ErtFileStreams(const ErtConfig& c) {
    std::vector<std::pair<std::string, std::string>> streams;
    std::string contents = "{\"Container.Contents\"";
    auto add = [&](const std::string& path, const std::string& bytes, const char* type) {
        streams.emplace_back(path, bytes);
        // Only root streams with a type enter the root listing. A null type writes the stream
        // without listing it, and paths inside "Picture" are listed by that storage's own
        // contents.
        if (type && path.find('/') == std::string::npos)
            contents += std::string(",{\"") + type + "\",\"" + path + "\",\"" + path + "\",\"\"}";
    };
    if (c.hasModule) add(kTextStream, StoredText(c.module), "TextDocument");
    // A whole given stream wins over a layout text, and is written unchanged so that even a
    // damaged prefix reaches the file.
    if (c.hasLayout)
        add("Dialog Stream", c.layoutStream ? *c.layoutStream : DialogStream(c.layout), "DialogEditor");
    // The report's own small metadata text, with the byte real ones carry after it.
    add("Main MetaData Stream", MetadataStream(FromUtf8(GeneratedText(MdConfig{}, ""), kAnsi1251)) + '\0',
        "MetaDataStream");
    add("Container.Profile", ContainerProfile(), nullptr);
    // The explicit length is needed: without it the string would end at the first zero byte and be
    // empty.
    add("Inplace description", std::string("\0\0", 2), nullptr);
    if (c.printTable) add("Page.1", MoxelPage(), "Moxcel.Worksheet");
    if (c.pictures > 0) {
        std::string gallery = "{\"Container.Contents\"";
        for (int i = 1; i <= c.pictures; ++i) {
            char name[32];
            // The number is in hexadecimal with six digits, so the first picture is
            // "__Picture.1f000001".
            std::snprintf(name, sizeof name, "__Picture.1f%06x", i);
            // Size and content both depend on the number, which lets pictures be told apart: the
            // first has 63 bytes, the second 64.
            add(std::string("Picture/") + name, std::string("BM") + std::string(60 + i, static_cast<char>(i)), nullptr);
            gallery += std::string(",{\"Picture\",\"") + name + "\",\"" + name + "\",\"\"}";
        }
        add("Picture/Gallery", std::string(512, '\x42'), nullptr);
        add("Picture/Container.Contents", gallery + "}\n", nullptr);
        // Added by hand, since add lists streams and "Picture" is a storage.
        contents += ",{\"Container\",\"Picture\",\"Picture\",\"\"}";
    }
    streams.emplace_back("Container.Contents", contents + "}\n");
    return streams;
}

bool WriteErtFile(const ErtConfig& config, const std::string& fileName) {
    CompoundFileWriter writer;
    for (const auto& [path, bytes] : ErtFileStreams(config)) writer.Stream(path, bytes);
    return writer.Write(fileName);
}

std::string MetadataTextOf(const MdConfig& c) {
    // A given text is returned as it is, without conversion or padding, so it must already be in
    // Windows-1251.
    if (c.metadataText) return *c.metadataText;
    std::string comment;
    std::string text = FromUtf8(GeneratedText(c, comment), kAnsi1251);
    if (c.zeroLowLengthByte && text.size() % 256 != 0) {
        // The CRC line changes with the padding; pad until the length comes out right.
        for (int tries = 0; tries < 16 && text.size() % 256 != 0; ++tries) {
            // A text of 1000 bytes leaves 232 over, so 24 spaces bring it to 1024. If the new
            // checksum has one digit fewer, the length is 1023 and the next round adds one space
            // more. After 16 rounds the text is returned whatever its length.
            comment += std::string(256 - text.size() % 256, ' ');
            text = FromUtf8(GeneratedText(c, comment), kAnsi1251);
        }
    }
    return text;
}

std::string MetadataStreamOf(const MdConfig& c) {
    // Wins over metadataText and the prefix setting alike.
    if (c.metadataStream) return *c.metadataStream;
    return MetadataStream(MetadataTextOf(c), c.prefix == MetadataPrefix::Long);
}

std::vector<std::pair<std::string, std::string>> MdFileStreams(const MdConfig& config) {
    return LayOut(config).Streams();
}

std::optional<std::string> MdFileStream(const MdConfig& config, const std::string& path) {
    auto upper = [](std::string s) {
        // Changes the by-value copy in place. The length is passed along, so the call does not
        // look for a terminating zero.
        CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
        return s;
    };
    std::string key = upper(path);
    // Builds all streams anew on each call, so for many lookups it is cheaper to call
    // MdFileStreams once. If two paths match, the first one added wins.
    for (const auto& [p, bytes] : MdFileStreams(config)) {
        if (upper(p) == key) return bytes;
    }
    return std::nullopt;
}

bool WriteMdFile(const MdConfig& config, const std::string& fileName, FileWriter how) {
    Layout layout = LayOut(config);
    CompoundFileWriter writer;
    // Storages are passed separately because the stream paths do not reveal empty ones.
    for (const auto& s : layout.Storages()) writer.Storage(s);
    for (const auto& [path, bytes] : layout.Streams()) writer.Stream(path, bytes);
    return how == FileWriter::Image ? writer.WriteImage(fileName) : writer.Write(fileName);
}

}  // namespace host
