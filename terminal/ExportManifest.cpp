#include "terminal/ExportManifest.h"

#include <windows.h>

#include "host/Files.h"
#include "terminal/Digest.h"
#include "terminal/ExportFiles.h"
#include "terminal/TextForm.h"

namespace zhost {

namespace {

const char kHeader[] = "zindle export manifest 1";

std::string DigestOf(const std::string& bytes) { return Sha256Hex(WithCrLf(bytes)); }

bool IsDigest(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

ExportManifest ExportManifest::Load(const std::string& dirOem, std::string* problem) {
    ExportManifest m;
    const std::string path = host::JoinPath(dirOem, kFileName);
    if (!host::FileExists(path)) return m;
    std::string text;
    auto fail = [&](const char* why) {
        if (problem) *problem = why;
        return ExportManifest();
    };
    if (!host::ReadWholeFile(path, text)) return fail("cannot be read");
    // Lines "digest path"; the first names the format.
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            if (line != kHeader) return fail("is not a manifest this program writes");
            first = false;
            continue;
        }
        if (line.empty()) continue;
        if (line.size() < 66 || line[64] != ' ' || !IsDigest(line.substr(0, 64))) return fail("is damaged");
        std::string rel = line.substr(65);
        m.entries_[Folded(rel)] = {rel, line.substr(0, 64)};
    }
    if (first) return fail("is empty");
    return m;
}

bool ExportManifest::Save(const std::string& dirOem) const {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [folded, e] : entries_) text += e.digest + " " + e.rel + "\n";
    const std::string path = host::JoinPath(dirOem, kFileName);
    const std::string next = path + ".new";
    if (!host::WriteWholeFile(next, text) || !MoveFileExA(next.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(next.c_str());
        return false;
    }
    return true;
}

bool ExportManifest::WrittenAs(const std::string& rel, const std::string& bytes) const {
    auto it = entries_.find(Folded(rel));
    return it != entries_.end() && it->second.digest == DigestOf(bytes);
}

void ExportManifest::Record(const std::string& rel, const std::string& bytes) {
    entries_[Folded(rel)] = {rel, DigestOf(bytes)};
}

void ExportManifest::Forget(const std::string& rel) { entries_.erase(Folded(rel)); }

}  // namespace zhost
