// Whether an MD file takes a save at all, asked before anything is made for one (a command
// refuses before it reads the new text, an editor before it opens).
#pragma once

#include <string>

#include "core/Result.h"

namespace core {

// Ok; ReadOnlyFile for a file marked read-only, refused even where the platform would let the
// write through (an administrator, Wine run as root); NoFile when no file is at the name.
Result Writable(const std::wstring& fileName);

}  // namespace core
