// The zip envelope: a one-entry zip around a stream's raw deflate data, written for
// the unzip library, and the deflate data taken back out of the zip the zip library made.
//
// The byte-level parts (ZipEnvelope.cpp) are pure and need no windows.h; WriteZipEnvelope
// (ZipEnvelopeFile.cpp) does the file I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr size_t kEnvelopeOverhead = 98;  // the file is 98 + 2n + S bytes long

// The three fixed parts after their signatures, zero-filled but for their non-zero fields:
// the local header's offsets 4..29, the central directory header's 4..45, the end record's
// 4..21 (n the entry name's length, S the data's length).
std::array<uint8_t, 26> EnvelopeLocalHeaderRest(uint16_t n, uint32_t S);
std::array<uint8_t, 42> EnvelopeCentralHeaderRest(uint16_t n, uint32_t S);
std::array<uint8_t, 18> EnvelopeEndRecordRest(uint16_t n, uint32_t centralOffset);
std::array<uint8_t, 4> SignatureBytes(uint32_t signature);

// Whether an envelope of that name and data length can be written: n fits 16 bits and the
// file's 98 + 2n + S bytes fit 32-bit offsets.
bool EnvelopeFits(size_t n, size_t S);

// The whole envelope in memory, the same bytes WriteZipEnvelope writes; empty when it does not fit.
std::vector<uint8_t> BuildZipEnvelope(const char* name, size_t n, const uint8_t* data, size_t S);

enum class EnvelopeCheck {
    Ok,
    TooShort,          // shorter than a local header, or than 98 + 2n bytes
    BadSignature,      // no local header signature at offset 0
    NotDeflate,        // compression method other than 8
    Encrypted,         // general-purpose flag bit 0
    DataDescriptor,    // general-purpose flag bit 3
    ExtraField,        // the local header has an extra field
    SizeMismatch,      // the header's compressed size is given and differs from the data's length
    BadLayout,         // no central directory header, or no end record, where the layout puts them,
                       // or the central directory's name differs, or a comment
};

struct EnvelopeData {
    size_t offset = 0;  // 30 + n
    size_t length = 0;  // L - 98 - 2n
};

// FindEnvelopeData, with the checks before its data goes into the MD file: the local
// header signature, method 8, no encryption, no data descriptor, no extra field, a name length
// that fits the file, and a data length that is not negative and equals the header's compressed
// size when that is given (non-zero); then the central directory header right after the data,
// carrying the same name with no extra field or comment, and the end record, with no comment,
// at the file's end. `out` is set only when the result is Ok.
EnvelopeCheck FindEnvelopeData(const uint8_t* bytes, size_t L, EnvelopeData& out);

// Creates the file (CREATE_ALWAYS, no sharing) and writes the envelope in nine pieces, one
// write call each. 1 when written whole; 0 when the file cannot be created, a write or the
// close fails, or the envelope does not fit, in which case no partial file is left behind.
int WriteZipEnvelope(const char* path, const char* name, const uint8_t* data, uint32_t S);
