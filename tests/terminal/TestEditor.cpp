// A stand-in for the user's editor, started by `zindle edit` as EDITOR: the words before the
// file name say what it does to the file.
//   append TEXT    adds TEXT (UTF-8) and a line end at the end
//   keep           changes nothing
//   fail TEXT      adds TEXT, then ends with status 3
//   copy DEST      copies the file as it got it to DEST, changes nothing
#include <string>

#include <windows.h>

#include <shellapi.h>

namespace {

std::string Utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

bool Append(const std::wstring& file, const std::string& bytes) {
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    return CloseHandle(h) && ok;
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
    return 2;
}
