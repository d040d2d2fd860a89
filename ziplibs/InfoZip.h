// The bridge to the zip library (ZIPDLL.LIB) and the unzip library (UNZDLL.LIB), loaded at run
// time from the plugin's own folder.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "common/Win32Handles.h"

struct ZipParams;
struct UnzipParams;

using ZipVersionProc = uint32_t(WINAPI*)();
using ZipExecProc = int(WINAPI*)(ZipParams*);
using UnzipVersionProc = uint32_t(WINAPI*)();
using UnzipExecProc = int(WINAPI*)(UnzipParams*);

extern const char kZipLibraryName[];    // "ZIPDLL.LIB"
extern const char kUnzipLibraryName[];  // "UNZDLL.LIB"

class CInfoZip {
public:
    // Error codes kept in ErrorState.
    enum : int32_t { kNoError = 0, kLoadFailed = 1, kEntryMissing = 2, kNotLoaded = 3 };

    // libraryDir: the folder the libraries are loaded from, with its trailing backslash. They are
    // always loaded by full path, so that a same-named library elsewhere on the search path
    // cannot stand in for them.
    explicit CInfoZip(std::string libraryDir);
    virtual ~CInfoZip();
    CInfoZip(const CInfoZip&) = delete;
    CInfoZip& operator=(const CInfoZip&) = delete;

    int LoadZipLibrary();
    int LoadUnzipLibrary();
    int IsZipLoaded() const;
    int IsUnzipLoaded() const;
    int UnloadZipLibrary();
    int UnloadUnzipLibrary();
    int UnloadLibraries();
    uint32_t GetZipVersion();
    uint32_t GetUnzipVersion();

    int32_t ErrorState = kNoError;
    ModuleHandle ZipModule;
    ModuleHandle UnzipModule;
    ZipExecProc ZipExecEntry = nullptr;
    UnzipExecProc UnzipExecEntry = nullptr;
    ZipVersionProc ZipVersionEntry = nullptr;
    UnzipVersionProc UnzipVersionEntry = nullptr;

private:
    std::string libraryDir_;
};

// Keeps the libraries an instance has loaded (both, with their entry points) loaded for the
// process, until ReleaseKeptLibraries: the host opens and closes a file's panel often, and
// loading both anew at every opening cost more than the rest of it. Once kept, a library
// stays as it was loaded, whatever becomes of its file meanwhile.
void KeepLibrariesLoaded(const CInfoZip& zip);
// At the host's exit: the libraries go once the last instance has freed its own hold.
void ReleaseKeptLibraries();
