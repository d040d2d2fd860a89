#include "terminal/Streams.h"

#include <windows.h>

#include <objbase.h>

#include "common/ComPtr.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

std::string Hex(HRESULT hr) {
    char buf[16];
    wsprintfA(buf, "0x%08lX", static_cast<unsigned long>(hr));
    return buf;
}

bool ReadStream(IStream* stream, std::string& bytes) {
    STATSTG st{};
    if (stream->Stat(&st, STATFLAG_NONAME) != S_OK || st.cbSize.QuadPart > 0x7fffffff) return false;
    bytes.assign(static_cast<size_t>(st.cbSize.QuadPart), '\0');
    ULONG got = 0;
    return bytes.empty() || (stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &got) == S_OK && got == bytes.size());
}

bool Walk(IStorage* storage, const std::string& prefix, std::map<std::string, std::string>& streams,
          std::string& reason) {
    ComPtr<IEnumSTATSTG> elements;
    if (storage->EnumElements(0, nullptr, 0, elements.Receive()) != S_OK) {
        reason = "cannot list " + prefix;
        return false;
    }
    STATSTG st{};
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        std::wstring name = st.pwcsName ? st.pwcsName : L"";
        CoTaskMemFree(st.pwcsName);
        std::string path = prefix + Utf8FromWide(name);
        const DWORD mode = STGM_READ | STGM_SHARE_EXCLUSIVE;
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            HRESULT hr = storage->OpenStorage(name.c_str(), nullptr, mode, nullptr, 0, child.Receive());
            if (hr != S_OK) {
                reason = "cannot open " + path + " (" + Hex(hr) + ")";
                return false;
            }
            if (!Walk(child.Get(), path + "/", streams, reason)) return false;
        } else if (st.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            HRESULT hr = storage->OpenStream(name.c_str(), nullptr, mode, 0, stream.Receive());
            if (hr != S_OK || !ReadStream(stream.Get(), streams[path])) {
                reason = "cannot read " + path + " (" + Hex(hr) + ")";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ReadAllStreams(const std::string& oemFile, std::map<std::string, std::string>& streams, std::string& reason) {
    streams.clear();
    std::wstring name(oemFile.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_OEMCP, 0, oemFile.c_str(), -1, &name[0], static_cast<int>(name.size()));
    if (n <= 0) {
        reason = "cannot name " + oemFile;
        return false;
    }
    ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Receive());
    if (hr != S_OK) {
        reason = "cannot open " + ShownPath(oemFile) + " as a compound file (" + Hex(hr) + ")";
        return false;
    }
    return Walk(root.Get(), "", streams, reason);
}

}  // namespace zhost
