// Owners of Win32 handles: each closes what it holds exactly once.
#pragma once

#include <utility>

#include <windows.h>

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    FileHandle& operator=(FileHandle&& o) noexcept {
        if (this != &o) {
            Close();
            h_ = std::exchange(o.h_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    ~FileHandle() { Close(); }

    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    // Closes now and says whether the close itself succeeded (a write can fail there).
    bool Close() {
        if (!Valid()) return true;
        return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

class ModuleHandle {
public:
    ModuleHandle() = default;
    explicit ModuleHandle(HMODULE h) : h_(h) {}
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;
    ModuleHandle(ModuleHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    ModuleHandle& operator=(ModuleHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    ~ModuleHandle() { Reset(); }

    HMODULE Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset() {
        if (h_) FreeLibrary(std::exchange(h_, nullptr));
    }

private:
    HMODULE h_ = nullptr;
};

// A search of FindFirstFileA, closed with FindClose exactly once.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (Valid()) FindClose(h_);
    }

    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};

// The process and thread handles that CreateProcess hands back, each closed exactly once.
class ProcessHandles {
public:
    ProcessHandles() = default;
    explicit ProcessHandles(const PROCESS_INFORMATION& pi) : process_(pi.hProcess), thread_(pi.hThread) {}

    HANDLE Process() const { return process_.Get(); }
    // Waits for the process to end; its exit code, or `failed` when it cannot be read.
    DWORD WaitForExit(DWORD failed = 1) const {
        WaitForSingleObject(process_.Get(), INFINITE);
        DWORD code = failed;
        if (!GetExitCodeProcess(process_.Get(), &code)) code = failed;
        return code;
    }

private:
    FileHandle process_;
    FileHandle thread_;
};

// An open registry key, closed exactly once.
class RegistryKey {
public:
    explicit RegistryKey(HKEY k = nullptr) : key_(k) {}
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    HKEY Get() const { return key_; }
    // For the out-parameter of RegOpenKeyEx and RegCreateKeyEx: closes what is held first.
    HKEY* Receive() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
        return &key_;
    }

private:
    HKEY key_;
};

// Sets the process current directory and puts the old one back when it goes.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() {
        DWORD n = GetCurrentDirectoryA(sizeof saved_, saved_);
        valid_ = n > 0 && n < sizeof saved_;
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;
    ~CurrentDirectoryGuard() {
        if (valid_) SetCurrentDirectoryA(saved_);
    }
    // Whether the directory could be saved (and so will be put back).
    bool Saved() const { return valid_; }

private:
    char saved_[MAX_PATH + 1] = {};
    bool valid_ = false;
};
