// The layout of an export folder: which file holds which text. export writes it, import and
// diff read it, all computed alike from the same listing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "terminal/Failure.h"
#include "terminal/PanelPath.h"

namespace zhost {

// The file of each text, relative to the folder (UTF-8 parts): DIR/<folders>/<name>.txt.
// Characters a file name cannot hold become '_'; names that come out alike (without regard
// to case) get "~2", "~3".
std::vector<PanelPath> FilePaths(const std::vector<TextEntry>& texts);

// The OEM path of a relative file below a folder.
std::string OemPath(const std::string& dir, const PanelPath& parts);

// What import stores from a text's file in an export folder (OEM path): false when there is no
// such file. Throws Failure when the file cannot be read or its text cannot be stored.
bool ExportedText(const std::string& file, bool raw, std::string& stored);

// A name folded for comparison as the file system compares it (without case).
std::string Folded(const std::string& utf8);

// Every .txt file anywhere below a folder: folded relative path -> relative path ('/' joined).
std::map<std::string, std::string> TextFilesUnder(const std::string& folder);

// Makes a folder and the folders above it: 0, or the system's error and the folder it could not make.
unsigned long MakeFolders(const std::string& oemPath, std::string* failed = nullptr);

}  // namespace zhost
