#include "mdfile/listing/SafeName.h"

#include <cstring>

namespace {

// Tested for every byte of every name of a listing: a switch, not a search of the set.
bool IsForbidden(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return true;
        default:
            return false;
    }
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
