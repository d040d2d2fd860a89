// What the file system says about an MD file before the plugin is handed it: whether it is
// read-only, and whether another program holds it open.
#pragma once

#include <string>

namespace zhost {

bool IsReadOnlyFile(const std::string& oemPath);

// True when the file cannot be opened the way the plugin opens it (to read, and to write
// unless read-only, with no one else sharing it) because another program has it open.
bool HeldByAnotherProgram(const std::string& oemPath, bool readOnly);

}  // namespace zhost
