// Whole-file reading and writing for the two libraries, through the Win32 file functions only:
// names are in the code page of the process's file functions (OEM under the host), which the C
// runtime's file functions would not honour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <windows.h>

namespace ziplibs {

// Reads the whole file; false when it cannot be opened or read, or is over `limit` bytes.
// lastWrite, when given, gets the file's last write time.
bool ReadWholeFile(const char* name, size_t limit, std::vector<uint8_t>& bytes, FILETIME* lastWrite = nullptr);

// Creates (or replaces) the file and writes the bytes; every write and the close are checked,
// and on any failure the file is deleted, so that no partial file is left behind.
bool WriteWholeFile(const char* name, const uint8_t* data, size_t size);

}  // namespace ziplibs
