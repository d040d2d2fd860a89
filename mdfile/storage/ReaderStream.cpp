#include "mdfile/storage/ReaderStream.h"

#include <cstring>

ReaderStream::ReaderStream(std::shared_ptr<StreamReader> reader, uint32_t element)
    : reader_(std::move(reader)), element_(element), size_(reader_->Tree().Element(element).size) {}

HRESULT ReaderStream::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_ISequentialStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A stream is used on one thread at a time, as the session that hands it out.
ULONG ReaderStream::AddRef() { return ++references_; }

ULONG ReaderStream::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ReaderStream::Read(void* out, ULONG want, ULONG* got) {
    if (got) *got = 0;
    if (!out && want) return STG_E_INVALIDPOINTER;
    if (!laidOut_) {
        laidOut_ = true;
        broken_ = !reader_->Pieces(element_, pieces_);
    }
    if (broken_) return STG_E_READFAULT;
    const uint64_t left = position_ < size_ ? size_ - position_ : 0;
    const ULONG n = left < want ? static_cast<ULONG>(left) : want;
    if (n && !reader_->Read(pieces_, position_, static_cast<uint8_t*>(out), n)) return STG_E_READFAULT;
    position_ += n;
    if (got) *got = n;
    return S_OK;
}

HRESULT ReaderStream::Write(const void*, ULONG, ULONG* written) {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT ReaderStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    int64_t base = 0;
    switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(position_); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(size_); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    const int64_t to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<uint64_t>(to);
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT ReaderStream::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }

HRESULT ReaderStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT ReaderStream::Commit(DWORD) { return S_OK; }  // nothing is ever written

HRESULT ReaderStream::Revert() { return S_OK; }

HRESULT ReaderStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT ReaderStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT ReaderStream::Stat(STATSTG* stat, DWORD flags) {
    if (!stat) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    if (!(flags & STATFLAG_NONAME)) {
        // The caller frees it, as the platform's streams hand it out.
        const ElementPath path = reader_->Tree().PathOf(element_);
        const std::wstring name = path.empty() ? std::wstring() : path.back();
        stat->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(wchar_t)));
        if (!stat->pwcsName) return STG_E_INSUFFICIENTMEMORY;
        std::memcpy(stat->pwcsName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    }
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
    return S_OK;
}

HRESULT ReaderStream::Clone(IStream** clone) {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
}
