// A stream of an MD file opened for reading, handed out as the platform's streams are, so that
// whatever reads a stream (the listings' lengths, extraction) reads this one alike: read, seek
// and stat; every change is refused. Its pieces are found at the first read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <objbase.h>

#include "mdfile/storage/StreamReader.h"

class ReaderStream final : public IStream {
public:
    // Holds a reference of its own, and the reader for as long as it lives.
    ReaderStream(std::shared_ptr<StreamReader> reader, uint32_t element);
    ReaderStream(const ReaderStream&) = delete;
    ReaderStream& operator=(const ReaderStream&) = delete;

    uint32_t ElementIndex() const { return element_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* out, ULONG want, ULONG* got) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

private:
    ~ReaderStream() = default;

    std::shared_ptr<StreamReader> reader_;
    const uint32_t element_;
    const uint64_t size_;
    std::vector<StreamPiece> pieces_;
    bool laidOut_ = false;
    bool broken_ = false;
    uint64_t position_ = 0;
    ULONG references_ = 1;
};
