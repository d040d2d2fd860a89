/*
 * Binds two separate DLLs at run time, one for zipping and one for unzipping, both taken from the
 * same given folder. Each load call resolves a version query and an Exec entry; a library counts
 * as loaded only while its module and both entries are set, and the version queries refuse to run
 * otherwise. Failures return 0 and leave their cause in ErrorState, which a later success does not
 * reset. The two halves are independent: either can be loaded or released without the other, and
 * the destructor releases both.
 */
#include "transfer/InfoZip.h"

const char kZipLibraryName[] = "ZIPDLL.LIB";
const char kUnzipLibraryName[] = "UNZDLL.LIB";

namespace {

// Loads dir + name; a missing folder never falls back to the search path.
HMODULE LoadFromFolder(const std::string& dir, const char* name) {
    if (dir.empty()) return nullptr;
    // Joined as they stand, so dir must end in its separator: "C:\Zip\" and "ZIPDLL.LIB" give
    // "C:\Zip\ZIPDLL.LIB".
    std::string path = dir + name;
    // MAX_PATH (260) counts the terminating null, so the longest path let through has 259
    // characters.
    if (path.size() >= MAX_PATH) return nullptr;
    return LoadLibraryA(path.c_str());
}

template <typename Proc>
Proc Entry(HMODULE module, const char* name) {
    // GetProcAddress gives null for a name the module does not export; null survives both casts,
    // and the load calls test for it.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

CInfoZip::CInfoZip(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}

CInfoZip::~CInfoZip() { UnloadLibraries(); }

int CInfoZip::LoadZipLibrary() {
    if (IsZipLoaded()) return 1;
    ZipModule = ModuleHandle(LoadFromFolder(libraryDir_, kZipLibraryName));
    if (!ZipModule) {
        ErrorState = kLoadFailed;
        return 0;
    }
    ZipVersionEntry = Entry<ZipVersionProc>(ZipModule.Get(), "GetZipDllVersion");
    ZipExecEntry = Entry<ZipExecProc>(ZipModule.Get(), "ZipDllExec");
    if (!ZipVersionEntry || !ZipExecEntry) {
        // Not usable: freed at once, so that it never counts as loaded.
        ErrorState = kEntryMissing;
        ZipModule.Reset();
        ZipVersionEntry = nullptr;
        ZipExecEntry = nullptr;
        return 0;
    }
    return 1;
}

int CInfoZip::LoadUnzipLibrary() {
    if (IsUnzipLoaded()) return 1;
    UnzipModule = ModuleHandle(LoadFromFolder(libraryDir_, kUnzipLibraryName));
    if (!UnzipModule) {
        ErrorState = kLoadFailed;
        return 0;
    }
    UnzipVersionEntry = Entry<UnzipVersionProc>(UnzipModule.Get(), "GetUnzDllVersion");
    UnzipExecEntry = Entry<UnzipExecProc>(UnzipModule.Get(), "UnzDllExec");
    if (!UnzipVersionEntry || !UnzipExecEntry) {
        ErrorState = kEntryMissing;
        UnzipModule.Reset();
        UnzipVersionEntry = nullptr;
        UnzipExecEntry = nullptr;
        return 0;
    }
    return 1;
}

int CInfoZip::IsZipLoaded() const { return ZipModule && ZipVersionEntry && ZipExecEntry; }

int CInfoZip::IsUnzipLoaded() const { return UnzipModule && UnzipVersionEntry && UnzipExecEntry; }

int CInfoZip::UnloadZipLibrary() {
    if (IsZipLoaded()) {
        ZipModule.Reset();
        // The entries point into the module just released, so they must not outlive it.
        ZipExecEntry = nullptr;
        ZipVersionEntry = nullptr;
    }
    return 1;
}

// Does nothing when not loaded: a failed load has already released its own module, so nothing is
// left to free.
int CInfoZip::UnloadUnzipLibrary() {
    if (IsUnzipLoaded()) {
        UnzipModule.Reset();
        UnzipExecEntry = nullptr;
        UnzipVersionEntry = nullptr;
    }
    return 1;
}

int CInfoZip::UnloadLibraries() {
    UnloadZipLibrary();
    UnloadUnzipLibrary();
    return 1;
}

uint32_t CInfoZip::GetZipVersion() {
    if (!IsZipLoaded()) {
        ErrorState = kNotLoaded;
        return 0;
    }
    return ZipVersionEntry();
}

uint32_t CInfoZip::GetUnzipVersion() {
    if (!IsUnzipLoaded()) {
        ErrorState = kNotLoaded;
        return 0;
    }
    return UnzipVersionEntry();
}
