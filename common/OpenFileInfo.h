// What the file system tells of an open file, as GetFileInformationByHandle tells it, asked in
// the cheap parts: its attributes, times, size, links and file index each cost little, while the
// volume's serial number costs more than all of them together (under Wine, most of a
// millisecond: a walk asks it several times for every text). The serial is therefore asked once
// for each name and kept for the process: the file at a name may be replaced, but only by one of
// the same folder, so of the same volume.
#pragma once

#include <windows.h>

// Fills info for the handle, opened by the name given (the key of the kept serial). False when
// the handle cannot be asked; info is then not to be used.
bool QueryOpenFile(HANDLE file, const wchar_t* name, BY_HANDLE_FILE_INFORMATION& info);
bool QueryOpenFile(HANDLE file, const char* name, BY_HANDLE_FILE_INFORMATION& info);
