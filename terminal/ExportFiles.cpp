#include "terminal/ExportFiles.h"

#include <set>

#include <windows.h>

#include "host/Files.h"
#include "host/Text.h"
#include "terminal/Console.h"
#include "terminal/TextForm.h"

namespace zhost {

namespace {

// A panel name as a file name: characters the file system forbids become '_'.
std::string FileNamePart(const std::string& name) {
    std::string out;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || std::string("<>:\"/\\|?*").find(c) != std::string::npos;
        out += bad ? '_' : c;
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.back() = '_';
    return out.empty() ? "_" : out;
}

}  // namespace

std::string Folded(const std::string& utf8) {
    std::wstring wide = WideFromUtf8(utf8);
    if (!wide.empty()) CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return Utf8FromWide(wide);
}

std::vector<PanelPath> FilePaths(const std::vector<TextEntry>& texts) {
    std::map<std::string, std::string> folderNames;  // panel path of a folder -> its file name
    std::map<std::string, std::set<std::string>> taken;  // file path of a folder -> names used there
    std::vector<PanelPath> out;
    auto place = [&](const std::string& parentFile, const std::string& wanted) {
        std::set<std::string>& used = taken[parentFile];
        std::string name = wanted;
        for (int k = 2; used.count(Folded(name)); ++k) name = wanted + "~" + std::to_string(k);
        used.insert(Folded(name));
        return name;
    };
    for (const auto& text : texts) {
        PanelPath file;
        std::string panelSoFar, fileSoFar;
        for (size_t i = 0; i + 1 < text.path.size(); ++i) {
            panelSoFar += "/" + text.path[i];
            auto it = folderNames.find(panelSoFar);
            if (it == folderNames.end())
                it = folderNames.emplace(panelSoFar, place(fileSoFar, FileNamePart(text.path[i]))).first;
            file.push_back(it->second);
            fileSoFar += "/" + it->second;
        }
        file.push_back(place(fileSoFar, FileNamePart(text.path.back()) + ".txt"));
        out.push_back(file);
    }
    return out;
}

std::string OemPath(const std::string& dir, const PanelPath& parts) {
    std::string path = dir;
    for (const auto& part : parts) {
        std::string oem, why;
        if (!FileName(part, oem, &why)) throw Failure(why);
        path = host::JoinPath(path, oem);
    }
    return path;
}

bool ExportedText(const std::string& file, bool raw, std::string& stored) {
    if (!host::FileExists(file)) return false;
    std::string typed;
    if (!host::ReadWholeFile(file, typed)) throw Failure("cannot read " + ShownPath(file));
    stored = StoredText(typed, raw, ShownPath(file));
    return true;
}

std::map<std::string, std::string> TextFilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& path : host::FilesBelow(folder)) {
        std::string rel = host::OemToUtf8(path);
        for (char& c : rel)
            if (c == '\\') c = '/';
        if (rel.size() > 4 && Folded(rel.substr(rel.size() - 4)) == ".TXT") files[Folded(rel)] = rel;
    }
    return files;
}

unsigned long MakeFolders(const std::string& oemPath, std::string* failed) {
    if (oemPath.empty() || host::DirectoryExists(oemPath)) return ERROR_SUCCESS;
    if (DWORD error = MakeFolders(host::FolderOf(oemPath), failed)) return error;
    if (CreateDirectoryA(oemPath.c_str(), nullptr) || host::DirectoryExists(oemPath)) return ERROR_SUCCESS;
    DWORD error = GetLastError();
    if (failed) *failed = oemPath;
    return error == ERROR_SUCCESS ? ERROR_CANNOT_MAKE : error;
}

}  // namespace zhost
