/*
 * Packs and unpacks raw deflate data, puts the length prefix before metadata texts, and writes
 * collected elements out as a compound file. The writer only gathers paths and bytes; names are
 * first checked when a file is written. Write then replays the elements through Windows structured
 * storage, while WriteImage has the same lists laid out in memory and saves the result as an
 * ordinary file.
 */
#include "mdbuilder/CompoundFileWriter.h"

#include <algorithm>

#include <windows.h>
#include <objbase.h>
#include <zlib.h>

#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "mdbuilder/CompoundFileImage.h"
#include "mdbuilder/ElementNames.h"

namespace host {

std::string RawDeflate(const std::string& bytes) {
    z_stream z{};
    // Negative window bits ask zlib for raw data without header or checksum; RawInflate must use
    // the same -15.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case lets the single Z_FINISH call below complete. Even empty input
    // deflates to some bytes, so an empty result means failure.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

bool RawInflate(const std::string& data, std::string& bytes) {
    bytes.clear();
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    char chunk[16384];
    // Each round yields up to 16384 bytes. Input that stops early ends the loop with an error code
    // instead of Z_STREAM_END, so the result is false while bytes keeps what came out until then.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        bytes.append(chunk, sizeof chunk - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

std::string MetadataStream(const std::string& text, bool longPrefix) {
    std::string out;
    size_t n = text.size();
    // A length of 300 (0x012C) gives FF 2C 01. 65535 itself must take the long form, because its
    // short prefix would be FF FF FF, the long form's own mark.
    if (!longPrefix && n < 0xFFFF) {
        out += '\xFF';
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>((n >> 8) & 0xFF);
    } else {
        out += "\xFF\xFF\xFF";
        for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return out + text;
}

void CompoundFileWriter::Stream(const std::string& path, const std::string& bytes) {
    streams_.emplace_back(path, bytes);
}

void CompoundFileWriter::Storage(const std::string& path) { storages_.push_back(path); }

namespace {

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    // The counts include the closing null: n units are written, the last of them onto the string's
    // own terminator.
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
    return w;
}

std::vector<std::wstring> Split(const std::string& path) {
    std::vector<std::wstring> parts;
    for (const std::string& name : ElementNames(path)) parts.push_back(Wide(name));
    return parts;
}

constexpr DWORD kCreateMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Walks down to the storage of parts[0..count), creating or opening each level.
// Storages opened on the way are kept in chain so that they outlive the walk.
IStorage* Descend(IStorage* root, const std::vector<std::wstring>& parts, size_t count,
                  std::vector<ComPtr<IStorage>>& chain) {
    IStorage* at = root;
    for (size_t i = 0; i < count; ++i) {
        ComPtr<IStorage> next;
        // Opening comes first because many paths share their upper storages. kCreateMode lacks
        // STGM_CREATE, so creation fails rather than replaces when a stream already has the name.
        if (at->OpenStorage(parts[i].c_str(), nullptr, kCreateMode, nullptr, 0, next.Receive()) != S_OK &&
            at->CreateStorage(parts[i].c_str(), kCreateMode, 0, 0, next.Receive()) != S_OK)
            return nullptr;
        chain.push_back(next);
        at = next.Get();
    }
    return at;
}

}  // namespace

bool CompoundFileWriter::Write(const std::string& fileName) const {
    // The name is converted in the code page that CreateFileA would use, so Write and WriteImage
    // take the same name to the same file.
    int n = MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, fileName.c_str(), -1, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wname(static_cast<size_t>(n - 1), L'\0');
    MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, fileName.c_str(), -1, &wname[0], n);

    ComPtr<IStorage> root;
    if (StgCreateDocfile(wname.c_str(), STGM_CREATE | kCreateMode, 0, root.Receive()) != S_OK) return false;
    for (const auto& path : storages_) {
        auto parts = Split(path);
        std::vector<ComPtr<IStorage>> chain;
        if (!Descend(root.Get(), parts, parts.size(), chain)) return false;
    }
    for (const auto& [path, bytes] : streams_) {
        auto parts = Split(path);
        if (parts.empty()) return false;
        // The chain lasts for one path only: the next path may open the same storages again, which
        // exclusive sharing refuses while they are still open.
        std::vector<ComPtr<IStorage>> chain;
        IStorage* parent = Descend(root.Get(), parts, parts.size() - 1, chain);
        if (!parent) return false;
        ComPtr<IStream> stream;
        if (parent->CreateStream(parts.back().c_str(), STGM_CREATE | kCreateMode, 0, 0, stream.Receive()) != S_OK)
            return false;
        ULONG written = 0;
        if (!bytes.empty() &&
            (stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written) != S_OK || written != bytes.size()))
            return false;
    }
    return root->Commit(STGC_DEFAULT) == S_OK;
}

bool CompoundFileWriter::WriteImage(const std::string& fileName) const {
    std::string image = CompoundFileImage(storages_, streams_);
    // Checked before the file is created, so refused elements leave an existing file untouched.
    if (image.empty()) return false;
    FileHandle file(CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.Valid()) return false;
    size_t done = 0;
    while (done < image.size()) {
        // WriteFile takes a 32-bit count, so the image goes out in pieces of at most 16 MB; 40 MB
        // go as 16, 16 and 8.
        DWORD want = static_cast<DWORD>(std::min<size_t>(image.size() - done, 1u << 24));
        DWORD wrote = 0;
        if (!WriteFile(file.Get(), image.data() + done, want, &wrote, nullptr) || wrote != want) break;
        done += wrote;
    }
    bool ok = done == image.size();
    // The file was opened without sharing, so it has to be closed before it can be deleted. A
    // failed close counts as a failed write, and no partial file is meant to stay.
    if (!file.Close()) ok = false;
    if (!ok) DeleteFileA(fileName.c_str());
    return ok;
}

}  // namespace host
