// The MD file's name as structured storage wants it.
#pragma once

#include <string>

// Widens a name given in the code page of the process's file functions (OEM once the host
// has called SetFileApisToOEM) to UTF-16; false when it does not convert or exceeds 260 units.
bool WidenFileName(const char* name, std::wstring& wide);
