// The byte-level parts of the zip envelope: pure code over bytes.
#include "transfer/ZipEnvelope.h"

#include <cstring>

#include "common/LittleEndian.h"

namespace {

constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
// Sizes with the signature but without names: 30 + 46 + 22 = 98, which is kEnvelopeOverhead. The
// name follows both the local and the central header, hence the 2n in the file's length.
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kCentralHeaderBytes = 46;
constexpr size_t kEndRecordBytes = 22;

// Low byte first, as zip stores its numbers: 0x0102 becomes 02 01. The caller must keep at + 1
// below N, as nothing checks it.
template <size_t N>
void Put16(std::array<uint8_t, N>& a, size_t at, uint16_t v) {
    a[at] = static_cast<uint8_t>(v);
    a[at + 1] = static_cast<uint8_t>(v >> 8);
}

template <size_t N>
void Put32(std::array<uint8_t, N>& a, size_t at, uint32_t v) {
    // Low half first, so the local header signature 0x04034B50 comes out as 50 4B 03 04.
    Put16(a, at, static_cast<uint16_t>(v));
    Put16(a, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::array<uint8_t, 4> SignatureBytes(uint32_t signature) {
    std::array<uint8_t, 4> a{};
    Put32(a, 0, signature);
    return a;
}

// Offsets below are those of the header, less the 4 bytes of its signature.
std::array<uint8_t, 26> EnvelopeLocalHeaderRest(uint16_t n, uint32_t S) {
    std::array<uint8_t, 26> a{};
    Put16(a, 8 - 4, kMethodDeflate);
    Put32(a, 18 - 4, S);  // compressed size; CRC-32 and uncompressed size stay 0
    Put16(a, 26 - 4, n);
    return a;
}

std::array<uint8_t, 42> EnvelopeCentralHeaderRest(uint16_t n, uint32_t S) {
    std::array<uint8_t, 42> a{};
    Put16(a, 10 - 4, kMethodDeflate);
    Put32(a, 20 - 4, S);
    // The extra field and comment lengths that follow, at 30 and 32, stay 0, so this entry takes
    // exactly 46 + n bytes.
    Put16(a, 28 - 4, n);
    return a;  // the local header's offset (42) is 0
}

std::array<uint8_t, 18> EnvelopeEndRecordRest(uint16_t n, uint32_t centralOffset) {
    std::array<uint8_t, 18> a{};
    Put16(a, 8 - 4, 1);  // entries on this disk
    Put16(a, 10 - 4, 1);  // entries in total
    // Size of the central directory, which is one header and its name: a name of 8 characters
    // gives 54.
    Put32(a, 12 - 4, static_cast<uint32_t>(n) + kCentralHeaderBytes);
    Put32(a, 16 - 4, centralOffset);
    return a;
}

bool EnvelopeFits(size_t n, size_t S) {
    if (n > 0xFFFF) return false;
    // Added up in 64 bits, so the sum cannot wrap where size_t has 32. For n = 8 the largest S
    // that passes is 4294967295 - 98 - 16 = 4294967181.
    const uint64_t total = static_cast<uint64_t>(kEnvelopeOverhead) + 2u * static_cast<uint64_t>(n) + S;
    return total <= 0xFFFFFFFFull;
}

std::vector<uint8_t> BuildZipEnvelope(const char* name, size_t n, const uint8_t* data, size_t S) {
    // After this check the narrowing casts below lose nothing.
    if (!EnvelopeFits(n, S)) return {};
    const auto n16 = static_cast<uint16_t>(n);
    const auto s32 = static_cast<uint32_t>(S);
    ByteWriter w;
    auto put = [&w](const auto& a) { w.Bytes(a.data(), a.size()); };
    // The order fixes every offset. With n = 8 and S = 100 the data starts at 38, the central
    // header at 138 and the end record at 192, and the envelope is 214 bytes long.
    put(SignatureBytes(kLocalHeaderSignature));
    put(EnvelopeLocalHeaderRest(n16, s32));
    w.Bytes(name, n);
    w.Bytes(data, S);
    put(SignatureBytes(kCentralHeaderSignature));
    put(EnvelopeCentralHeaderRest(n16, s32));
    w.Bytes(name, n);
    put(SignatureBytes(kEndRecordSignature));
    put(EnvelopeEndRecordRest(n16, static_cast<uint32_t>(kLocalHeaderBytes + n + S)));
    return w.Take();
}

// Derives the data's length from the file's size and the name length, not from the header's
// compressed size, then checks that the other records stand where that length puts them. For L =
// 214 and n = 8 the offset is 38 and the length 214 - 98 - 16 = 100.
EnvelopeCheck FindEnvelopeData(const uint8_t* bytes, size_t L, EnvelopeData& out) {
    ByteReader r(bytes, L);
    uint32_t signature = 0, compressedSize = 0;
    uint16_t flags = 0, method = 0, n = 0, extra = 0;
    // Covers the fixed-offset header reads that follow, whose own results are not looked at.
    if (!r.Has(0, kLocalHeaderBytes)) return EnvelopeCheck::TooShort;
    r.U32(0, signature);
    r.U16(6, flags);
    r.U16(8, method);
    r.U32(18, compressedSize);
    r.U16(26, n);
    r.U16(28, extra);
    if (signature != kLocalHeaderSignature) return EnvelopeCheck::BadSignature;
    if (method != kMethodDeflate) return EnvelopeCheck::NotDeflate;
    if (flags & kFlagEncrypted) return EnvelopeCheck::Encrypted;
    if (flags & kFlagDataDescriptor) return EnvelopeCheck::DataDescriptor;
    if (extra != 0) return EnvelopeCheck::ExtraField;
    // The name fits and the data length L - 98 - 2n is not negative.
    if (L < kEnvelopeOverhead + 2u * static_cast<size_t>(n)) return EnvelopeCheck::TooShort;
    const size_t offset = kLocalHeaderBytes + n;
    const size_t length = L - kEnvelopeOverhead - 2u * static_cast<size_t>(n);
    // A compressed size of 0 is taken as not given and accepted for data of any length.
    if (compressedSize != 0 && compressedSize != length) return EnvelopeCheck::SizeMismatch;

    // The rest of the layout the length above takes for granted.
    const size_t central = offset + length;
    // By the length's derivation central + 46 + n equals end, so the reads and the name comparison
    // below stay inside the file.
    const size_t end = L - kEndRecordBytes;
    uint16_t centralNameLength = 0, centralExtra = 0, centralComment = 0, endComment = 0, entries = 0;
    r.U32(central, signature);
    r.U16(central + 28, centralNameLength);
    r.U16(central + 30, centralExtra);
    r.U16(central + 32, centralComment);
    if (signature != kCentralHeaderSignature || centralNameLength != n || centralExtra != 0 || centralComment != 0)
        return EnvelopeCheck::BadLayout;
    // Both names have n bytes here, so they are compared without needing a terminating null.
    if (std::memcmp(bytes + kLocalHeaderBytes, bytes + central + kCentralHeaderBytes, n) != 0)
        return EnvelopeCheck::BadLayout;
    r.U32(end, signature);
    r.U16(end + 10, entries);
    // A comment would follow the end record, which then could not be the file's last 22 bytes.
    r.U16(end + 20, endComment);
    if (signature != kEndRecordSignature || entries != 1 || endComment != 0) return EnvelopeCheck::BadLayout;

    out.offset = offset;
    out.length = length;
    return EnvelopeCheck::Ok;
}
