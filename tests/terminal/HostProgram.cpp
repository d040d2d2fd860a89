#include "tests/terminal/HostProgram.h"

#include <windows.h>

#include "mdbuilder/CompoundFileWriter.h"
#include "host/HostFiles.h"
#include "host/HostText.h"
#include "terminal/ZindleHostStreams.h"

namespace host_program {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

// Quotes one argument the way CommandLineToArgvW splits it back.
std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::vector<std::string> Outcome::ErrLines() const { return host::SplitLines(err); }
std::vector<std::string> Outcome::OutLines() const { return host::SplitLines(out); }

std::string HostExe() { return ZINDLE_HOST_EXE; }
std::string TestEditorExe() { return ZINDLE_TEST_EDITOR; }
std::string SampleSourceDir() { return ZINDLE_SAMPLE_DIR; }

std::string Utf8(const std::string& oem) { return host::ToUtf8(oem, CP_OEMCP); }
std::string Oem(const std::string& utf8) { return host::FromUtf8(utf8, CP_OEMCP); }
std::string Cp1251(const std::string& utf8) { return host::FromUtf8(utf8, 1251); }

std::string CrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

Outcome RunHost(const std::vector<std::string>& args, const RunOptions& options) {
    Outcome run;
    testing_support::ScratchFolder io;
    std::string in = io.File("in"), out = io.File("out"), err = io.File("err");
    if (!host::WriteWholeFile(in, options.input)) return run;

    std::wstring line = Quote(Wide(Utf8(HostExe())));
    for (const auto& a : args) line += L" " + Quote(Wide(a));

    // The child takes the environment of the moment; the old values are put back after.
    std::map<std::wstring, std::pair<bool, std::wstring>> saved;
    for (const auto& [name, value] : options.env) {
        std::wstring n = Wide(name);
        wchar_t buf[32768];
        DWORD got = GetEnvironmentVariableW(n.c_str(), buf, 32768);
        saved[n] = {got > 0, std::wstring(buf, got > 0 ? got : 0)};
        SetEnvironmentVariableW(n.c_str(), value.empty() ? nullptr : Wide(value).c_str());
    }

    HANDLE hIn = Inheritable(in, false), hOut = Inheritable(out, true), hErr = Inheritable(err, true);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hIn;
    si.hStdOutput = hOut;
    si.hStdError = hErr;
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    for (const auto& [n, v] : saved) SetEnvironmentVariableW(n.c_str(), v.first ? v.second.c_str() : nullptr);
    if (started) {
        WaitForSingleObject(pi.hProcess, 120000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(hIn);
    CloseHandle(hOut);
    CloseHandle(hErr);
    host::ReadWholeFile(out, run.out);
    host::ReadWholeFile(err, run.err);
    return run;
}

std::map<std::string, std::string> Streams(const std::string& oemFile) {
    std::map<std::string, std::string> streams;
    std::string why;
    EXPECT_TRUE(zhost::ReadAllStreams(oemFile, streams, why)) << why;
    return streams;
}

std::string InflatedText(const std::string& oemFile, const std::string& streamPath) {
    auto streams = Streams(oemFile);
    auto it = streams.find(streamPath);
    if (it == streams.end()) {
        ADD_FAILURE() << "no stream " << streamPath;
        return {};
    }
    std::string text;
    EXPECT_TRUE(host::RawInflate(it->second, text)) << streamPath;
    return text;
}

host::MdConfig SmallConfig() {
    host::MdConfig c;
    c.taskName = "Проверка";
    c.globalModule = "Перем глПеременная Экспорт;\r\n";
    c.description = "Описание проверочной конфигурации.\r\n";
    host::MdObject catalog;
    catalog.id = 101;
    catalog.names[0] = "Товары";
    catalog.names[1] = "Товары и услуги";
    catalog.names[2] = "Номенклатура";
    catalog.workbook = "Процедура ПриОткрытии()\r\nКонецПроцедуры\r\n";
    catalog.forms.push_back({102, "ФормаСписка", std::string("// список\r\n")});
    c.catalogs.push_back(catalog);
    host::MdObject doc;
    doc.id = 201;
    doc.names[0] = "Счет";
    doc.names[1] = "Счет покупателю";
    doc.names[2] = "Счет на оплату";
    doc.workbook = "Процедура ВводНового()\r\n\tДатаДок = РабочаяДата();\r\nКонецПроцедуры\r\n";
    doc.module = "Процедура ОбработкаПроведения()\r\n\tСообщить(\"Проведен\");\r\nКонецПроцедуры\r\n";
    doc.description = "Счет на оплату покупателю.\r\n";
    c.documents.push_back(doc);
    host::MdObject report;
    report.id = 401;
    report.names[0] = "Остатки";
    report.workbook = "Процедура Сформировать()\r\nКонецПроцедуры\r\n";
    c.reports.push_back(report);
    return c;
}

void HostProgramTest::SetUp() {
    // Names are handed around in OEM, as in the program itself.
    SetFileApisToOEM();
    ASSERT_FALSE(scratch_.Path().empty());
    rootKey_ = testing_support::UniqueRootKey();
    testing_support::DeleteRegistryTree(rootKey_);
}

void HostProgramTest::TearDown() { testing_support::DeleteRegistryTree(rootKey_); }

Outcome HostProgramTest::Host(std::vector<std::string> args, const RunOptions& options) {
    args.insert(args.begin(), {"--root-key", rootKey_});
    return RunHost(args, options);
}

std::string HostProgramTest::Fixture(const host::MdConfig& config, const std::string& name) {
    std::string path = scratch_.File(Oem(name));
    EXPECT_TRUE(host::WriteMdFile(config, path));
    return path;
}

std::string HostProgramTest::FileBytes(const std::string& oemPath) {
    std::string bytes;
    EXPECT_TRUE(host::ReadWholeFile(oemPath, bytes)) << oemPath;
    return bytes;
}

}  // namespace host_program
