#include "mdfile/listing/SafeName.h"

#include <cstring>

namespace {

bool IsForbidden(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    return std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

void MakeSafeFileName(char* name, size_t cap) {
    if (cap < 2) return;
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        name[0] = '_';
        name[1] = '\0';
        return;
    }
    for (char* p = name; *p; ++p) {
        if (IsForbidden(static_cast<unsigned char>(*p))) *p = '_';
    }
}
