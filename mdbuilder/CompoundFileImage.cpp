/*
 * Builds a whole compound file in memory and returns it as one string. Paths first become a tree
 * of nodes, which is numbered and only then linked into sibling trees, because the links are those
 * numbers. Sizes are settled before a byte is laid down: small streams are packed into a shared
 * mini stream, larger ones get runs of sectors, and the sector table is sized last. An empty
 * string means refusal; even an image without elements has 1536 bytes.
 */
#include "mdbuilder/CompoundFileImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "mdbuilder/ElementNames.h"

#ifdef _WINDOWS_
#error "the compound file image must stay free of Windows headers"
#endif

namespace host {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kEntryBytes = 128;
constexpr uint32_t kIdsPerSector = kSector / 4;
constexpr uint32_t kHeaderDifat = 109;

constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

enum : uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };
enum : uint8_t { kRed = 0, kBlack = 1 };

// The tree owns its nodes through children. Other lists hold plain pointers into it, which stay
// good because no node is added or removed after numbering.
struct Node {
    std::string name;
    uint8_t type = kStorage;
    const std::string* data = nullptr;  // streams only
    std::map<std::string, std::unique_ptr<Node>> children;  // keyed by the upper-cased name
    uint32_t index = kNoEntry;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint8_t color = kBlack;
    // Counted in mini sectors for a stream below kMiniCutoff, in whole sectors for a larger one;
    // the root's is the first sector of the mini stream. An empty stream keeps kEndOfChain.
    uint32_t start = kEndOfChain;
};

std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

std::string Lower(const std::string& s) {
    std::string l = s;
    for (char& c : l) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return l;
}

// The order of siblings: the shorter name first, then the upper-cased names character by
// character. A pair that a lower-casing comparison would order the other way is refused, so
// that any reader finds every name.
int CompareNames(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Upper(a).compare(Upper(b));
}

// 31 characters and a closing null, at two bytes each, fill the 64 bytes a directory entry has for
// its name.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 31) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\' || c == ':' || c == '!') return false;
    }
    return true;
}

// The node at the path, made as storages where missing; null when a name is not valid or a
// stream stands in the way.
Node* Reach(Node& root, const std::vector<std::string>& parts, size_t count) {
    Node* at = &root;
    for (size_t i = 0; i < count; ++i) {
        if (!ValidName(parts[i]) || at->type == kStream) return nullptr;
        auto& slot = at->children[Upper(parts[i])];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = parts[i];
        }
        at = slot.get();
    }
    return at;
}

// Lays the sorted siblings [begin, end) out as a balanced tree: the median is the root of each
// part. Nodes on the deepest level are red, all others black, so that every path down holds the
// same number of black nodes.
uint32_t BuildTree(std::vector<Node*>& sorted, size_t begin, size_t end, int depth, int deepest) {
    if (begin >= end) return kNoEntry;
    // With four siblings, mid is 2, then 1, then 0 down the left side, so only sorted[0] lies at
    // depth 2 and is red. The left part is never the smaller one, so it reaches the deepest level.
    size_t mid = begin + (end - begin) / 2;
    Node* n = sorted[mid];
    n->left = BuildTree(sorted, begin, mid, depth + 1, deepest);
    n->right = BuildTree(sorted, mid + 1, end, depth + 1, deepest);
    n->color = (depth == deepest && depth > 0) ? kRed : kBlack;
    return n->index;
}

// Halving follows the left part in BuildTree: 4 goes to 2 and then 1, giving 2; 3 goes to 1,
// giving 1. No nodes give -1.
int TreeHeight(size_t count) {
    int h = -1;
    while (count > 0) {
        ++h;
        count /= 2;
    }
    return h;  // depth of the deepest node of a median-split tree
}

bool LinkChildren(Node& parent) {
    std::vector<Node*> sorted;
    for (auto& [key, child] : parent.children) sorted.push_back(child.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const Node* a, const Node* b) { return CompareNames(a->name, b->name) < 0; });
    for (size_t i = 1; i < sorted.size(); ++i) {
        const std::string& a = sorted[i - 1]->name;
        const std::string& b = sorted[i]->name;
        // AB and A_ are refused: upper-cased, B (0x42) comes before _ (0x5F), but lower-cased, b
        // (0x62) comes after it. Checking neighbours is enough, because an order that rises at
        // each step rises throughout.
        if (a.size() == b.size() && Lower(a).compare(Lower(b)) >= 0) return false;
    }
    parent.child = BuildTree(sorted, 0, sorted.size(), 0, TreeHeight(sorted.size()));
    for (Node* child : sorted) {
        if (!LinkChildren(*child)) return false;
    }
    return true;
}

// Numbers a node before its children, so the root gets 0, where readers expect it, and a node's
// index equals its position in order.
void Number(Node& node, std::vector<Node*>& order) {
    node.index = static_cast<uint32_t>(order.size());
    order.push_back(&node);
    for (auto& [key, child] : node.children) Number(*child, order);
}

void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

uint32_t SectorsFor(uint64_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

// Chains [first, first + count) in the table, one run.
void Chain(std::vector<uint32_t>& table, uint32_t first, uint32_t count) {
    // For first 5 and count 3, entries 5, 6 and 7 become 6, 7 and kEndOfChain. A count of 0 writes
    // nothing.
    for (uint32_t i = 0; i < count; ++i) table[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

}  // namespace

std::string CompoundFileImage(const std::vector<std::string>& storages,
                              const std::vector<std::pair<std::string, std::string>>& streams) {
    Node root;
    root.name = "Root Entry";
    root.type = kRoot;
    for (const auto& path : storages) {
        auto parts = ElementNames(path);
        Node* n = Reach(root, parts, parts.size());
        if (!n || n->type == kStream) return {};
    }
    for (const auto& [path, bytes] : streams) {
        auto parts = ElementNames(path);
        if (parts.empty()) return {};
        Node* n = Reach(root, parts, parts.size());
        // With a/b given first, a already has children and is refused here; with a first, Reach
        // stops at the stream on its way to b. A stream path given twice keeps the later bytes.
        if (!n || n == &root || !n->children.empty()) return {};
        n->type = kStream;
        n->data = &bytes;
    }

    std::vector<Node*> order;
    Number(root, order);
    if (!LinkChildren(root)) return {};

    // Small streams go to the mini stream, the rest to sectors of their own.
    std::vector<uint32_t> miniFat;
    uint64_t bigSectors = 0;
    for (Node* n : order) {
        if (n->type != kStream || n->data->empty()) continue;
        // 100 bytes take two mini sectors and 4095 take 64; from 4096 on a stream gets sectors of
        // its own. Readers pick the table by the same size, so this must agree with the cutoff in
        // the header.
        if (n->data->size() < kMiniCutoff) {
            uint32_t count = SectorsFor(n->data->size(), kMiniSector);
            n->start = static_cast<uint32_t>(miniFat.size());
            miniFat.resize(miniFat.size() + count);
            Chain(miniFat, n->start, count);
        } else {
            bigSectors += SectorsFor(n->data->size(), kSector);
        }
    }
    const uint64_t miniStreamBytes = static_cast<uint64_t>(miniFat.size()) * kMiniSector;
    const uint32_t dirSectors = SectorsFor(static_cast<uint64_t>(order.size()) * kEntryBytes, kSector);
    const uint32_t miniFatSectors = SectorsFor(static_cast<uint64_t>(miniFat.size()) * 4, kSector);
    const uint32_t miniStreamSectors = SectorsFor(miniStreamBytes, kSector);
    const uint64_t dataSectors = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
    // The table's own sectors and those that list them (beyond the header's 109) are counted too.
    uint64_t fatSectors = 0, difatSectors = 0;
    // The table has entries for its own sectors too, so its size depends on itself and the loop
    // repeats until nothing changes. With 128 data sectors the first round gives 1 table sector,
    // the second (128 + 1 + 127) / 128 = 2, and the third confirms 2.
    while (true) {
        uint64_t fat = (dataSectors + fatSectors + difatSectors + kIdsPerSector - 1) / kIdsPerSector;
        // A list sector holds 127 table sector numbers and a link: 110 table sectors need one list
        // sector, 237 need two.
        uint64_t difat = fat > kHeaderDifat ? (fat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const uint64_t totalSectors = dataSectors + fatSectors + difatSectors;
    // The added sector is the header. Passing this test also means that the sector numbers cast to
    // 32 bits below fit.
    if ((totalSectors + 1) * kSector > 0xFFFFFFFFull) return {};

    // Sector order: directory, mini table, mini stream, big streams, the table, its list.
    uint32_t next = 0;
    const uint32_t dirStart = next;
    next += dirSectors;
    // An absent part gets kEndOfChain, since next would then be the first sector of whatever part
    // follows.
    const uint32_t miniFatStart = miniFatSectors ? next : kEndOfChain;
    next += miniFatSectors;
    const uint32_t miniStreamStart = miniStreamSectors ? next : kEndOfChain;
    next += miniStreamSectors;
    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * kIdsPerSector, kFree);
    Chain(fat, dirStart, dirSectors);
    if (miniFatSectors) Chain(fat, miniFatStart, miniFatSectors);
    if (miniStreamSectors) Chain(fat, miniStreamStart, miniStreamSectors);
    for (Node* n : order) {
        // Must pick the same streams that were counted in bigSectors, or next would not end at
        // totalSectors.
        if (n->type != kStream || n->data->size() < kMiniCutoff) continue;
        uint32_t count = SectorsFor(n->data->size(), kSector);
        n->start = next;
        Chain(fat, next, count);
        next += count;
    }
    const uint32_t fatStart = next;
    for (uint32_t i = 0; i < fatSectors; ++i) fat[fatStart + i] = kFatSector;
    next += static_cast<uint32_t>(fatSectors);
    const uint32_t difatStart = next;
    for (uint32_t i = 0; i < difatSectors; ++i) fat[difatStart + i] = kDifatSector;
    next += static_cast<uint32_t>(difatSectors);
    root.start = miniStreamStart;

    std::string file(static_cast<size_t>(totalSectors + 1) * kSector, '\0');
    // The header takes the first 512 bytes, so sector 0 begins at 512 and sector 3 at 2048.
    auto sectorAt = [](uint32_t sector) { return static_cast<size_t>(sector + 1) * kSector; };

    // The header.
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(&file[0], signature, sizeof signature);
    Put16(file, 24, 0x003E);
    Put16(file, 26, 0x0003);
    Put16(file, 28, 0xFFFE);
    // 9 and 6 are the powers of two behind kSector and kMiniSector (512 and 64), so they have to
    // change with them.
    Put16(file, 30, 9);
    Put16(file, 32, 6);
    Put32(file, 44, static_cast<uint32_t>(fatSectors));
    Put32(file, 48, dirStart);
    Put32(file, 56, kMiniCutoff);
    Put32(file, 60, miniFatStart);
    Put32(file, 64, miniFatSectors);
    Put32(file, 68, difatSectors ? difatStart : kEndOfChain);
    Put32(file, 72, static_cast<uint32_t>(difatSectors));
    for (uint32_t i = 0; i < kHeaderDifat; ++i) Put32(file, 76 + 4 * i, i < fatSectors ? fatStart + i : kFree);
    // The list of table sectors beyond the header's: 127 per sector, then the next one's number.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        size_t at = sectorAt(difatStart + d);
        for (uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
            uint64_t i = kHeaderDifat + static_cast<uint64_t>(d) * (kIdsPerSector - 1) + k;
            Put32(file, at + 4 * k, i < fatSectors ? fatStart + static_cast<uint32_t>(i) : kFree);
        }
        Put32(file, at + 4 * (kIdsPerSector - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }
    for (size_t i = 0; i < fat.size(); ++i) Put32(file, sectorAt(fatStart) + 4 * i, fat[i]);
    for (size_t i = 0; i < miniFat.size(); ++i) Put32(file, sectorAt(miniFatStart) + 4 * i, miniFat[i]);
    // A zero would read as a link to mini sector 0, so the rest of the last sector is marked free.
    for (size_t i = miniFat.size(); i < static_cast<size_t>(miniFatSectors) * kIdsPerSector; ++i)
        Put32(file, sectorAt(miniFatStart) + 4 * i, kFree);

    // The directory; entries past the last are free (no name, no links).
    const size_t dir = sectorAt(dirStart);
    // Four entries fit a sector: five elements take two sectors, leaving entries 5 to 7. Their
    // links are set because zero would mean the root entry.
    for (size_t e = order.size(); e < static_cast<size_t>(dirSectors) * (kSector / kEntryBytes); ++e) {
        size_t at = dir + e * kEntryBytes;
        Put32(file, at + 68, kNoEntry);
        Put32(file, at + 72, kNoEntry);
        Put32(file, at + 76, kNoEntry);
    }
    for (Node* n : order) {
        size_t at = dir + static_cast<size_t>(n->index) * kEntryBytes;
        for (size_t i = 0; i < n->name.size(); ++i) Put16(file, at + 2 * i, static_cast<unsigned char>(n->name[i]));
        // The length is in bytes and includes the closing null: Root Entry has 10 characters and
        // gives 22. The null is already there from the zero-filled file.
        Put16(file, at + 64, static_cast<uint16_t>(2 * (n->name.size() + 1)));
        file[at + 66] = static_cast<char>(n->type);
        file[at + 67] = static_cast<char>(n->color);
        Put32(file, at + 68, n->left);
        Put32(file, at + 72, n->right);
        Put32(file, at + 76, n->child);
        // The root entry describes the mini stream, so its size counts whole mini sectors, padding
        // included.
        uint64_t size = n->type == kRoot ? miniStreamBytes : n->type == kStream ? n->data->size() : 0;
        Put32(file, at + 116, n->type == kStorage ? 0 : n->start);
        Put32(file, at + 120, static_cast<uint32_t>(size));
        if (n->type != kStream || n->data->empty()) continue;
        // The stream's bytes.
        if (n->data->size() < kMiniCutoff) {
            // The mini stream is one run of sectors, so plain multiplication finds the place:
            // start 3 lies 192 bytes in.
            size_t to = sectorAt(miniStreamStart) + static_cast<size_t>(n->start) * kMiniSector;
            std::memcpy(&file[to], n->data->data(), n->data->size());
        } else {
            std::memcpy(&file[sectorAt(n->start)], n->data->data(), n->data->size());
        }
    }
    return file;
}

}  // namespace host
