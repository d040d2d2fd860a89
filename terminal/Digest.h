// A digest of bytes (SHA-256), to tell later whether a file still holds what was written.
// Pure code over bytes.
#pragma once

#include <string>

namespace zhost {

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace zhost
