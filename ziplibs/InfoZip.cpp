#include "ziplibs/InfoZip.h"

#include <mutex>
#include <vector>

const char kZipLibraryName[] = "ZIPDLL.LIB";
const char kUnzipLibraryName[] = "UNZDLL.LIB";

namespace {

// Loads dir + name; a missing folder never falls back to the search path.
HMODULE LoadFromFolder(const std::string& dir, const char* name) {
    if (dir.empty()) return nullptr;
    std::string path = dir + name;
    if (path.size() >= MAX_PATH) return nullptr;
    return LoadLibraryA(path.c_str());
}

template <typename Proc>
Proc Entry(HMODULE module, const char* name) {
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
        ZipExecEntry = nullptr;
        ZipVersionEntry = nullptr;
    }
    return 1;
}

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

namespace {

std::mutex g_KeptLock;
// A hold of our own on each library kept. Never destroyed: were the host to free this plugin
// without ExitFAR, freeing libraries while the loader unloads this one would not be safe.
std::vector<ModuleHandle>& Kept() {
    static auto* kept = new std::vector<ModuleHandle>;
    return *kept;
}

void Keep(HMODULE module) {
    if (!module) return;
    for (const ModuleHandle& kept : Kept()) {
        if (kept.Get() == module) return;
    }
    // A reference of our own, taken from the module itself: no path is looked up again.
    HMODULE held = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(module), &held) && held)
        Kept().emplace_back(held);
}

}  // namespace

void KeepLibrariesLoaded(const CInfoZip& zip) {
    if (!zip.IsZipLoaded() || !zip.IsUnzipLoaded()) return;
    std::lock_guard<std::mutex> hold(g_KeptLock);
    Keep(zip.ZipModule.Get());
    Keep(zip.UnzipModule.Get());
}

void ReleaseKeptLibraries() {
    std::lock_guard<std::mutex> hold(g_KeptLock);
    Kept().clear();
}
