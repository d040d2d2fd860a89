// export and import: every text of the tree as a file DIR/<folders>/<name>.txt, and back.
#include <map>
#include <set>

#include <windows.h>

#include "host/HostFiles.h"
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostTerminal.h"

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

std::string Folded(const std::string& utf8) {
    std::wstring wide = WideFromUtf8(utf8);
    if (!wide.empty()) CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return Utf8FromWide(wide);
}

// The file of each text, relative to DIR (UTF-8 parts). Export and import compute it alike from
// the same listing, so two names that come out as one file name are told apart the same way.
std::vector<PanelPath> FilePaths(const std::vector<Session::TextEntry>& texts) {
    std::map<std::string, std::string> folderNames;  // panel path of a folder -> its file path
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
        std::string base = place(fileSoFar, FileNamePart(text.path.back()) + ".txt");
        file.push_back(base);
        out.push_back(file);
    }
    return out;
}

std::string OemPath(const std::string& dir, const PanelPath& parts, size_t count) {
    std::string path = dir;
    for (size_t i = 0; i < count && i < parts.size(); ++i) {
        std::string oem, why;
        if (!FileName(parts[i], oem, &why)) throw Failure(why);
        path = host::JoinPath(path, oem);
    }
    return path;
}

std::string DirArgument(const std::string& dir) {
    std::string oem, why;
    if (!FileName(dir, oem, &why)) throw Failure(why);
    return host::FullPath(oem);
}

void MakeFolders(const std::string& path) {
    if (path.empty() || host::DirectoryExists(path)) return;
    MakeFolders(host::FolderOf(path));
    if (!CreateDirectoryA(path.c_str(), nullptr) && !host::DirectoryExists(path))
        throw Failure("cannot make the folder " + ShownPath(path));
}

// Every .txt file under a folder, relative, parts joined by '/', folded for comparison.
void FilesUnder(const std::string& folder, std::set<std::string>& out, std::map<std::string, std::string>& shown) {
    for (const auto& path : host::FilesBelow(folder)) {
        std::string rel;
        if (!Recode(path, CP_OEMCP, kUtf8CodePage, rel)) rel = path;
        for (char& c : rel)
            if (c == '\\') c = '/';
        if (rel.size() > 4 && Folded(rel.substr(rel.size() - 4)) == ".TXT") {
            out.insert(Folded(rel));
            shown[Folded(rel)] = rel;
        }
    }
}

}  // namespace

int Export(const HostOptions& options, const Args& args) {
    ExpectArgs("export", args, 2, 2);
    Session session(options, args[0]);
    std::string dir = DirArgument(args[1]);
    auto texts = session.AllTexts();
    auto files = FilePaths(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string shown = ShownText(session.ReadText(texts[i].path), options.raw);
        std::string file = OemPath(dir, files[i], files[i].size());
        MakeFolders(host::FolderOf(file));
        if (!host::WriteWholeFile(file, shown)) throw Failure("cannot write " + ShownPath(file));
    }
    WriteOut("exported " + std::to_string(texts.size()) + " texts to " + ShownPath(dir) + "\n");
    if (session.FoldersNotListed()) throw Failure(NotListed(session.FoldersNotListed()));
    return 0;
}

int Import(const HostOptions& options, const Args& args) {
    ExpectArgs("import", args, 2, 2);
    Session session(options, args[0]);
    std::string dir = DirArgument(args[1]);
    if (!host::DirectoryExists(dir)) throw Failure("no such folder: " + ShownPath(dir));
    auto texts = session.AllTexts();
    // Files of a folder not listed would be taken for strangers: store nothing then.
    if (session.FoldersNotListed())
        throw Failure("nothing stored: " + NotListed(session.FoldersNotListed()));
    auto files = FilePaths(texts);

    // Every file is read and checked first: one that cannot be stored stops the whole import.
    struct Pending {
        size_t text;
        std::string stored;
    };
    std::vector<Pending> pending;
    std::set<std::string> known;
    std::vector<std::string> problems;
    for (size_t i = 0; i < texts.size(); ++i) {
        known.insert(Folded(JoinPanelPath(files[i])));
        std::string file = OemPath(dir, files[i], files[i].size());
        if (!host::FileExists(file)) continue;
        std::string typed;
        if (!host::ReadWholeFile(file, typed)) {
            problems.push_back("cannot read " + ShownPath(file));
            continue;
        }
        try {
            pending.push_back({i, StoredText(typed, options.raw, JoinPanelPath(files[i]))});
        } catch (const Failure& f) {
            problems.push_back(f.what());
        }
    }
    std::set<std::string> present;
    std::map<std::string, std::string> shownNames;
    FilesUnder(dir, present, shownNames);
    for (const auto& f : present)
        if (!known.count(f)) WriteErr("zindle: not a text of the MD file, left alone: " + shownNames[f] + "\n");
    if (!problems.empty()) {
        for (const auto& p : problems) WriteErr("zindle: " + p + "\n");
        throw Failure("nothing stored: " + std::to_string(problems.size()) + " file(s) cannot be stored");
    }

    size_t stored = 0;
    for (const auto& p : pending) {
        if (!session.StoreText(texts[p.text].path, p.stored)) continue;
        ++stored;
        WriteOut("stored: " + JoinPanelPath(texts[p.text].path) + "\n");
    }
    WriteOut(std::to_string(stored) + " stored, " + std::to_string(pending.size() - stored) + " unchanged\n");
    return 0;
}

}  // namespace zhost
