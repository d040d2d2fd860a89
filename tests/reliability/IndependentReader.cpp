#include "tests/reliability/IndependentReader.h"

#include <windows.h>
#include <objbase.h>
#include <zlib.h>

#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "host/HostFiles.h"

namespace reliability {

namespace {

std::string Utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

bool Dump(IStorage* storage, const std::string& prefix, StreamMap& out, int depth) {
    if (depth > 16) return false;
    ComPtr<IEnumSTATSTG> items;
    if (storage->EnumElements(0, nullptr, 0, items.Receive()) != S_OK) return false;
    STATSTG stat;
    ULONG got = 0;
    while (items->Next(1, &stat, &got) == S_OK && got == 1) {
        const std::wstring wname = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        const std::string path = prefix.empty() ? Utf8(wname.c_str()) : prefix + "/" + Utf8(wname.c_str());
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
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
            if (!bytes.empty() &&
                (stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &read) != S_OK || read != bytes.size()))
                return false;
            out[path] = std::move(bytes);
        }
    }
    return true;
}

}  // namespace

bool ReadAllStreams(const std::string& file, const std::string& snapshotPath, StreamMap& out) {
    out.clear();
    std::string bytes;
    {
        // Shared every way: the plugin holds the file open while this runs.
        const FileHandle f(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
        if (!f.Valid()) return false;
        DWORD size = GetFileSize(f.Get(), nullptr);
        bytes.resize(size);
        DWORD got = 0;
        const bool ok = size == 0 || (ReadFile(f.Get(), &bytes[0], size, &got, nullptr) && got == size);
        if (!ok) return false;
    }
    if (!host::WriteWholeFile(snapshotPath, bytes)) return false;
    std::wstring wide(snapshotPath.size() + 1, L'\0');
    const int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, snapshotPath.c_str(), -1, &wide[0],
                                      static_cast<int>(wide.size()));
    if (n <= 0) return false;
    ComPtr<IStorage> root;
    if (StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive()) != S_OK)
        return false;
    return Dump(root.Get(), "", out, 0);
}

bool InflateWhole(const std::string& deflate, std::string& text) {
    text.clear();
    if (deflate.empty()) return true;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflate.data()));
    z.avail_in = static_cast<uInt>(deflate.size());
    char chunk[65536];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_NO_FLUSH);
        text.append(chunk, sizeof chunk - z.avail_out);
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

}  // namespace reliability
