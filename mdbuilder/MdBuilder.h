// A small model of a configuration, written out as an MD file in the shape real files have:
// the metadata text with its sections, records and form groups; storages named in mixed case,
// each with its "Container.Contents"; workbooks with their dialog, page and profile streams;
// texts as raw deflate; the metadata text behind its length prefix. Used for test fixtures
// and for the bundled sample.
//
// Names and texts are given in UTF-8 and stored as Windows-1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct MdForm {
    uint32_t id = 0;
    std::string name;
    std::optional<std::string> text;  // none: listed in the metadata, no storage in the file
    std::optional<std::string> layout;  // its layout's text; none: the builder's own (LayoutText)
};

// Which of the texts exist depends on the category:
//   catalogs       workbook = element form, groupForm = group form, description, forms (list forms)
//   documents      workbook = form module, module = document module, description
//   journals       forms, description
//   reports        workbook = report module, description
//   processings    workbook = processing module, description
//   account charts workbook = account form, description, forms (chart list forms)
//   calc journals  forms, description
//   calc kinds     module = calculation module, description
struct MdObject {
    uint32_t id = 0;
    std::string names[3];  // identifier, comment, synonym, in the order real files hold them
    std::optional<std::string> workbook;
    std::optional<std::string> groupForm;
    std::optional<std::string> module;
    std::optional<std::string> description;
    std::vector<MdForm> forms;
    std::optional<std::string> layout;  // the layout of its workbook; none: the builder's own
};

// The accounting part's own forms, beside the charts (whose list forms are the charts' forms).
struct MdAccounting {
    uint32_t id = 2;                           // the accounting record's id
    std::optional<std::string> operationForm;  // Operation/Operation_Number<id>
    std::optional<std::string> accountForm;    // AccountChart/AccountChart_Number<id>
    std::vector<MdForm> chartListForms;        // the first group, after the charts' forms; in AccountChartList
    std::vector<MdForm> operationListForms;    // the second form group; stored in OperationList
    std::vector<MdForm> operationJournalForms; // the operation journal's group; stored in OperationList
    std::vector<MdForm> entryListForms;        // the third form group; stored in ProvList
};

enum class MetadataPrefix {
    Short,  // 0xFF and a 16-bit length
    Long,   // 0xFF 0xFF 0xFF and a 32-bit length
};

struct MdConfig {
    std::string taskName = "Конфигурация";
    std::vector<MdObject> catalogs, documents, journals, reports, processings, accountCharts, calcJournals,
        calcKinds;
    // The accounting part: written whenever there are account charts, else only when asked;
    // real files then hold an empty chart group.
    bool accountingPart = false;
    std::optional<MdAccounting> accounting;  // written with the accounting part, which it implies
    std::optional<std::string> globalModule;
    std::optional<std::string> description;
    std::optional<std::string> configurationForm;  // GlobalData/GlobalData_Number1
    // Every description under "TypedText", as real files keep them; otherwise catalogs,
    // reports, charts and calculation journals keep theirs at the root.
    bool descriptionsInTypedText = false;

    bool typedTextStorage = true;  // false: no "TypedText" storage at all
    bool metadataStorage = true;   // false: no "Metadata" storage at all
    MetadataPrefix prefix = MetadataPrefix::Short;
    // Pads the configuration's comment until the text's length has a zero low byte, so that a
    // short prefix reads 0xFF 0x00 0xNN.
    bool zeroLowLengthByte = false;
    // Replace the generated metadata: the text (prefix still added), or the whole stream.
    std::optional<std::string> metadataText;
    std::optional<std::string> metadataStream;
    // The streams real files hold beside the texts; off for the smallest fixtures.
    bool containerStreams = true;
    // Elements beyond the model (paths as in MdFileStreams), e.g. a text in an unexpected place.
    std::vector<std::pair<std::string, std::string>> extraStreams;
    std::vector<std::string> extraStorages;
};

// The metadata text (Windows-1251) and the whole metadata stream.
std::string MetadataTextOf(const MdConfig& config);
std::string MetadataStreamOf(const MdConfig& config);

// Every stream of the file: path (names joined by '/', as written) and bytes.
std::vector<std::pair<std::string, std::string>> MdFileStreams(const MdConfig& config);
// The bytes of the stream at the path (compared without case); none when there is no such stream.
std::optional<std::string> MdFileStream(const MdConfig& config, const std::string& path);

enum class FileWriter {
    Platform,  // element by element through the platform's structured storage
    Image,     // laid out in one pass and written as bytes: for files of thousands of objects
};

// Writes the file; false on any failure.
bool WriteMdFile(const MdConfig& config, const std::string& fileName, FileWriter writer = FileWriter::Platform);

// A text as the file stores it: Windows-1251, raw deflate.
std::string StoredText(const std::string& utf8);

// The layout text every workbook holds unless told otherwise (Windows-1251), and a layout's
// stream: the text behind the shortest length prefix (one byte for a length under 255).
std::string LayoutText();
std::string LayoutStream(const std::string& ansiText);

// An external report or processing: a compound file of the same family with the module, its
// layout, a small metadata text, a print table and pictures at its root.
struct ErtConfig {
    std::string module;                      // UTF-8
    std::optional<std::string> layout;       // UTF-8; none: the builder's own (LayoutText)
    std::optional<std::string> layoutStream; // the whole "Dialog Stream" (e.g. a damaged prefix)
    bool hasLayout = true;                   // false: no "Dialog Stream"
    bool hasModule = true;                   // false: no "MD Programm text"
    bool printTable = true;                  // "Page.1"
    int pictures = 2;                        // streams of the "Picture" storage (0: no storage)
};
std::vector<std::pair<std::string, std::string>> ErtFileStreams(const ErtConfig& config);
bool WriteErtFile(const ErtConfig& config, const std::string& fileName);

}  // namespace host
