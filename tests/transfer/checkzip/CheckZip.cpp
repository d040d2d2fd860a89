#include "tests/transfer/checkzip/CheckZip.h"

#include <cstdio>
#include <cstring>
#include <malloc.h>

#include "common/Win32Handles.h"
#include "ziplibs/ZipParams.h"

namespace {

CheckZipState g_state = [] {
    CheckZipState s{};
    s.zipPayloadSize = -1;
    return s;
}();

void WritePayload(const char* name) {
    if (g_state.zipPayloadSize < 0 || !name) return;
    const FileHandle h(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return;
    DWORD written = 0;
    WriteFile(h.Get(), g_state.zipPayload, static_cast<DWORD>(g_state.zipPayloadSize), &written, nullptr);
}

void Problem(const char* fmt, unsigned long a = 0, unsigned long b = 0) {
    char line[200];
    std::snprintf(line, sizeof line, fmt, a, b);
    size_t have = std::strlen(g_state.problems);
    if (have + std::strlen(line) + 2 < sizeof g_state.problems) {
        std::strcat(g_state.problems, line);
        std::strcat(g_state.problems, "\n");
    }
}

void Expect(const char* what, uint32_t got, uint32_t want) {
    if (got != want) {
        char fmt[120];
        std::snprintf(fmt, sizeof fmt, "%s: %%lu, expected %%lu", what);
        Problem(fmt, got, want);
    }
}

void ExpectZeros(const char* what, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i]) {
            char fmt[120];
            std::snprintf(fmt, sizeof fmt, "%s: byte %%lu is %%lu", what);
            Problem(fmt, static_cast<unsigned long>(i), b[i]);
            return;
        }
    }
}

// The zip name: a NUL-terminated copy in a buffer of exactly its length plus one byte.
void CheckName(const char* name) {
    if (!name) {
        Problem("zip name: null");
        return;
    }
    size_t n = std::strlen(name);
    std::snprintf(g_state.zipName, sizeof g_state.zipName, "%s", name);
    Expect("zip name buffer size", static_cast<uint32_t>(_msize(const_cast<char*>(name))), static_cast<uint32_t>(n + 1));
}

// A file spec: a 261-byte buffer, zero-filled after its NUL-terminated name.
void CheckSpec(int i, const char* spec) {
    if (!spec) {
        Problem("file spec %lu: null", static_cast<unsigned long>(i));
        return;
    }
    Expect("file spec buffer size", static_cast<uint32_t>(_msize(const_cast<char*>(spec))), kFileSpecBytes);
    const void* nul = std::memchr(spec, 0, kFileSpecBytes);
    if (!nul) {
        Problem("file spec %lu: no NUL", static_cast<unsigned long>(i));
        return;
    }
    size_t n = static_cast<const char*>(nul) - spec;
    ExpectZeros("file spec tail", spec + n, kFileSpecBytes - n);
    if (i < 4) std::snprintf(g_state.specs[i], sizeof g_state.specs[i], "%s", spec);
}

void CheckCallback(ArchiveCallbackProc callback) {
    if (!callback) {
        Problem("callback: null");
        return;
    }
    unsigned char record[64] = {};
    Expect("callback result", callback(record), 0);
}

void Begin() {
    g_state.problems[0] = '\0';
    g_state.zipName[0] = '\0';
    std::memset(g_state.specs, 0, sizeof g_state.specs);
    DWORD n = GetCurrentDirectoryA(sizeof g_state.currentDir, g_state.currentDir);
    if (n == 0 || n >= sizeof g_state.currentDir) g_state.currentDir[0] = '\0';
}

// A copy of the archive as the plugin handed it over: the plugin removes it afterwards.
void KeepArchive(const char* name) {
    g_state.archiveSize = -1;
    if (!name) return;
    const FileHandle f(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f.Valid()) return;
    DWORD got = 0;
    if (ReadFile(f.Get(), g_state.archive, sizeof g_state.archive, &got, nullptr))
        g_state.archiveSize = static_cast<int>(got);
}

}  // namespace

extern "C" {

CheckZipState* WINAPI CheckZipGetState() { return &g_state; }

uint32_t WINAPI GetZipDllVersion() {
    ++g_state.versionCalls;
    return kCheckZipVersion;
}

uint32_t WINAPI GetUnzDllVersion() {
    ++g_state.versionCalls;
    return kCheckUnzipVersion;
}

int WINAPI ZipDllExec(ZipParams* p) {
    ++g_state.zipCalls;
    Begin();
    if (!p) {
        Problem("record: null");
        return g_state.zipResult;
    }
    Expect("offset 0", p->Field0, 0);
    Expect("offset 4", p->Field4, 0);
    Expect("version", p->Version, kCheckZipVersion);
    CheckCallback(p->Callback);
    ExpectZeros("offsets 16..59", p->Zeros16, sizeof p->Zeros16);
    Expect("offset 60", p->Field60, 8);
    ExpectZeros("offsets 64..79", p->Zeros64, sizeof p->Zeros64);
    Expect("offset 80", p->Field80, 1);
    ExpectZeros("offsets 84..111", p->Zeros84, sizeof p->Zeros84);
    ExpectZeros("offsets 112..119", p->Bytes112, sizeof p->Bytes112);
    Expect("offset 128", p->Field128, 7);
    CheckName(p->ZipName);
    g_state.specCount = p->FileSpecCount;
    if (p->FileSpecCount < 0 || p->FileSpecCount > kMaxFileSpecs) {
        Problem("count: %lu", static_cast<unsigned long>(p->FileSpecCount));
    } else {
        for (int i = 0; i < p->FileSpecCount; ++i) CheckSpec(i, p->FileSpecs[i]);
        // The slots past the count are not set: ours leaves them null.
        ExpectZeros("unused file spec slots", p->FileSpecs + p->FileSpecCount,
                    sizeof(char*) * static_cast<size_t>(kMaxFileSpecs - p->FileSpecCount));
    }
    WritePayload(p->ZipName);
    return g_state.zipResult;
}

int WINAPI UnzDllExec(UnzipParams* p) {
    ++g_state.unzipCalls;
    Begin();
    if (!p) {
        Problem("record: null");
        return g_state.unzipResult;
    }
    Expect("offset 0", p->Field0, 0);
    Expect("offset 4", p->Field4, 0);
    Expect("version", p->Version, kCheckUnzipVersion);
    CheckCallback(p->Callback);
    ExpectZeros("offsets 16..35", p->Zeros16, sizeof p->Zeros16);
    Expect("offset 36", p->Field36, 1);
    ExpectZeros("offsets 40..55", p->Zeros40, sizeof p->Zeros40);
    Expect("offset 56", p->Field56, 1);
    Expect("offset 60", p->Field60, 1);
    Expect("count", static_cast<uint32_t>(p->FileSpecCount), 1);
    Expect("offset 72", p->Field72, 7);
    CheckName(p->ZipName);
    g_state.specCount = p->FileSpecCount;
    CheckSpec(0, p->FileSpecs[0]);
    if (p->FileSpecs[0] && std::strcmp(p->FileSpecs[0], "*.*") != 0) Problem("file spec 0 is not *.*");
    ExpectZeros("unused file spec slots", p->FileSpecs + 1, sizeof(char*) * (kMaxFileSpecs - 1));
    KeepArchive(p->ZipName);
    return g_state.unzipResult;
}

}  // extern "C"
