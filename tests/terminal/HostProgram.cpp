#include "tests/terminal/HostProgram.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <windows.h>
#include <psapi.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "host/Text.h"
#include "mdbuilder/CompoundFileWriter.h"
#include "terminal/Streams.h"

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

std::wstring WideFromOem(const std::string& oem) {
    if (oem.empty()) return {};
    int n = MultiByteToWideChar(CP_OEMCP, 0, oem.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, oem.c_str(), -1, &w[0], n);
    w.resize(w.size() - 1);
    return w;
}

HANDLE Inheritable(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::vector<std::string> Outcome::ErrLines() const { return host::SplitLines(err); }
std::vector<std::string> Outcome::OutLines() const { return host::SplitLines(out); }
bool Outcome::HasOutLine(const std::string& line) const {
    auto lines = OutLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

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

struct StartedHost::State {
    testing_support::ScratchFolder io;
    std::string out, err;
    std::optional<ProcessHandles> process;  // while the program has not been waited for
    DWORD id = 0;
    Outcome run;
};

StartedHost::StartedHost(const std::vector<std::string>& args, const RunOptions& options) : state_(new State) {
    State& st = *state_;
    std::string in = st.io.File("in");
    st.out = st.io.File("out");
    st.err = st.io.File("err");
    if (!host::WriteWholeFile(in, options.input)) return;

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

    const FileHandle hIn(Inheritable(in, false)), hOut(Inheritable(st.out, true)), hErr(Inheritable(st.err, true));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hIn.Get();
    si.hStdOutput = hOut.Get();
    si.hStdError = hErr.Get();
    PROCESS_INFORMATION pi{};
    std::wstring folder = WideFromOem(options.folder);
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  folder.empty() ? nullptr : folder.c_str(), &si, &pi);
    for (const auto& [n, v] : saved) SetEnvironmentVariableW(n.c_str(), v.first ? v.second.c_str() : nullptr);
    if (started) {
        st.id = pi.dwProcessId;
        st.process.emplace(pi);
    }
}

unsigned long StartedHost::ProcessId() const { return state_->id; }

Outcome StartedHost::Wait() {
    State& st = *state_;
    if (st.process) {
        // Asked while it runs: once it has ended there is no process left to ask under Wine.
        for (int waited = 0; waited < 120000 && WaitForSingleObject(st.process->Process(), 20) == WAIT_TIMEOUT;
             waited += 20) {
            PROCESS_MEMORY_COUNTERS m{};
            m.cb = sizeof m;
            if (GetProcessMemoryInfo(st.process->Process(), &m, sizeof m) && m.PeakWorkingSetSize > st.run.peak)
                st.run.peak = m.PeakWorkingSetSize;
        }
        DWORD code = 0;
        GetExitCodeProcess(st.process->Process(), &code);
        st.run.status = static_cast<int>(code);
        st.process.reset();
        host::ReadWholeFile(st.out, st.run.out);
        host::ReadWholeFile(st.err, st.run.err);
    }
    return st.run;
}

StartedHost::~StartedHost() {
    if (state_->process) {
        TerminateProcess(state_->process->Process(), 1);
        WaitForSingleObject(state_->process->Process(), 10000);
    }
}

Outcome RunHost(const std::vector<std::string>& args, const RunOptions& options) {
    return StartedHost(args, options).Wait();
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

namespace {

std::vector<std::wstring> Parts(const std::string& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(Wide(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return parts;
}

constexpr DWORD kExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

void WalkSizes(host::Panel& panel, const std::string& prefix, std::map<std::string, std::pair<uint32_t, uint32_t>>& out) {
    std::vector<host::Item> items = panel.Items();
    for (const auto& item : items) {
        std::string path = prefix + Utf8(item.name);
        if (!item.IsFolder()) {
            out[path] = {item.raw.nFileSizeLow, item.raw.PackSize};
            continue;
        }
        ASSERT_EQ(panel.Enter(item.name), 1) << path;
        ASSERT_NE(panel.List(), 0) << path;
        WalkSizes(panel, path + "/", out);
        panel.SetDirectory("..", 0);
        ASSERT_NE(panel.List(), 0) << path << "/..";
    }
}

}  // namespace

void ReplaceStream(const std::string& oemFile, const std::string& streamPath, const std::string& bytes) {
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(WideFromOem(oemFile).c_str(), nullptr, kExclusive, nullptr, 0, root.Receive()), S_OK);
    std::vector<std::wstring> parts = Parts(streamPath);
    std::vector<ComPtr<IStorage>> chain = {root};
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        ComPtr<IStorage> child;
        ASSERT_EQ(chain.back()->OpenStorage(parts[i].c_str(), nullptr, kExclusive, nullptr, 0, child.Receive()), S_OK)
            << streamPath;
        chain.push_back(child);
    }
    ComPtr<IStream> stream;
    ASSERT_EQ(chain.back()->OpenStream(parts.back().c_str(), nullptr, kExclusive, 0, stream.Receive()), S_OK)
        << streamPath;
    ULARGE_INTEGER size{};
    size.QuadPart = bytes.size();
    ASSERT_EQ(stream->SetSize(size), S_OK);
    LARGE_INTEGER zero{};
    ASSERT_EQ(stream->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG put = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &put), S_OK);
    ASSERT_EQ(put, bytes.size());
    stream.Reset();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) EXPECT_EQ((*it)->Commit(STGC_DEFAULT), S_OK);
}

ComPtr<IStorage> HoldOpen(const std::string& oemFile) {
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(WideFromOem(oemFile).c_str(), nullptr, kExclusive, nullptr, 0, root.Receive()), S_OK);
    return root;
}

std::map<std::string, std::pair<uint32_t, uint32_t>> PluginSizes(const std::string& oemFile, const std::string& rootKey) {
    std::map<std::string, std::pair<uint32_t, uint32_t>> sizes;
    host::PluginHost::Options o;
    o.pluginDir = testing_support::DistDir();
    o.rootKey = rootKey;
    host::PluginHost plugin(o);
    EXPECT_TRUE(plugin.Loaded()) << plugin.Error();
    auto panel = plugin.OpenFile(oemFile);
    EXPECT_TRUE(panel) << oemFile;
    if (!panel) return sizes;
    EXPECT_NE(panel->List(), 0);
    WalkSizes(*panel, "", sizes);
    panel.reset();
    plugin.Exit();
    return sizes;
}

std::string DirLine(const std::string& name, int depth) {
    return "     <DIR>             " + std::string(static_cast<size_t>(depth) * 2, ' ') + name;
}

std::string TextLine(uint32_t size, uint32_t stored, const std::string& name, int depth) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10u %10u  ", size, stored);
    return buf + std::string(static_cast<size_t>(depth) * 2, ' ') + name;
}

std::string Shape(const std::string& line) {
    if (line.size() < 23) return "? " + line;
    return (line.compare(0, 10, "     <DIR>") == 0 ? "D " : "T ") + line.substr(23);
}

std::vector<std::string> Shapes(const Outcome& run) {
    std::vector<std::string> shapes;
    for (const auto& l : run.OutLines()) shapes.push_back(Shape(l));
    return shapes;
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
    // Texts the program keeps after a failed store go with the test's scratch folder.
    SetEnvironmentVariableW(L"ZINDLE_KEPT_DIR", WideFromOem(scratch_.File("kept")).c_str());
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
