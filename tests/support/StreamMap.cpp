/*
 * Reads a compound file into a map from stream path to bytes and compares two such maps.
 * ReadStreams opens the root storage and Dump goes down through the nested storages, adding each
 * stream under its joined path. One failed open or short read makes every level return false, and
 * the map then keeps whatever was read up to that point, so callers must check the result before
 * using it.
 */
#include "tests/support/StreamMap.h"

#include <windows.h>
#include <objbase.h>

#include "common/ComPtr.h"

namespace testing_support {

namespace {

std::string Utf8(const wchar_t* w) {
    // With -1 as the length, n counts the terminator: a two-letter ASCII name gives n = 3 and a
    // string of 2.
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Bounded: a damaged file's storages may nest without end.
bool Dump(IStorage* storage, const std::string& prefix, StreamMap& out, int depth) {
    // The root is depth 0, so storages nested up to 16 deep are read and one at 17 fails the whole
    // reading.
    if (depth > 16) return false;
    ComPtr<IEnumSTATSTG> items;
    if (storage->EnumElements(0, nullptr, 0, items.Receive()) != S_OK) return false;
    STATSTG stat;
    ULONG got = 0;
    while (items->Next(1, &stat, &got) == S_OK && got == 1) {
        // The enumerator allocates the name and the caller frees it; copying it first lets every
        // later return leave nothing behind.
        const std::wstring wname = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        const std::string path = prefix.empty() ? Utf8(wname.c_str()) : prefix + "/" + Utf8(wname.c_str());
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            // Structured storage opens child storages and streams only in exclusive share mode,
            // unlike the root.
            if (storage->OpenStorage(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     child.Receive()) != S_OK ||
                !Dump(child.Get(), path, out, depth + 1))
                return false;
        } else if (stat.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            if (storage->OpenStream(wname.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Receive()) !=
                S_OK)
                return false;
            std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
            ULONG read = 0;
            // An empty stream skips the read and is still recorded, so it differs from a missing
            // one.
            if (!bytes.empty() &&
                (stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &read) != S_OK || read != bytes.size()))
                return false;
            out[path] = std::move(bytes);
        }
    }
    return true;
}

}  // namespace

bool ReadStreams(const std::string& path, StreamMap& out) {
    out.clear();
    // One byte of the path gives at most one wide character, so this size also holds the
    // terminator.
    std::wstring wide(path.size() + 1, L'\0');
    const int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, path.c_str(), -1, &wide[0],
                                      static_cast<int>(wide.size()));
    if (n <= 0) return false;
    ComPtr<IStorage> root;
    if (StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()) != S_OK)
        return false;
    return Dump(root.Get(), "", out, 0);
}

// Changed and added paths come first, then lost ones, each group in map order; a path appears
// once.
std::vector<std::string> ChangedStreams(const StreamMap& before, const StreamMap& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after) {
        auto it = before.find(path);
        if (it == before.end() || it->second != bytes) changed.push_back(path);
    }
    for (const auto& [path, bytes] : before) {
        if (!after.count(path)) changed.push_back(path);
    }
    return changed;
}

}  // namespace testing_support
