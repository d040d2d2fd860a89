// What the benchmark reads through the platform beside the plugin: a stream's bytes whole, and
// a path of the bench (as the file functions take it) for the platform's wide functions.
#pragma once

#include <string>

#include <objbase.h>

namespace bench {

// The stream's bytes from its start; false (bytes empty) when they cannot all be read.
bool ReadWholeStream(IStream* stream, std::string& bytes);

// The path in the code page the file functions take (OEM once the host has set them so), widened.
std::wstring WidePath(const std::string& path);

}  // namespace bench
