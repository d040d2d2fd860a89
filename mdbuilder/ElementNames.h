// A compound file's element path as the builder takes it: names joined by '/'.
//
// Pure code over bytes: nothing here depends on Windows.
#pragma once

#include <string>
#include <vector>

namespace host {

// The names of the path from the top, empty ones (a leading, doubled or trailing '/') passed over.
std::vector<std::string> ElementNames(const std::string& path);

}  // namespace host
