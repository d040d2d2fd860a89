// What the file system says about an MD file before the plugin is handed it: whether it is
// read-only, whether another program holds it open, and whether it is an MD file at all.
#pragma once

#include <string>

namespace zhost {

bool IsReadOnlyFile(const std::string& oemPath);

// True when the file cannot be opened the way the plugin opens it (to read, and to write
// unless read-only, with no one else sharing it) because another program has it open.
bool HeldByAnotherProgram(const std::string& oemPath, bool readOnly);

// What a file holds, as far as telling an MD file from other files goes: a compound file with
// the metadata stream. Unknown when it cannot be read, or its structure is damaged.
enum class MdContent { MdFile, Empty, NotCompound, NoMetadata, Unknown };
MdContent ContentOf(const std::string& oemPath);

}  // namespace zhost
