#include "tests/reliability/DamagedVariants.h"

#include <algorithm>
#include <random>
#include <utility>

namespace reliability {

namespace {

uint32_t U32(const std::string& b, size_t at) {
    if (at + 4 > b.size()) return 0xFFFFFFFFu;
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    if (at + 2 > b.size()) return 0xFFFF;
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

constexpr uint32_t kMaxRegular = 0xFFFFFFFAu;
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// Points a sibling link of an entry back at the entry itself or at one of the siblings on the
// way down to it: a lookup by name that takes the link goes round for ever, the loop the
// platform's storage never leaves. A random link seldom makes one on the way to a name the
// plugin looks up, so half of these lie on the way to the metadata text, read on every open.
bool TurnLinkBack(std::string& b, const CompoundParts& parts, std::mt19937& rng, std::string& did) {
    const size_t perSector = parts.sectorSize / 128;
    const size_t entries = parts.directorySectors.size() * perSector;
    auto base = [&](size_t id) { return parts.directorySectors[id / perSector].begin + (id % perSector) * 128; };
    // Which sibling leads to each entry, which storage to the first of its siblings, and every
    // sibling link there is.
    std::vector<uint32_t> from(entries, kNoEntry), holder(entries, kNoEntry);
    std::vector<std::pair<uint32_t, int>> links;
    for (size_t id = 0; id < entries; ++id) {
        const uint8_t type = static_cast<uint8_t>(b[base(id) + 66]);
        if (type != 1 && type != 2 && type != 5) continue;
        for (int side = 0; side < 3; ++side) {
            const uint32_t to = U32(b, base(id) + 68 + 4 * side);
            if (to >= entries || (type == 5 && side < 2) || (type == 2 && side == 2)) continue;
            (side == 2 ? holder : from)[to] = static_cast<uint32_t>(id);
            if (side < 2) links.emplace_back(static_cast<uint32_t>(id), side);
        }
    }
    std::vector<std::pair<uint32_t, int>> toText;
    for (uint32_t at = parts.metadataEntry; at < entries && toText.size() <= entries;) {
        if (from[at] != kNoEntry) {
            toText.emplace_back(from[at], U32(b, base(from[at]) + 68) == at ? 0 : 1);
            at = from[at];
        } else {
            at = holder[at];
        }
    }
    const auto& pool = !toText.empty() && rng() % 2 ? toText : links;
    if (pool.empty()) return false;
    const auto [entry, side] = pool[rng() % pool.size()];
    std::vector<uint32_t> way{entry};
    for (uint32_t at = from[entry]; at != kNoEntry && way.size() <= entries; at = from[at]) way.push_back(at);
    const uint32_t to = way[rng() % way.size()];
    Put32(b, base(entry) + 68 + 4 * side, to);
    did = "directory link " + std::to_string(entry) + "." + "lr"[side] + "=" + std::to_string(to) + " (back)";
    return true;
}

}  // namespace

CompoundParts LocateParts(const std::string& f) {
    CompoundParts p;
    if (f.size() < 512) return p;
    const uint16_t shift = U16(f, 30);
    if (shift != 9 && shift != 12) return p;
    p.sectorSize = 1u << shift;
    const size_t ss = p.sectorSize;
    const size_t sectors = f.size() / ss;
    auto at = [&](uint32_t s) { return (static_cast<size_t>(s) + 1) * ss; };
    auto range = [&](uint32_t s) { return ByteRange{at(s), at(s) + ss}; };
    // The allocation table, from the header's list of its sectors.
    std::vector<uint32_t> fat;
    for (size_t i = 0; i < 109; ++i) {
        uint32_t s = U32(f, 76 + 4 * i);
        if (s >= kMaxRegular || at(s) + ss > f.size()) continue;
        p.fatSectors.push_back(range(s));
        for (size_t k = 0; k < ss / 4; ++k) fat.push_back(U32(f, at(s) + 4 * k));
    }
    auto chain = [&](uint32_t start) {
        std::vector<uint32_t> out;
        for (uint32_t s = start; s < fat.size() && s < sectors && out.size() <= sectors; s = fat[s]) out.push_back(s);
        return out;
    };
    std::vector<uint32_t> dir = chain(U32(f, 48));
    for (uint32_t s : dir) p.directorySectors.push_back(range(s));
    // The metadata text's stream and the layouts, by their names; small streams live in the
    // mini stream.
    std::string dirBytes;
    for (uint32_t s : dir) dirBytes += f.substr(at(s), ss);
    uint32_t rootStart = U32(dirBytes, 116);
    std::vector<uint32_t> miniFat;
    for (uint32_t s : chain(U32(f, 60)))
        for (size_t k = 0; k < ss / 4; ++k) miniFat.push_back(U32(f, at(s) + 4 * k));
    const std::vector<uint32_t> mini = chain(rootStart);
    auto named = [&](size_t e, const std::string& wanted) {
        if (U16(dirBytes, e + 64) != (wanted.size() + 1) * 2) return false;
        for (size_t i = 0; i < wanted.size(); ++i)
            if (dirBytes[e + 2 * i] != wanted[i] || dirBytes[e + 2 * i + 1] != 0) return false;
        return true;
    };
    auto runs = [&](size_t e) {
        std::vector<ByteRange> out;
        const uint32_t start = U32(dirBytes, e + 116);
        const uint32_t size = U32(dirBytes, e + 120);
        if (size >= U32(f, 56)) {
            for (uint32_t s : chain(start)) out.push_back(range(s));
            return out;
        }
        const size_t perSector = ss / 64;
        size_t count = 0;
        for (uint32_t m = start; m < miniFat.size() && count * 64 < size && count <= miniFat.size(); m = miniFat[m]) {
            const size_t host = m / perSector;
            if (host >= mini.size()) break;
            const size_t off = at(mini[host]) + (m % perSector) * 64;
            out.push_back({off, off + 64});
            ++count;
        }
        return out;
    };
    for (size_t e = 0; e + 128 <= dirBytes.size(); e += 128) {
        if (p.metadataEntry == 0xFFFFFFFF && named(e, "Main MetaData Stream")) {
            p.metadataEntry = static_cast<uint32_t>(e / 128);
            p.metadata = runs(e);
        } else if (named(e, "Dialog Stream")) {
            const std::vector<ByteRange> layout = runs(e);
            // The prefix and the start of the text after it.
            if (!layout.empty()) p.layoutHeads.push_back({layout[0].begin, std::min(layout[0].end, layout[0].begin + 16)});
        }
    }
    return p;
}

DamagedVariants::DamagedVariants(std::string original, uint32_t seed, size_t changedCount)
    : original_(std::move(original)), seed_(seed), changedCount_(changedCount), parts_(LocateParts(original_)) {}

std::string DamagedVariants::Make(size_t index, std::string* what) const {
    if (index < Truncations()) {
        if (what) *what = "cut at " + std::to_string(index * 512);
        return original_.substr(0, index * 512);
    }
    std::mt19937 rng(seed_ * 2654435761u + static_cast<uint32_t>(index));
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    std::string b = original_;
    std::string did;
    auto inRanges = [&](const std::vector<ByteRange>& rs) -> size_t {
        if (rs.empty()) return pick(b.size());
        const ByteRange& r = rs[pick(rs.size())];
        return r.begin + pick(r.end - r.begin);
    };
    auto scribble = [&](size_t at, size_t n) {
        for (size_t i = 0; i < n && at + i < b.size(); ++i) {
            switch (rng() % 4) {
                case 0: b[at + i] = static_cast<char>(rng()); break;
                case 1: b[at + i] ^= static_cast<char>(1u << (rng() % 8)); break;
                case 2: b[at + i] = 0; break;
                default: b[at + i] = static_cast<char>(0xFF); break;
            }
        }
        did += " @" + std::to_string(at) + "+" + std::to_string(n);
    };
    const size_t entries = parts_.directorySectors.size() * (parts_.sectorSize / 128);
    const unsigned roll = rng() % 100;
    if (roll < 25) {
        did = "header";
        // Mostly the fields a reader follows: sizes, counts and the first sectors of each chain.
        const size_t at = rng() % 3 ? 28 + pick(48 + 4 * 8) : pick(512);
        scribble(at, 1 + pick(3));
    } else if (roll < 45 && !parts_.fatSectors.empty()) {
        did = "allocation table";
        const size_t at = inRanges(parts_.fatSectors) & ~size_t(3);
        const uint32_t sectors = static_cast<uint32_t>(b.size() / parts_.sectorSize);
        const uint32_t values[] = {static_cast<uint32_t>(pick(sectors + 2)), static_cast<uint32_t>((at / 4) % 128),
                                   0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFFFFDu, static_cast<uint32_t>(rng())};
        const uint32_t v = values[pick(6)];
        Put32(b, at, v);
        did += " @" + std::to_string(at) + "=" + std::to_string(v);
    } else if (roll < 80 && entries) {
        // A sibling or child link to another entry makes the trees loop; the rest of an entry
        // holds its name, type, colour, first sector and size.
        const size_t entry = pick(entries);
        const ByteRange& sector = parts_.directorySectors[entry / (parts_.sectorSize / 128)];
        const size_t base = sector.begin + (entry % (parts_.sectorSize / 128)) * 128;
        const unsigned how = rng() % 8;
        if (how == 0 && TurnLinkBack(b, parts_, rng, did)) {
            // A lookup that passes there comes round for good.
        } else if (how < 4) {
            const size_t field = pick(3);
            const uint32_t v = rng() % 8 ? static_cast<uint32_t>(pick(entries)) : static_cast<uint32_t>(rng());
            Put32(b, base + 68 + 4 * field, v);
            did = "directory link " + std::to_string(entry) + "." + "lrc"[field] + "=" + std::to_string(v);
        } else {
            did = "directory entry " + std::to_string(entry);
            const size_t fields[] = {64, 66, 67, 116, 120, pick(64)};
            scribble(base + fields[pick(6)], 1 + pick(4));
        }
    } else if (roll < 88 && !parts_.layoutHeads.empty()) {
        // A length that tells more than the stream holds, or a prefix cut into.
        did = "layout prefix";
        scribble(inRanges(parts_.layoutHeads), 1 + pick(3));
    } else if (roll < 95 && !parts_.metadata.empty()) {
        did = "metadata";
        const size_t count = 1 + pick(4);
        for (size_t i = 0; i < count; ++i) scribble(inRanges(parts_.metadata), 1 + pick(8));
    } else {
        did = "anywhere";
        scribble(pick(b.size()), 1 + pick(16));
    }
    if (what) *what = did;
    return b;
}

}  // namespace reliability
