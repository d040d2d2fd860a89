#include "terminal/ExportWrite.h"

#include <cctype>
#include <cwctype>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

const char kPartSuffix[] = ".zindle-part";

// Names compared without case in their ASCII letters: the OEM bytes around them need no folding.
bool SameAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool EndsWithPart(const std::string& name) {
    const size_t n = sizeof kPartSuffix - 1;
    return name.size() > n && SameAscii(name.substr(name.size() - n), kPartSuffix);
}

// The system's words for an error, in English where it has them, as the program's own lines are.
std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                             reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0) n = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    if (words.empty()) return "system error " + std::to_string(error);
    if (words.size() > 1 && iswupper(words[0]) && !iswupper(words[1])) words[0] = towlower(words[0]);
    return Utf8FromWide(words);
}

}  // namespace

std::string PartName(const std::string& oemPath) { return oemPath + kPartSuffix; }

unsigned long WritePart(const std::string& oemPath, const std::string& bytes) {
    const std::string part = PartName(oemPath);
    DWORD error = ERROR_SUCCESS;
    {
        FileHandle f(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.Valid()) return GetLastError();
        DWORD put = 0;
        if (!bytes.empty() && !WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
            error = GetLastError();
        else if (put != bytes.size())
            error = ERROR_DISK_FULL;  // a short write: the volume took no more
        // On the disk before the rename, so that no crash leaves an empty file at the name.
        else if (!FlushFileBuffers(f.Get()))
            error = GetLastError();
        if (!f.Close() && error == ERROR_SUCCESS) error = GetLastError();
    }
    if (error != ERROR_SUCCESS) DeleteFileA(part.c_str());
    return error;
}

unsigned long PutPartInPlace(const std::string& oemPath) {
    const std::string part = PartName(oemPath);
    if (MoveFileExA(part.c_str(), oemPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
    DeleteFileA(part.c_str());
    return error;
}

unsigned long WriteWhole(const std::string& oemPath, const std::string& bytes) {
    const unsigned long error = WritePart(oemPath, bytes);
    return error ? error : PutPartInPlace(oemPath);
}

bool IsNoRoom(unsigned long error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

std::string CannotWrite(const std::string& oemPath, unsigned long error) {
    return "cannot write " + ShownPath(oemPath) + ": " + (IsNoRoom(error) ? "no room on the volume" : SystemReason(error));
}

std::string CannotMake(const std::string& oemPath, unsigned long error) {
    return "cannot make the folder " + ShownPath(oemPath) + ": " +
           (IsNoRoom(error) ? "no room on the volume" : SystemReason(error));
}

void RemovePartFiles(const std::string& dirOem) {
    for (const auto& rel : host::FilesBelow(dirOem)) {
        if (!EndsWithPart(rel)) continue;
        bool inRepository = false;
        size_t start = 0;
        while (start <= rel.size()) {
            size_t end = rel.find('\\', start);
            if (end == std::string::npos) end = rel.size();
            if (SameAscii(rel.substr(start, end - start), ".git")) inRepository = true;
            start = end + 1;
        }
        if (!inRepository) DeleteFileA(host::JoinPath(dirOem, rel).c_str());
    }
}

}  // namespace zhost
