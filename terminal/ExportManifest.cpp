#include "terminal/ExportManifest.h"

#include <algorithm>

#include "host/Files.h"
#include "terminal/Digest.h"
#include "terminal/ExportFiles.h"
#include "terminal/ExportWrite.h"
#include "terminal/TextForm.h"

namespace zhost {

namespace {

// Lines "digest path" for finished files (as every export before the unfinished mark wrote them,
// so that a finished export's manifest reads the same to them), and "unfinished d1,d2 path" (or
// "unfinished - path") for the others: such a line is damage to an older export, which then takes
// every file that differs from its text for an edit.
const char kHeader[] = "zindle export manifest 1";
const char kUnfinished[] = "unfinished ";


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
        Entry e;
        if (line.compare(0, sizeof kUnfinished - 1, kUnfinished) == 0) {
            const size_t from = sizeof kUnfinished - 1, space = line.find(' ', from);
            if (space == std::string::npos || space + 1 >= line.size()) return fail("is damaged");
            const std::string list = line.substr(from, space - from);
            if (list != "-") {
                for (size_t at = 0; at <= list.size();) {
                    size_t comma = std::min(list.find(',', at), list.size());
                    if (!IsDigest(list.substr(at, comma - at))) return fail("is damaged");
                    e.digests.push_back(list.substr(at, comma - at));
                    at = comma + 1;
                }
            }
            e.rel = line.substr(space + 1);
            e.finished = false;
        } else {
            if (line.size() < 66 || line[64] != ' ' || !IsDigest(line.substr(0, 64))) return fail("is damaged");
            e.rel = line.substr(65);
            e.digests = {line.substr(0, 64)};
        }
        m.entries_[Folded(e.rel)] = e;
    }
    if (first) return fail("is empty");
    return m;
}

unsigned long ExportManifest::Save(const std::string& dirOem) const {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [folded, e] : entries_) {
        if (e.finished) {
            text += e.digests.front() + " " + e.rel + "\n";
            continue;
        }
        std::string list;
        for (const auto& d : e.digests) list += (list.empty() ? "" : ",") + d;
        text += kUnfinished + (list.empty() ? "-" : list) + " " + e.rel + "\n";
    }
    return WriteWhole(host::JoinPath(dirOem, kFileName), text);
}

bool ExportManifest::WrittenAs(const std::string& rel, const std::string& bytes) const {
    auto it = entries_.find(Folded(rel));
    if (it == entries_.end()) return false;
    const auto& digests = it->second.digests;
    return std::find(digests.begin(), digests.end(), DigestOf(bytes)) != digests.end();
}

bool ExportManifest::Unfinished(const std::string& rel) const {
    auto it = entries_.find(Folded(rel));
    return it != entries_.end() && !it->second.finished;
}

std::string ExportManifest::DigestOf(const std::string& bytes) { return Sha256Hex(WithCrLf(bytes)); }

void ExportManifest::Record(const std::string& rel, const std::string& bytes) { RecordDigest(rel, DigestOf(bytes)); }

void ExportManifest::RecordDigest(const std::string& rel, const std::string& digest) {
    entries_[Folded(rel)] = {rel, {digest}, true};
}

void ExportManifest::Begin(const std::string& rel, const std::string& bytes) { BeginDigest(rel, DigestOf(bytes)); }

void ExportManifest::BeginDigest(const std::string& rel, const std::string& digest) {
    Entry& e = entries_[Folded(rel)];
    e.rel = rel;
    e.finished = false;
    if (std::find(e.digests.begin(), e.digests.end(), digest) == e.digests.end()) e.digests.push_back(digest);
}

void ExportManifest::Settle(const std::string& rel) {
    auto it = entries_.find(Folded(rel));
    if (it == entries_.end() || it->second.finished) return;
    if (it->second.digests.empty()) {
        entries_.erase(it);
        return;
    }
    it->second.digests.resize(1);
    it->second.finished = true;
}

}  // namespace zhost
