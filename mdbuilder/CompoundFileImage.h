// The bytes of a compound file (version 3: 512-byte sectors, 64-byte mini sectors), laid out in
// one pass. Creating elements one by one through the platform's structured storage costs time
// that grows with the square of their number (a file of thousands of objects takes many
// minutes); this writes the same elements in a fraction of a second. Each storage's children
// form a balanced tree, as the platform's own writer keeps them.
//
// Pure code over bytes: nothing here depends on Windows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// Paths are element names joined by '/'; storages are implied by the streams below them and may
// also be named on their own. Names are ASCII, at most 31 characters. Empty when a name does not
// fit those rules, a path is both a stream and a storage, or the file would exceed 4 GB.
std::string CompoundFileImage(const std::vector<std::string>& storages,
                              const std::vector<std::pair<std::string, std::string>>& streams);

}  // namespace host
