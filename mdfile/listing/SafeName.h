// Names from the MD file become folder names in the panel's path and names of extracted
// files; a name must not be able to turn into a different path.
#pragma once

#include <cstddef>

// Replaces, in place, every character that a file name cannot hold (\ / : * ? " < > | and
// control characters) by "_"; an empty, "." or ".." name becomes "_". cap is the buffer's
// size and must be at least 2.
void MakeSafeFileName(char* name, size_t cap);
