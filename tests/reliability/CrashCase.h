// What the crash test and its worker share: the case file's lines and what lies beside the MD file.
#pragma once

#include <string>
#include <vector>

namespace reliability {

// The case file: the MD file, the new text's file, then the panel names down to the text.
std::string CaseFile(const std::string& mdFile, const std::string& textFile, const std::vector<std::string>& names);
std::vector<std::string> CaseLines(const std::string& bytes);

// The files in the MD file's folder other than the MD file: a cut save's copies (the crash
// test gives each MD file a folder of its own).
std::vector<std::string> OthersBeside(const std::string& mdFile);

// The file's bytes, read while another process may hold it open.
bool ReadShared(const std::string& path, std::string& bytes);

}  // namespace reliability
