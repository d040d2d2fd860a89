// A stand-in for the user's editor, started by `zindle edit` as EDITOR: the words before the
// file name say what it does to the file.
//   append TEXT    adds TEXT (UTF-8) and a line end at the end
//   keep           changes nothing
//   fail TEXT      adds TEXT, then ends with status 3
//   copy DEST      copies the file as it got it to DEST, changes nothing
//   unix TEXT      drops every CR (as sed 's/\r$//' does), then adds TEXT and a LF unless TEXT is ""
//   hold READY GO TEXT  makes the file READY, waits until GO exists, then adds TEXT and a line end
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "common/Win32Handles.h"

namespace {

std::string Utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

bool Append(const std::wstring& file, const std::string& bytes) {
    FileHandle h(CreateFileW(file.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return false;
    DWORD put = 0;
    bool ok = WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    return h.Close() && ok;
}

bool Read(const std::wstring& file, std::string& bytes) {
    FileHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return false;
    char buf[65536];
    DWORD got = 0;
    bytes.clear();
    while (ReadFile(h.Get(), buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    return h.Close();
}

bool Write(const std::wstring& file, const std::string& bytes) {
    FileHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return false;
    DWORD put = 0;
    bool ok = bytes.empty() || (WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size());
    return h.Close() && ok;
}

bool Unix(const std::wstring& file, const std::string& text) {
    std::string bytes, out;
    if (!Read(file, bytes)) return false;
    for (char c : bytes)
        if (c != '\r') out += c;
    if (!text.empty()) out += text + "\n";
    return Write(file, out);
}

bool Hold(const std::wstring& ready, const std::wstring& go) {
    if (!Write(ready, "")) return false;
    for (int i = 0; i < 1200; ++i) {
        if (GetFileAttributesW(go.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3) return 2;
    std::wstring mode = argv[1];
    std::wstring file = argv[argc - 1];
    if (mode == L"keep") return 0;
    if (mode == L"append" && argc == 4) return Append(file, Utf8(argv[2]) + "\r\n") ? 0 : 2;
    if (mode == L"fail" && argc == 4) return Append(file, Utf8(argv[2]) + "\r\n") ? 3 : 2;
    if (mode == L"copy" && argc == 4) return CopyFileW(file.c_str(), argv[2], FALSE) ? 0 : 2;
    if (mode == L"unix" && argc == 4) return Unix(file, Utf8(argv[2])) ? 0 : 2;
    if (mode == L"hold" && argc == 6) return Hold(argv[2], argv[3]) && Append(file, Utf8(argv[4]) + "\r\n") ? 0 : 2;
    return 2;
}
