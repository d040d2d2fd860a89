// File helpers for the host side. Names are in the code page of the file functions (OEM
// once SetFileApisToOEM has run), so only Win32 file functions are used.
#pragma once

#include <string>
#include <vector>

namespace host {

bool ReadWholeFile(const std::string& path, std::string& bytes);
// The first bytes of the file, at most limit of them (fewer for a shorter file).
bool ReadFileHead(const std::string& path, size_t limit, std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// A new, empty folder under the temporary folder; empty on failure.
std::string MakeTempFolder(const std::string& prefix);
// Deletes a folder and everything below it.
void RemoveTree(const std::string& path);
// Names of the regular files directly in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
// Every regular file anywhere below a folder: paths relative to it, parts joined by '\', sorted.
std::vector<std::string> FilesBelow(const std::string& folder);
std::string CurrentDirectory();
// The folder part of a path, without its trailing backslash; "" when it has none.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
// A full Windows path for a path of the machine (a Unix path under Wine).
std::string FullPath(const std::string& path);

}  // namespace host
