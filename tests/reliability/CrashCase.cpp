/*
 * Joins a case's fields into lines and splits them back, lists a file's neighbours, and reads
 * files that others may be writing. CaseLines recovers what CaseFile joined only if no field
 * contains a line feed, since nothing is escaped.
 */
#include "tests/reliability/CrashCase.h"

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"

namespace reliability {

std::string CaseFile(const std::string& mdFile, const std::string& textFile, const std::vector<std::string>& names) {
    std::string bytes = mdFile + "\n" + textFile + "\n";
    for (const auto& n : names) bytes += n + "\n";
    return bytes;
}

// "a\n\nb" gives "a", "" and "b"; a final line feed adds no empty line, and a CR stays in its
// line.
std::vector<std::string> CaseLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t nl = bytes.find('\n', at);
        if (nl == std::string::npos) nl = bytes.size();
        lines.push_back(bytes.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

std::vector<std::string> OthersBeside(const std::string& mdFile) {
    const std::string folder = host::FolderOf(mdFile);
    // Folder "C:\md" has 5 characters, so the name starts at 6; a folder ending in a backslash
    // already counts the separator.
    const std::string name = mdFile.substr(folder.size() + (folder.empty() || folder.back() == '\\' ? 0 : 1));
    std::vector<std::string> others;
    for (const auto& f : host::FilesIn(folder)) {
        if (lstrcmpiA(f.c_str(), name.c_str()) != 0) others.push_back(f);
    }
    return others;
}

bool ReadShared(const std::string& path, std::string& bytes) {
    const FileHandle f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f.Valid()) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t at = 0;
    while (at < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(bytes.size() - at < (1u << 20) ? bytes.size() - at : (1u << 20));
        // Zero bytes here means the file shrank after it was measured; failing keeps the zero
        // padding from passing as content.
        if (!ReadFile(f.Get(), &bytes[at], want, &got, nullptr) || got == 0) return false;
        at += got;
    }
    return true;
}

}  // namespace reliability
