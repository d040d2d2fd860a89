#include "tests/reliability/DamagedVariants.h"

#include <algorithm>
#include <random>
#include <utility>

namespace reliability {

namespace {

using testing_support::CompoundImage;
using testing_support::EntryLink;
using testing_support::kNoEntry;

constexpr EntryLink kLinks[] = {EntryLink::Left, EntryLink::Right, EntryLink::Child};

// Points a sibling link of an entry back at the entry itself or at one of the siblings on the
// way down to it: a lookup by name that takes the link goes round for ever, the loop the
// platform's storage never leaves. A random link seldom makes one on the way to a name the
// plugin looks up, so half of these lie on the way to the metadata text, read on every open.
bool TurnLinkBack(CompoundImage& image, const CompoundParts& parts, std::mt19937& rng, std::string& did) {
    const size_t entries = parts.directorySectors.size() * (parts.sectorSize / 128);
    // Which sibling leads to each entry, which storage to the first of its siblings, and every
    // sibling link there is.
    std::vector<uint32_t> from(entries, kNoEntry), holder(entries, kNoEntry);
    std::vector<std::pair<uint32_t, int>> links;
    for (size_t id = 0; id < entries; ++id) {
        const uint8_t type = image.Type(static_cast<uint32_t>(id));
        if (type != 1 && type != 2 && type != 5) continue;
        for (int side = 0; side < 3; ++side) {
            const uint32_t to = image.Link(static_cast<uint32_t>(id), kLinks[side]);
            if (to >= entries || (type == 5 && side < 2) || (type == 2 && side == 2)) continue;
            (side == 2 ? holder : from)[to] = static_cast<uint32_t>(id);
            if (side < 2) links.emplace_back(static_cast<uint32_t>(id), side);
        }
    }
    std::vector<std::pair<uint32_t, int>> toText;
    for (uint32_t at = parts.metadataEntry; at < entries && toText.size() <= entries;) {
        if (from[at] != kNoEntry) {
            toText.emplace_back(from[at], image.Link(from[at], EntryLink::Left) == at ? 0 : 1);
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
    image.SetLink(entry, kLinks[side], to);
    did = "directory link " + std::to_string(entry) + "." + "lr"[side] + "=" + std::to_string(to) + " (back)";
    return true;
}

}  // namespace

CompoundParts LocateParts(const std::string& f) {
    CompoundParts p;
    const CompoundImage image(f);
    if (f.size() < 512) return p;
    const uint32_t shift = image.U32(28) >> 16;
    if (shift != 9 && shift != 12) return p;
    p.sectorSize = image.SectorBytes();
    const size_t sectors = f.size() / p.sectorSize;
    auto range = [&](uint32_t s) { return ByteRange{image.SectorOffset(s), image.SectorOffset(s) + p.sectorSize}; };
    for (uint32_t s : image.FatSectors()) p.fatSectors.push_back(range(s));
    for (uint32_t s : image.Chain(image.DirectoryStart(), sectors + 1)) p.directorySectors.push_back(range(s));
    // The metadata text's stream and the layouts, by their names.
    const uint32_t entries = static_cast<uint32_t>(p.directorySectors.size() * (p.sectorSize / 128));
    for (uint32_t e = 0; e < entries; ++e) {
        if (p.metadataEntry == kNoEntry && image.NameIs(e, "Main MetaData Stream")) {
            p.metadataEntry = e;
            p.metadata = image.StreamRuns(e);
        } else if (image.NameIs(e, "Dialog Stream")) {
            const std::vector<ByteRange> layout = image.StreamRuns(e);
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
    CompoundImage image(original_);
    std::string& b = image.Bytes();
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
        image.SetU32(at, v);
        did += " @" + std::to_string(at) + "=" + std::to_string(v);
    } else if (roll < 80 && entries) {
        // A sibling or child link to another entry makes the trees loop; the rest of an entry
        // holds its name, type, colour, first sector and size.
        const size_t entry = pick(entries);
        const ByteRange& sector = parts_.directorySectors[entry / (parts_.sectorSize / 128)];
        const size_t base = sector.begin + (entry % (parts_.sectorSize / 128)) * 128;
        const unsigned how = rng() % 8;
        if (how == 0 && TurnLinkBack(image, parts_, rng, did)) {
            // A lookup that passes there comes round for good.
        } else if (how < 4) {
            const size_t field = pick(3);
            const uint32_t v = rng() % 8 ? static_cast<uint32_t>(pick(entries)) : static_cast<uint32_t>(rng());
            image.SetU32(base + 68 + 4 * field, v);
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
