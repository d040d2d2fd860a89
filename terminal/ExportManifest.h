// What export last wrote into its folder: each file's path and a digest of its bytes, kept in
// the folder itself. A file that still has its recorded digest is as export left it and may be
// replaced by a newer text; any other file that differs from its text is the user's edit.
// A file an export was about to write when it stopped (a full volume, a kill) is marked
// unfinished: it holds an older text or none, and import stores none of it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zhost {

class ExportManifest {
public:
    // The manifest's name in the export folder; import and diff take only .txt files.
    static constexpr const char* kFileName = ".zindle-manifest";

    // The manifest of a folder (OEM path); empty when there is none. One that cannot be read
    // counts as empty: every file then counts as possibly edited (`problem` says why).
    static ExportManifest Load(const std::string& dirOem, std::string* problem = nullptr);
    // Written beside and moved over the old one, so that it is whole or as it was: 0, or the
    // system's error.
    unsigned long Save(const std::string& dirOem) const;

    // The file at rel (relative, UTF-8, '/' joined) holds bytes export wrote there: what it last
    // finished there, or for an unfinished file also what the cut export was writing. Line ends
    // do not count: a checkout that turned CR LF into LF changed nothing.
    bool WrittenAs(const std::string& rel, const std::string& bytes) const;
    // An export set out to write rel and did not say it finished.
    bool Unfinished(const std::string& rel) const;
    // rel holds these bytes, as written or found: finished.
    void Record(const std::string& rel, const std::string& bytes);
    // rel is about to be written with these bytes: unfinished until recorded.
    void Begin(const std::string& rel, const std::string& bytes);
    // rel, unfinished, holds the user's own file after all: it counts as changed since what
    // export last finished there, or as never written by export.
    void Settle(const std::string& rel);
    size_t Size() const { return entries_.size(); }
    // The digest the manifest keeps of bytes (line ends do not count), and Record and Begin by it.
    static std::string DigestOf(const std::string& bytes);
    void RecordDigest(const std::string& rel, const std::string& digest);
    void BeginDigest(const std::string& rel, const std::string& digest);

private:
    struct Entry {
        std::string rel;
        std::vector<std::string> digests;  // a finished file's one; an unfinished one's earlier and new
        bool finished = true;
    };
    std::map<std::string, Entry> entries_;  // by the folded path, as the file system tells names apart
};

}  // namespace zhost
