#include "terminal/Console.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "host/Text.h"
#include "terminal/Spool.h"

// Newer than the headers' target; a system that lacks it refuses the call, and the text is
// recoded a character at a time.
#ifndef WC_ERR_INVALID_CHARS
#define WC_ERR_INVALID_CHARS 0x80
#endif

namespace zhost {

namespace {

std::wstring Decode(const std::string& in, unsigned codePage, bool* ok) {
    *ok = true;
    if (in.empty()) return {};
    DWORD flags = MB_ERR_INVALID_CHARS;
    int n = MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
    if (n <= 0) {
        *ok = false;
        return {};
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()), &wide[0], n);
    return wide;
}

// One character (a surrogate pair counts as one) to a code page; false when it has no form.
bool EncodeOne(const wchar_t* c, int units, unsigned codePage, std::string& out) {
    char buf[16];
    if (codePage == kUtf8CodePage) {
        int n = WideCharToMultiByte(CP_UTF8, 0, c, units, buf, sizeof buf, nullptr, nullptr);
        if (n <= 0) return false;
        out.append(buf, static_cast<size_t>(n));
        return true;
    }
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, c, units, buf, sizeof buf, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    // Some code pages map a character to a near one even when told not to: insist on the way back.
    wchar_t back[4];
    int m = MultiByteToWideChar(codePage, 0, buf, n, back, 4);
    if (m != units || std::wstring(back, static_cast<size_t>(m)) != std::wstring(c, static_cast<size_t>(units)))
        return false;
    out.append(buf, static_cast<size_t>(n));
    return true;
}

// The whole text to the code page, when each of its characters has a form there and comes back
// as itself (as EncodeOne asks of each).
bool WholeEncoded(const std::wstring& wide, unsigned codePage, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    const int units = static_cast<int>(wide.size());
    if (codePage == kUtf8CodePage) {
        const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), units, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return false;
        out.resize(static_cast<size_t>(n));
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), units, &out[0], n, nullptr, nullptr) == n;
    }
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(n));
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, &out[0], n, nullptr, &usedDefault) != n ||
        usedDefault)
        return false;
    const int m = MultiByteToWideChar(codePage, 0, out.data(), n, nullptr, 0);
    if (m != units) return false;
    std::wstring back(static_cast<size_t>(m), L'\0');
    MultiByteToWideChar(codePage, 0, out.data(), n, &back[0], m);
    return back == wide;
}

std::string CodePageName(unsigned codePage) {
    if (codePage == kUtf8CodePage) return "UTF-8";
    return "code page " + std::to_string(codePage);
}

std::string Describe(const wchar_t* c, int units) {
    unsigned value = c[0];
    if (units == 2) value = 0x10000 + ((c[0] - 0xD800u) << 10) + (c[1] - 0xDC00u);
    char hex[16];
    wsprintfA(hex, "U+%04X", value);
    std::string shown;
    EncodeOne(c, units, kUtf8CodePage, shown);
    return std::string(hex) + " '" + shown + "'";
}

// Lossy, for what is only shown: a character the terminal lacks becomes '?'.
std::string ShowIn(const std::string& utf8, unsigned codePage) {
    std::string out;
    if (Recode(utf8, kUtf8CodePage, codePage, out)) return out;
    bool ok = true;
    std::wstring wide = Decode(utf8, kUtf8CodePage, &ok);
    if (!ok) return utf8;
    int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
    return out;
}

void WriteBytes(HANDLE h, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.data() + done, chunk, &put, nullptr) || put == 0) return;
        done += put;
    }
}

void WriteText(DWORD which, const std::string& utf8) {
    HANDLE h = GetStdHandle(which);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        std::wstring wide = WideFromUtf8(utf8);
        DWORD put = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &put, nullptr);
        return;
    }
    WriteBytes(h, ShowIn(utf8, TerminalCodePage()));
}

}  // namespace

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

unsigned TerminalCodePage() {
    if (RunningUnderWine()) return kUtf8CodePage;
    unsigned cp = GetConsoleOutputCP();
    return cp ? cp : GetOEMCP();
}

bool Recode(const std::string& in, unsigned from, unsigned to, std::string& out, std::string* reason) {
    out.clear();
    bool ok = true;
    std::wstring wide = Decode(in, from, &ok);
    if (!ok) {
        if (reason) *reason = "the text is not valid " + CodePageName(from);
        return false;
    }
    // The whole text in one call where every character has its form: a call per character cost
    // seconds over a configuration's texts. The loop below finds the one that has none.
    if (WholeEncoded(wide, to, out)) return true;
    out.clear();
    int line = 1;
    for (size_t i = 0; i < wide.size();) {
        int units = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
        if (!EncodeOne(&wide[i], units, to, out)) {
            if (reason)
                *reason = Describe(&wide[i], units) + " on line " + std::to_string(line) + " has no form in " +
                          CodePageName(to);
            out.clear();
            return false;
        }
        if (wide[i] == L'\n') ++line;
        i += static_cast<size_t>(units);
    }
    return true;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!argv) return args;
    for (int i = 1; i < n; ++i) args.push_back(Utf8FromWide(argv[i]));
    LocalFree(argv);
    return args;
}

namespace {

// Both streams kept back while held, in the order written: each piece a text (UTF-8) or bytes.
// The first megabyte in memory, the rest in a spool on the disk, so that an answer of every text
// of a configuration is not held in memory whole; what the spool cannot take stays in memory
// after it.
enum class Piece : uint8_t { OutText, OutBytes, ErrText };
constexpr size_t kHeldInMemory = 1u << 20;
struct HeldOutput {
    bool on = false;
    std::vector<std::pair<Piece, std::string>> before, after;  // before the spool, after it
    size_t bytes = 0;                                          // held in `before`
    Spool spool;
    uint64_t dropped = 0;  // standard output spooled before this mark is dropped
    bool spoolGaveUp = false;
};
HeldOutput g_Held;

void WriteNow(Piece kind, const std::string& what) {
    if (kind != Piece::OutBytes) {
        WriteText(kind == Piece::ErrText ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, what);
        return;
    }
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (h != INVALID_HANDLE_VALUE && h != nullptr) WriteBytes(h, what);
}

void Write(Piece kind, const std::string& what) {
    if (what.empty()) return;
    if (!g_Held.on) {
        WriteNow(kind, what);
        return;
    }
    HeldOutput& held = g_Held;
    if (held.spool.Empty() && held.after.empty() && held.bytes + what.size() <= kHeldInMemory) {
        held.before.emplace_back(kind, what);
        held.bytes += what.size();
        return;
    }
    if (held.after.empty() && !held.spoolGaveUp && held.spool.Append(static_cast<uint8_t>(kind), what)) return;
    held.spoolGaveUp = true;
    held.after.emplace_back(kind, what);
}

}  // namespace

void WriteOut(const std::string& utf8) { Write(Piece::OutText, utf8); }

void WriteErr(const std::string& utf8) { Write(Piece::ErrText, utf8); }

void WriteOutBytes(const std::string& bytes) { Write(Piece::OutBytes, bytes); }

void HoldOutput() { g_Held.on = true; }

void DropHeldOutput() {
    HeldOutput& held = g_Held;
    for (auto* pieces : {&held.before, &held.after})
        pieces->erase(std::remove_if(pieces->begin(), pieces->end(),
                                     [](const std::pair<Piece, std::string>& p) { return p.first != Piece::ErrText; }),
                      pieces->end());
    held.dropped = held.spool.Size();
}

void ReleaseOutput(bool write) {
    HeldOutput& held = g_Held;
    held.on = false;
    std::vector<std::pair<Piece, std::string>> before, after;
    before.swap(held.before);
    after.swap(held.after);
    held.bytes = 0;
    held.spoolGaveUp = false;
    const uint64_t dropped = held.dropped;
    held.dropped = 0;
    if (!write) {
        held.spool.Close();
        return;
    }
    // Pieces of one kind in a row go out together: a walk's answer is a piece per line, and each
    // write asks the system what the stream is.
    Piece pendingKind = Piece::OutText;
    std::string pending;
    auto put = [&](Piece kind, const std::string& what) {
        if (!pending.empty() && (kind != pendingKind || pending.size() + what.size() > kHeldInMemory)) {
            WriteNow(pendingKind, pending);
            pending.clear();
        }
        pendingKind = kind;
        pending += what;
    };
    for (const auto& [kind, what] : before) put(kind, what);
    const bool whole = held.spool.Replay([&](uint8_t kind, uint64_t at, const std::string& what) {
        const Piece piece = static_cast<Piece>(kind);
        if (at < dropped && piece != Piece::ErrText) return;
        put(piece, what);
    });
    if (!whole) put(Piece::ErrText, "zindle: part of the output was lost: its temporary file could not be read back\n");
    for (const auto& [kind, what] : after) put(kind, what);
    if (!pending.empty()) WriteNow(pendingKind, pending);
}

bool ReadAllInput(std::string& bytes) {
    bytes.clear();
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return true;
    char buf[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            // A pipe whose writer has gone ends the input.
            return GetLastError() == ERROR_BROKEN_PIPE;
        }
        if (got == 0) return true;
        bytes.append(buf, got);
    }
}

bool FileName(const std::string& utf8, std::string& oem, std::string* reason) {
    std::string why;
    if (Recode(utf8, kUtf8CodePage, CP_OEMCP, oem, &why)) return true;
    if (reason) *reason = "the name " + utf8 + " cannot be given to the file functions: " + why;
    return false;
}

namespace {

struct TypedPath {
    std::wstring full;  // upper case, for comparison
    std::string typed;
};

std::vector<TypedPath>& TypedPaths() {
    static std::vector<TypedPath> paths;
    return paths;
}

std::wstring Upper(std::wstring w) {
    if (!w.empty()) CharUpperBuffW(&w[0], static_cast<DWORD>(w.size()));
    return w;
}

std::wstring WideFromOem(const std::string& oem) {
    bool ok = true;
    return Decode(oem, CP_OEMCP, &ok);
}

// The typed form of a path at or below a remembered one; "" when there is none.
std::string AsTyped(const std::string& oemPath) {
    std::wstring full = WideFromOem(oemPath);
    std::wstring upper = Upper(full);
    const TypedPath* best = nullptr;
    for (const auto& p : TypedPaths()) {
        if (upper.compare(0, p.full.size(), p.full) != 0) continue;
        if (upper.size() > p.full.size() && upper[p.full.size()] != L'\\' && p.full.back() != L'\\') continue;
        if (!best || p.full.size() > best->full.size()) best = &p;
    }
    if (!best) return {};
    std::string rest = Utf8FromWide(full.substr(best->full.size()));
    // Below the typed path in its own separators: a Unix path stays a Unix path.
    bool unixStyle = best->typed.find('/') != std::string::npos || best->typed.find('\\') == std::string::npos;
    if (unixStyle)
        for (char& c : rest)
            if (c == '\\') c = '/';
    std::string typed = best->typed;
    if (!rest.empty() && !typed.empty() && (typed.back() == '/' || typed.back() == '\\') && (rest[0] == '/' || rest[0] == '\\'))
        rest.erase(0, 1);
    return typed + rest;
}

}  // namespace

void RememberTypedPath(const std::string& fullOem, const std::string& typedUtf8) {
    std::wstring full = Upper(WideFromOem(fullOem));
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    if (!full.empty() && !typedUtf8.empty()) TypedPaths().push_back({full, typedUtf8});
}

std::string EnvironmentVariable(const wchar_t* name) {
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, sizeof buf / sizeof buf[0]);
    if (n == 0 || n >= sizeof buf / sizeof buf[0]) return {};
    return Utf8FromWide(std::wstring(buf, n));
}

std::string ShownPath(const std::string& oemPath) {
    std::string typed = AsTyped(oemPath);
    if (!typed.empty()) return typed;
    std::string utf8 = host::OemToUtf8(oemPath);
    if (!RunningUnderWine()) return utf8;
    using UnixName = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return utf8;
    char* unix = toUnix(WideFromUtf8(utf8).c_str());
    if (!unix) return utf8;
    std::string shown = unix;  // the Unix side's encoding: UTF-8
    HeapFree(GetProcessHeap(), 0, unix);
    return shown;
}

}  // namespace zhost
