/*
 * Plans a synthetic configuration, generates its texts and keeps the finished file in a cache
 * folder. MakePlan draws names, sizes and optional parts from one seeded generator through
 * PlanMaker, and each text is then built by ModuleText from a seed of its own. That lets a plan
 * made without texts match the file made with them. EnsureFile returns a cached file if there is
 * one; otherwise it plans with texts, writes the streams under a temporary name, has ReadsBack
 * compare them through structured storage and only then renames the file.
 */
#include "bench/SyntheticFiles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include <windows.h>
#include <objbase.h>

#include "bench/PlatformReads.h"
#include "common/ComPtr.h"
#include "host/Files.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "mdbuilder/ElementNames.h"

namespace bench {

namespace {

// Bump when the files made for the same parameters change.
constexpr int kGeneratorVersion = 2;  // 2: every workbook holds a layout, the root a metadata text

// A small deterministic generator: the same parameters give the same file on every machine.
class Random {
public:
    // The added constant gives seed 0 a nonzero state. The shifts and xors in Next turn a zero
    // state into zero again, so the sequence would stay at 0.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // An empty range gives 0 without drawing a number, and the modulo by zero is avoided.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    // Log-uniform in [low, high).
    uint32_t Between(uint32_t low, uint32_t high) {
        // The fraction is spread evenly over the exponent, so small sizes come up more often than
        // large ones: for 1000 to 4000 a fraction of 0.5 gives 1000 * 4^0.5 = 2000, not 2500. The
        // low bound must be above zero, as it is divided by.
        double f = static_cast<double>(Below(1u << 20)) / (1u << 20);
        double v = low * std::pow(static_cast<double>(high) / low, f);
        return static_cast<uint32_t>(v);
    }

private:
    uint32_t state_;
};

// Words and statements are picked by position, so adding, removing or reordering entries here or
// in the next table changes the files made for the same parameters, and kGeneratorVersion has to
// go up.
const char* const kWords[] = {
    "Сумма", "Количество", "Цена", "Контрагент", "Номенклатура", "Склад", "Документ", "Товар", "Остаток",
    "Период", "Фирма", "Валюта", "Курс", "Договор", "Счет", "Строка", "Таблица", "Запрос", "Итог", "Дата",
    "Ставка", "НДС", "Скидка", "Сотрудник", "Подразделение", "Основание", "Вид", "Тип", "Группа", "Партия",
};
const char* const kStatements[] = {
    "Если %a > 0 Тогда", "Иначе", "КонецЕсли;", "Для Сч = 1 По %a.КоличествоСтрок() Цикл", "КонецЦикла;",
    "%a = %b * %c;", "%a = %b + %c - 1;", "Сообщить(\"Не заполнен реквизит %a\");", "%a.ВыбратьСтроки();",
    "Пока %a.ПолучитьСтроку() = 1 Цикл", "%a = СоздатьОбъект(\"Справочник.%b\");", "Возврат %a;",
    "%a.НоваяСтрока();", "%a.Записать();", "// %a: пересчет по %b", "Если ПустоеЗначение(%a) = 1 Тогда",
    "%a = Окр(%b * %c / 100, 2);", "Предупреждение(\"%a не найден\");", "%a = Формат(%b, \"Ч15.2\");",
};

// UTF-8 characters of a piece: every byte that does not continue a character.
size_t Chars(const std::string& s) {
    // In Windows-1251 a character takes one byte, so this count is the stored size of the text:
    // "Сумма" is 10 bytes in UTF-8 and counts as 5.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Identifier(Random& r) {
    std::string id = kWords[r.Below(static_cast<uint32_t>(std::size(kWords)))];
    if (r.Chance(60)) id += kWords[r.Below(static_cast<uint32_t>(std::size(kWords)))];
    if (r.Chance(30)) id += std::to_string(r.Below(20));
    return id;
}

std::string Statement(Random& r) {
    std::string s = kStatements[r.Below(static_cast<uint32_t>(std::size(kStatements)))];
    // Only the first occurrence of each placeholder is replaced, so a statement in the table may
    // use each of them once at most. A placeholder that is absent draws nothing from the
    // generator.
    for (const char* hole : {"%a", "%b", "%c"}) {
        size_t at = s.find(hole);
        if (at != std::string::npos) s.replace(at, 2, Identifier(r));
    }
    return s;
}

// A text's size: most modules a few kilobytes, some tens, a few hundreds, rarely up to 1 MB.
uint32_t ModuleSize(Random& r) {
    // The thresholds are cumulative over 0 to 99, which gives 55, 33, 11 and 1 percent for the
    // four ranges.
    uint32_t pick = r.Below(100);
    if (pick < 55) return r.Between(1000, 4000);
    if (pick < 88) return r.Between(4000, 16000);
    if (pick < 99) return r.Between(16000, 64000);
    return r.Between(64000, 1u << 20);
}

uint32_t DescriptionSize(Random& r) { return r.Between(100, 2000); }

struct Counts {
    int catalogs, documents, journals, reports, processings, accountCharts, calcJournals, calcKinds;
};

// Shares of the categories as in large real configurations.
Counts Split(int objects) {
    Counts c{};
    c.catalogs = objects * 36 / 100;
    c.documents = objects * 28 / 100;
    c.journals = objects * 5 / 100;
    c.reports = objects * 12 / 100;
    c.calcJournals = std::max(1, objects * 2 / 100);
    c.calcKinds = objects * 4 / 100;
    c.accountCharts = std::max(1, objects / 100);
    // Processings take what the rounded shares leave, so the counts add up to the number asked
    // for. For 500 objects the others are 180, 140, 25, 60, 10, 20 and 5, together 440, and 60
    // remain.
    c.processings = objects - c.catalogs - c.documents - c.journals - c.reports - c.calcJournals - c.calcKinds -
                    c.accountCharts;
    return c;
}

// Makes the parts of a plan and keeps the running totals of texts in it. The fixed seed and the
// single id counter, shared by objects and forms, give equal parameters equal ids, which is how an
// id from a plan finds its folder in the cached file.
class PlanMaker {
public:
    PlanMaker(FilePlan& plan, bool withTexts) : plan_(plan), texts_(withTexts), random_(12345) {}

    host::MdObject Object(const char* kind, int index) {
        host::MdObject o;
        o.id = nextId_++;
        o.names[0] = std::string(kind) + Identifier(random_) + std::to_string(index);
        o.names[1] = random_.Chance(50) ? "Комментарий к объекту " + std::to_string(index) : "";
        o.names[2] = Identifier(random_) + " " + std::to_string(index);
        return o;
    }
    std::optional<std::string> Text(uint32_t bytes) {
        ++plan_.texts;
        plan_.textBytes += bytes;
        // The seed is drawn even when no text is wanted. Leaving it out would shift each later
        // draw, and a plan without texts would no longer describe the file. The empty string
        // returned in that case still marks the text as present, unlike the nullopt of
        // Description.
        uint32_t seed = random_.Next();
        if (!texts_) return std::string();
        return ModuleText(bytes, seed);
    }
    std::optional<std::string> Module() { return Text(ModuleSize(random_)); }
    std::optional<std::string> Description(uint32_t percent) {
        if (!random_.Chance(percent)) return std::nullopt;
        return Text(DescriptionSize(random_));
    }
    std::vector<host::MdForm> Forms(uint32_t low, uint32_t high) {
        std::vector<host::MdForm> forms;
        // Both bounds are included: 0 and 3 give none to three forms, 3 and 3 exactly three.
        uint32_t n = low + random_.Below(high - low + 1);
        for (uint32_t i = 0; i < n; ++i)
            forms.push_back({nextId_++, "ФормаСписка" + std::to_string(i + 1), Module()});
        return forms;
    }
    Random& random() { return random_; }

private:
    FilePlan& plan_;
    bool texts_;
    Random random_;
    uint32_t nextId_ = 20;
};

}  // namespace

// Holds everything the content depends on, so a change of any parameter or of the generator leads
// to another file: the defaults give "o500-t1048576-e10485760-g2".
std::string FileParams::Key() const {
    return "o" + std::to_string(objects) + "-t" + std::to_string(timedTextBytes) + "-e" +
           std::to_string(editTextBytes) + "-g" + std::to_string(kGeneratorVersion);
}

std::string ModuleText(uint32_t bytes, uint32_t seed) {
    Random r(seed);
    std::string text;
    // Cyrillic letters take two bytes in UTF-8, so twice the stored size is room enough for nearly
    // all of the text without growing the buffer.
    text.reserve(bytes * 2);
    size_t chars = 0;
    int depth = 0;
    auto line = [&](const std::string& s) {
        std::string l(static_cast<size_t>(depth), '\t');
        l += s;
        l += "\r\n";
        chars += Chars(l);
        text += l;
    };
    while (chars < bytes) {
        line("Процедура " + Identifier(r) + "(" + Identifier(r) + ")");
        ++depth;
        line("Перем " + Identifier(r) + ", " + Identifier(r) + ";");
        uint32_t body = 4 + r.Below(40);
        // The body stops as soon as the size is reached, but the closing lines are still added, so
        // the text can run past the size and is trimmed below.
        for (uint32_t i = 0; i < body && chars < bytes; ++i) line(Statement(r));
        --depth;
        line("КонецПроцедуры");
        line("");
    }
    // Cut back to the size asked for, on a character's boundary.
    while (chars > bytes && !text.empty()) {
        // Steps back over continuation bytes to the one that starts the last character, so a
        // two-byte letter goes as a whole and counts as one.
        size_t cut = text.size() - 1;
        while (cut > 0 && (text[cut] & 0xC0) == 0x80) --cut;
        text.resize(cut);
        --chars;
    }
    return text;
}

// The order of the calls is part of the result: all of them draw from one generator and one id
// counter, so moving or adding a call changes what follows it. Such a change needs a new
// kGeneratorVersion, or cached files would stop matching their plans.
FilePlan MakePlan(const FileParams& params, bool withTexts) {
    FilePlan plan;
    PlanMaker make(plan, withTexts);
    Random& r = make.random();
    host::MdConfig& c = plan.config;
    c.taskName = "Торговля и склад (синтетическая)";
    const Counts n = Split(params.objects);

    c.globalModule = make.Text(60000);
    c.description = make.Text(2000);
    for (int i = 0; i < n.catalogs; ++i) {
        host::MdObject o = make.Object("Спр", i);
        o.workbook = make.Module();
        // The first catalog gets every optional part without leaving it to chance, as it is the
        // one whose listing is measured. The draw is skipped for it, in both modes alike.
        if (i == 0 || r.Chance(50)) o.groupForm = make.Module();
        o.description = i == 0 ? make.Text(DescriptionSize(r)) : make.Description(70);
        o.forms = i == 0 ? make.Forms(3, 3) : make.Forms(0, 3);
        if (i == 0) plan.listedCatalog = o.id;
        c.catalogs.push_back(std::move(o));
    }
    for (int i = 0; i < n.documents; ++i) {
        host::MdObject o = make.Object("Док", i);
        o.workbook = make.Module();
        // The first two documents carry the texts of prescribed size, and their ids go into the
        // plan before the objects are moved into the list. About one in ten of the other documents
        // has no module.
        if (i == 0) {
            o.module = make.Text(params.timedTextBytes);
            plan.timedDocument = o.id;
        } else if (i == 1) {
            o.module = make.Text(params.editTextBytes);
            plan.editDocument = o.id;
        } else if (r.Chance(90)) {
            o.module = make.Module();
        }
        o.description = make.Description(70);
        c.documents.push_back(std::move(o));
    }
    for (int i = 0; i < n.journals; ++i) {
        host::MdObject o = make.Object("Жур", i);
        o.forms = make.Forms(1, 2);
        o.description = make.Description(50);
        c.journals.push_back(std::move(o));
    }
    for (int i = 0; i < n.reports; ++i) {
        host::MdObject o = make.Object("Отч", i);
        o.workbook = make.Module();
        o.description = make.Description(50);
        c.reports.push_back(std::move(o));
    }
    for (int i = 0; i < n.processings; ++i) {
        host::MdObject o = make.Object("Обр", i);
        o.workbook = make.Module();
        o.description = make.Description(50);
        c.processings.push_back(std::move(o));
    }
    for (int i = 0; i < n.accountCharts; ++i) {
        host::MdObject o = make.Object("План", i);
        o.workbook = make.Module();
        o.description = make.Description(50);
        o.forms = make.Forms(1, 2);
        c.accountCharts.push_back(std::move(o));
    }
    for (int i = 0; i < n.calcJournals; ++i) {
        host::MdObject o = make.Object("ЖР", i);
        o.forms = make.Forms(1, 1);
        o.description = make.Description(50);
        c.calcJournals.push_back(std::move(o));
    }
    for (int i = 0; i < n.calcKinds; ++i) {
        host::MdObject o = make.Object("Расч", i);
        o.module = make.Module();
        o.description = make.Description(50);
        c.calcKinds.push_back(std::move(o));
    }
    const std::pair<int, size_t> sizes[] = {
        {2, c.catalogs.size()},    {3, c.documents.size()},     {4, c.journals.size()},
        {5, c.reports.size()},     {6, c.processings.size()},   {7, c.accountCharts.size()},
        {8, c.calcJournals.size()}, {9, c.calcKinds.size()},
    };
    for (const auto& [code, count] : sizes) {
        // The comparison is strict, so of two equally large categories the one with the lower code
        // stays. With 500 objects it is code 2, with 180 catalogs.
        if (count > plan.largestCategoryCount) {
            plan.largestCategoryCount = count;
            plan.largestCategoryCode = code;
        }
    }
    return plan;
}

namespace {

// Element names are UTF-8 here.
std::wstring Wide(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

// Reads every stream back through the platform, each storage opened once on the way.
bool ReadsBack(const std::string& file, const std::vector<std::pair<std::string, std::string>>& streams,
               std::string& error) {
    std::wstring name = WidePath(file);
    ComPtr<IStorage> root;
    // Structured storage wants child elements opened for exclusive sharing, and one opened that
    // way cannot be opened a second time while it is held. That is why the walk below keeps the
    // current chain of storages open and reuses it.
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Receive());
    if (hr != S_OK) {
        error = "the platform does not open the file it was given";
        return false;
    }
    std::vector<std::pair<std::vector<std::string>, const std::string*>> sorted;
    for (const auto& [path, bytes] : streams) sorted.emplace_back(host::ElementNames(path), &bytes);
    // Sorting by path brings the streams of one storage together, so no storage has to be opened
    // again after it was closed. The entries point at the caller's bytes instead of copying them.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> openNames;
    std::vector<ComPtr<IStorage>> open;  // open[i] holds openNames[0..i]
    std::string content;
    for (const auto& [parts, bytes] : sorted) {
        // Counts the open storages that the next path shares; its last part is the stream and is
        // left out. Going from A/B/x to A/C/y keeps A, closes B and opens C.
        size_t keep = 0;
        while (keep < open.size() && keep + 1 < parts.size() && openNames[keep] == parts[keep]) ++keep;
        // Closes from the deepest storage up, with the names removed in step so that both lists
        // keep describing the same chain.
        while (open.size() > keep) {
            open.pop_back();
            openNames.pop_back();
        }
        while (open.size() + 1 < parts.size()) {
            IStorage* parent = open.empty() ? root.Get() : open.back().Get();
            ComPtr<IStorage> child;
            if (parent->OpenStorage(Wide(parts[open.size()]).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, child.Receive()) != S_OK) {
                error = "storage " + parts[open.size()] + " does not open";
                return false;
            }
            openNames.push_back(parts[open.size()]);
            open.push_back(child);
        }
        IStorage* parent = open.empty() ? root.Get() : open.back().Get();
        ComPtr<IStream> stream;
        if (parent->OpenStream(Wide(parts.back()).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                               stream.Receive()) != S_OK) {
            error = "stream " + parts.back() + " does not open";
            return false;
        }
        if (!ReadWholeStream(stream.Get(), content) || content != *bytes) {
            error = "stream " + parts.back() + " reads back different bytes";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string EnsureFile(const std::string& cacheDir, const FileParams& params, std::string& error) {
    // The result is not checked, since the call also fails when the folder already exists. A
    // folder that could not be made shows up when the image is written.
    CreateDirectoryA(cacheDir.c_str(), nullptr);
    const std::string file = host::JoinPath(cacheDir, "synthetic-" + params.Key() + ".md");
    // A file found here is taken without another check: its name holds the parameters and the
    // generator version, and it gets that name only after the read back.
    if (host::FileExists(file)) return file;

    FilePlan plan = MakePlan(params, true);
    const auto streams = host::MdFileStreams(plan.config);
    plan.config = host::MdConfig();  // the texts are in the streams now
    host::CompoundFileWriter writer;
    for (const auto& [path, bytes] : streams) writer.Stream(path, bytes);
    // Built under another name in the same folder, so a run that is interrupted never leaves a
    // partial file where the cache lookup would find it.
    const std::string building = file + ".building";
    if (!writer.WriteImage(building)) {
        error = "cannot write " + building;
        return "";
    }
    if (!ReadsBack(building, streams, error)) {
        error = building + ": " + error;
        return "";
    }
    if (!MoveFileExA(building.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = "cannot rename " + building;
        return "";
    }
    return file;
}

}  // namespace bench
