// What export last wrote into its folder: each file's path and a digest of its bytes, kept in
// the folder itself. A file that still has its recorded digest is as export left it and may be
// replaced by a newer text; any other file that differs from its text is the user's edit.
#pragma once

#include <map>
#include <string>

namespace zhost {

class ExportManifest {
public:
    // The manifest's name in the export folder; import and diff take only .txt files.
    static constexpr const char* kFileName = ".zindle-manifest";

    // The manifest of a folder (OEM path); empty when there is none. One that cannot be read
    // counts as empty: every file then counts as possibly edited (`problem` says why).
    static ExportManifest Load(const std::string& dirOem, std::string* problem = nullptr);
    // Written beside and moved over the old one, so that it is whole or as it was; false on failure.
    bool Save(const std::string& dirOem) const;

    // The file at rel (relative, UTF-8, '/' joined) holds the bytes export last wrote there. Line
    // ends do not count: a checkout that turned CR LF into LF changed nothing.
    bool WrittenAs(const std::string& rel, const std::string& bytes) const;
    void Record(const std::string& rel, const std::string& bytes);
    void Forget(const std::string& rel);
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string rel;
        std::string digest;
    };
    std::map<std::string, Entry> entries_;  // by the folded path, as the file system tells names apart
};

}  // namespace zhost
