// Reading and replacing a text stream with every call checked, against a stream that fails on
// the call a case chooses.
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "mdfile/storage/StreamText.h"

namespace {

// A case puts one of these into FakeStream::failing, and the matching method then returns
// STG_E_REVERTED or moves too few bytes, while the other methods work normally. Read, Write and
// Seek share one position over the byte vector, and SetSize leaves that position alone. The tests
// pass such streams to ReadWholeStream and ReplaceStreamContent and check both the result and the
// bytes left behind.
enum class Call { None, Stat, Seek, Read, SetSize, Write, ShortRead, ShortWrite, SecondWrite };

// An IStream over a byte vector; the chosen call fails (or comes up short).
class FakeStream : public IStream {
public:
    std::vector<uint8_t> bytes;
    Call failing = Call::None;
    int writes = 0;
    ULONGLONG reportedSize = ~0ull;  // what Stat says, when set

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the streams live on the test's stack, so Release must not
    // delete them.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        if (failing == Call::Read) return STG_E_REVERTED;
        size_t n = pos_ < bytes.size() ? std::min<size_t>(cb, bytes.size() - pos_) : 0;
        // The call still returns S_OK, so only the count shows the loss. With the 9 bytes of "some
        // text", a read of 9 gives 8 and the next gives 0: the last byte never arrives.
        if (failing == Call::ShortRead && n > 0) --n;
        std::memcpy(pv, bytes.data() + pos_, n);
        pos_ += n;
        if (read) *read = static_cast<ULONG>(n);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* written) override {
        ++writes;
        // Write fails on each call, while SecondWrite fails on the first alone and lets a later
        // restoring write through.
        if (failing == Call::Write || (failing == Call::SecondWrite && writes == 1)) return STG_E_REVERTED;
        ULONG n = cb;
        // Half of the first write is stored under S_OK: 4 of the 8 bytes of "new text".
        if (failing == Call::ShortWrite && writes == 1 && n > 0) n /= 2;
        // Writing grows the vector but never shrinks it, so a shorter text keeps the old tail
        // unless SetSize cuts it.
        if (pos_ + n > bytes.size()) bytes.resize(pos_ + n);
        std::memcpy(bytes.data() + pos_, pv, n);
        pos_ += n;
        if (written) *written = n;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
        if (failing == Call::Seek) return STG_E_REVERTED;
        if (origin != STREAM_SEEK_SET) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<size_t>(move.QuadPart);
        if (now) now->QuadPart = pos_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        if (failing == Call::SetSize) return STG_E_REVERTED;
        bytes.resize(static_cast<size_t>(size.QuadPart));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (failing == Call::Stat) return STG_E_REVERTED;
        // Zeroing also leaves pwcsName null, so the caller gets no name to free.
        std::memset(stat, 0, sizeof *stat);
        stat->cbSize.QuadPart = reportedSize != ~0ull ? reportedSize : bytes.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    size_t pos_ = 0;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ReadWholeStream, ReadsEveryByteFromTheStart) {
    FakeStream s;
    s.bytes = Bytes("raw deflate data");
    LARGE_INTEGER mid;
    // A reader that did not rewind first would return "eflate data".
    mid.QuadPart = 5;
    s.Seek(mid, STREAM_SEEK_SET, nullptr);
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadWholeStream(&s, got));
    EXPECT_EQ(got, s.bytes);
    s.bytes.clear();
    // The vector still holds the 16 bytes of the first read, so success on an empty stream has to
    // clear it.
    ASSERT_TRUE(ReadWholeStream(&s, got));
    EXPECT_TRUE(got.empty());
}

TEST(ReadWholeStream, AnyFailingCallIsAFailure) {
    for (Call c : {Call::Stat, Call::Seek, Call::Read, Call::ShortRead}) {
        FakeStream s;
        s.bytes = Bytes("some text");
        s.failing = c;
        // Filled beforehand, to show that a failure empties the output.
        std::vector<uint8_t> got{1, 2};
        EXPECT_FALSE(ReadWholeStream(&s, got)) << static_cast<int>(c);
        EXPECT_TRUE(got.empty());
    }
    FakeStream huge;
    // This is one more than a ULONG byte count can hold; cut to 32 bits it would be 0 and pass for
    // an empty stream.
    huge.reportedSize = 0x100000000ull;
    std::vector<uint8_t> got;
    EXPECT_FALSE(ReadWholeStream(&huge, got));
    EXPECT_FALSE(ReadWholeStream(nullptr, got));
}

TEST(ReplaceStreamContent, ReplacesTheWholeContent) {
    FakeStream s;
    s.bytes = Bytes("a much longer old text than the new one");
    const auto fresh = Bytes("new");
    ASSERT_TRUE(ReplaceStreamContent(&s, fresh.data(), fresh.size()));
    EXPECT_EQ(s.bytes, fresh);  // nothing of the old text is left
    ASSERT_TRUE(ReplaceStreamContent(&s, nullptr, 0));
    EXPECT_TRUE(s.bytes.empty());
}

TEST(ReplaceStreamContent, AFailureIsReportedAndLeavesTheOldContent) {
    const auto old = Bytes("the old text, which must survive");
    const auto fresh = Bytes("new text");
    for (Call c : {Call::Stat, Call::Seek, Call::Read, Call::SetSize, Call::Write, Call::ShortWrite, Call::SecondWrite}) {
        FakeStream s;
        s.bytes = old;
        s.failing = c;
        EXPECT_FALSE(ReplaceStreamContent(&s, fresh.data(), fresh.size())) << static_cast<int>(c);
        // With Write failing each time, the old text could not be written back either, so that
        // case checks the return value alone.
        if (c != Call::Write) {
            EXPECT_EQ(s.bytes, old) << static_cast<int>(c);  // untouched, or given back
        }
    }
}

}  // namespace
