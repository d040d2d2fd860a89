#include "shell/PathText.h"

#include <cstring>

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    return base;
}

bool CopyText(char* dst, size_t cap, const char* src) {
    size_t n = std::strlen(src);
    if (n >= cap) return false;
    std::memcpy(dst, src, n + 1);
    return true;
}

bool AppendText(char* dst, size_t cap, const char* src) {
    size_t have = std::strlen(dst);
    size_t n = std::strlen(src);
    if (have + n >= cap) return false;
    std::memcpy(dst + have, src, n + 1);
    return true;
}

bool AppendBackslash(char* path, size_t cap) {
    size_t n = std::strlen(path);
    if (n > 0 && path[n - 1] == '\\') return true;
    return AppendText(path, cap, "\\");
}
