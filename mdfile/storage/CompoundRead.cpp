/*
 * Turns a stream's sector chain into runs of file offsets, then copies bytes through those runs.
 * StreamPieces walks the table that the stream's size selects and hands each sector to Append,
 * which joins neighbours. ReadStreamPieces needs the finished list, in stream order, and can serve
 * any range from it; ReadCompoundStream does both steps for a whole stream. No state is kept
 * between calls.
 */
#include "mdfile/storage/CompoundRead.h"

#include <algorithm>
#include <cstring>
#include <new>

#ifdef _WINDOWS_
#error "the compound file reader must stay free of Windows headers"
#endif

namespace {

constexpr uint32_t kMiniSectorBytes = 64;
constexpr uint64_t kMiniCutoff = 4096;

void Append(std::vector<StreamPiece>& pieces, uint64_t at, uint64_t fileOffset, uint32_t length) {
    if (!pieces.empty()) {
        StreamPiece& last = pieces.back();
        // Joining needs no check of `at`, since callers append in stream order. The bound keeps a
        // joined length within 31 bits; a longer run starts a new piece.
        if (last.fileOffset + last.length == fileOffset && last.length <= 0x7FFFFFFFu - length) {
            last.length += length;
            return;
        }
    }
    pieces.push_back({at, fileOffset, length});
}

}  // namespace

// On false, pieces may still hold the part of the chain walked so far.
bool StreamPieces(const CompoundLayout& layout, const CompoundElement& element, std::vector<StreamPiece>& pieces) {
    pieces.clear();
    if (element.kind != CompoundKind::Stream) return false;
    const uint64_t size = element.size;
    if (size == 0) return true;
    const uint64_t sectorBytes = layout.sectorBytes;
    if (sectorBytes == 0) return false;
    if (size >= kMiniCutoff) {
        // Never more steps than the table has links: a loop ends there.
        uint64_t at = 0;
        uint32_t s = element.start;
        for (size_t steps = 0; at < size; ++steps) {
            // An end-of-chain mark is larger than any table index, so a chain that ends before
            // size bytes fails here too.
            if (s >= layout.fat.size() || steps >= layout.fat.size()) return false;
            const uint64_t take = std::min<uint64_t>(sectorBytes, size - at);
            // Sector 0 follows the header, hence the + 1: with 512-byte sectors, sector 3 starts
            // at 2048.
            Append(pieces, at, (uint64_t{s} + 1) * sectorBytes, static_cast<uint32_t>(take));
            at += take;
            s = layout.fat[s];
        }
        return true;
    }
    uint64_t at = 0;
    uint32_t m = element.start;
    for (size_t steps = 0; at < size; ++steps) {
        if (m >= layout.miniFat.size() || steps >= layout.miniFat.size()) return false;
        // With 512-byte sectors, mini sector 10 is at 640 in the mini stream: entry 1 of
        // miniStream, 128 bytes in.
        const uint64_t inMini = uint64_t{m} * kMiniSectorBytes;
        const uint64_t take = std::min<uint64_t>(kMiniSectorBytes, size - at);
        // The last mini sector may reach past the root's size, into the rest of its last sector,
        // as the check lets it.
        const uint64_t sector = inMini / sectorBytes;
        if (sector >= layout.miniStream.size()) return false;
        // A mini sector never straddles two sectors: both sizes are powers of two.
        Append(pieces, at, (uint64_t{layout.miniStream[sector]} + 1) * sectorBytes + inMini % sectorBytes,
               static_cast<uint32_t>(take));
        at += take;
        m = layout.miniFat[m];
    }
    return true;
}

bool ReadStreamPieces(CompoundSource& source, const std::vector<StreamPiece>& pieces, uint64_t offset, uint8_t* out,
                      size_t n) {
    if (n == 0) return true;
    // The first piece that holds offset.
    auto it = std::upper_bound(pieces.begin(), pieces.end(), offset,
                               [](uint64_t o, const StreamPiece& p) { return o < p.at; });
    if (it == pieces.begin()) return false;
    --it;
    const uint64_t fileSize = source.Size();
    for (; n > 0; ++it) {
        // Checked again for each piece, so a gap or an early end of the list fails; out may by
        // then be partly written.
        if (it == pieces.end() || offset < it->at || offset - it->at >= it->length) return false;
        const uint64_t within = offset - it->at;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(it->length - within, n));
        const uint64_t from = it->fileOffset + within;
        // For a file of 1000 bytes, a take of 200 from 900 reads 100 and zeroes 100. Source is
        // never asked for bytes past its Size().
        const size_t inFile = from >= fileSize ? 0 : static_cast<size_t>(std::min<uint64_t>(take, fileSize - from));
        if (inFile && !source.Read(from, out, inFile)) return false;
        std::memset(out + inFile, 0, take - inFile);
        out += take;
        offset += take;
        n -= take;
    }
    return true;
}

bool ReadCompoundStream(CompoundSource& source, const CompoundLayout& layout, const CompoundElement& element,
                        std::vector<uint8_t>& out) {
    out.clear();
    std::vector<StreamPiece> pieces;
    // An empty stream gives no pieces and succeeds with out empty, so only the result tells it
    // from a failure.
    if (!StreamPieces(layout, element, pieces)) return false;
    if (element.size > 0x7FFFFFFFu) return false;  // no text is anywhere near
    try {
        out.resize(static_cast<size_t>(element.size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ReadStreamPieces(source, pieces, 0, out.data(), out.size())) {
        out.clear();
        return false;
    }
    return true;
}
