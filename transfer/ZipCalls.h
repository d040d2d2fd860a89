// The zip and unzip jobs: each fills one parameter record, hands it to the library's
// Exec entry point through the bridge, and frees the buffers the record points to.
#pragma once

#include <cstdint>

#include <windows.h>

#include "ziplibs/InfoZip.h"
#include "ziplibs/ZipParams.h"

// The callback handed to both libraries: returns 0 on every call and does nothing else.
uint32_t WINAPI ArchiveCallback(void* libraryRecord);

// Write the fixed values of the record's table; the version value is asked of the library anew.
// Every byte of the record is written: the count is 0, the name and every file spec slot null.
void FillZipParams(CInfoZip& archiver, ZipParams& params);
void FillUnzipParams(CInfoZip& archiver, UnzipParams& params);

// Free the name copy, then as many file specs as the record counts; the pointers become null.
void FreeZipParams(ZipParams& params);
void FreeUnzipParams(UnzipParams& params);

// Has the zip library make zipName holding the named files (relative names are files in the
// current directory, which is not changed). 1 when the library's count equals count, else 0;
// 0 without calling the library when it is not loaded, when count is negative or over 4096, or
// when a name does not fit a file spec (260 characters at most).
int ZipFiles(CInfoZip& archiver, const char* zipName, const char* const* names, int count);

// Has the unzip library extract every entry of zipName into destDir: destDir is the current
// directory for the length of the call, and the previous one is restored in every case.
// 1 once the library has been called; 0 when the unzip library is not loaded or destDir cannot
// be made current (the library is then not called: it would extract into the wrong folder).
int UnzipArchive(CInfoZip& archiver, const char* zipName, const char* destDir);
