// A text placed so that its terminating zero is the last readable byte before a page that
// cannot be read: a scan that reads past the end crashes the test.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// Bytes followed by their zero, ending right before a page that cannot be read.
class GuardedText {
public:
    explicit GuardedText(const std::string& bytes) : size_(bytes.size()) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        const size_t page = si.dwPageSize;
        const size_t need = size_ + 1;
        const size_t body = (need + page - 1) / page * page;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, body + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!base_) return;
        DWORD old = 0;
        guarded_ = VirtualProtect(base_ + body, page, PAGE_NOACCESS, &old) != 0;
        text_ = base_ + body - need;
        if (size_) std::memcpy(text_, bytes.data(), size_);
        text_[size_] = '\0';
    }
    ~GuardedText() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    bool Ready() const { return base_ && guarded_ && IsBadReadPtr(text_ + size_ + 1, 1); }
    const char* Text() const { return text_; }
    size_t Size() const { return size_; }

private:
    size_t size_;
    char* base_ = nullptr;
    char* text_ = nullptr;
    bool guarded_ = false;
};
