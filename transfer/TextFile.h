// A text written out as a file for the viewer, quick view, find and copying out, from its bytes
// as the core read them: whole, or no file at all.
#pragma once

#include <string>

// Writes the bytes into the file at path, created anew; a read-only file of that name (a layout
// from an earlier extraction) is replaced when replaceReadOnly. 1 when the whole text is there;
// 0 when it cannot be written or the name is a device's, and no partial file is left then.
int WriteTextFile(const char* path, const std::string& bytes, bool replaceReadOnly);
