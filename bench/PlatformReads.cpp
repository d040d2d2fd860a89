/*
 * Reads a COM stream whole into a string, and widens a narrow path for the platform's wide
 * functions.
 */
#include "bench/PlatformReads.h"

#include <windows.h>

namespace bench {

bool ReadWholeStream(IStream* stream, std::string& bytes) {
    bytes.clear();
    STATSTG stat{};
    // A stream of 4 GB or more is refused, since only the low half of the size is used.
    if (!stream || stream->Stat(&stat, STATFLAG_NONAME) != S_OK || stat.cbSize.HighPart != 0) return false;
    bytes.resize(stat.cbSize.LowPart);
    LARGE_INTEGER zero{};
    ULONG got = 0;
    if (stream->Seek(zero, STREAM_SEEK_SET, nullptr) != S_OK ||
        (!bytes.empty() &&
         (stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &got) != S_OK || got != bytes.size()))) {
        bytes.clear();
        return false;
    }
    return true;
}

std::wstring WidePath(const std::string& path) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int n = MultiByteToWideChar(codePage, 0, path.c_str(), -1, nullptr, 0);
    // The count includes the terminator: "a.md" gives 5, and the string is made 4 long.
    std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(codePage, 0, path.c_str(), -1, &wide[0], n);
    return wide;
}

}  // namespace bench
