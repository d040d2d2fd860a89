#include "mdfile/storage/MetadataText.h"

#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/MdOpening.h"

#include <new>

#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/ElementTree.h"

namespace {

const ElementPath& MetadataStreamPath() {
    static const ElementPath path = {L"METADATA", L"Main MetaData Stream"};
    return path;
}

}  // namespace

bool MayHoldMetadata(const wchar_t* fileName) {
    // The check reads only the directory; its tree is kept for the opening that follows.
    FileState passed;
    CompoundElements found;
    CompoundLayout layout;  // the tree kept is read through by the openings that take it
    bool read = false;
    std::shared_ptr<const ElementTree> tree;
    const auto known = [&tree](const FileState& state) {
        tree = kept_trees::Find(state);
        return tree != nullptr;
    };
    if (CheckCompoundFileOnDisk(fileName, passed, &found, &read, nullptr, known, &layout) != S_OK) return true;
    if (read) {
        auto fresh = std::make_shared<ElementTree>();
        fresh->Assign(std::move(found), std::move(layout));
        if (passed.valid) kept_trees::Keep(passed, fresh);
        tree = fresh;
    }
    return !tree || tree->HasStream(MetadataStreamPath());
}

bool LoadMetadataText(StorageSession& session, std::unique_ptr<char[]>& text, size_t& size) {
    text.reset();
    size = 0;
    IStream* stream = session.OpenStream(MetadataStreamPath());
    if (!stream) return false;
    // The stream is there: from here on a failure leaves the opening without a whole answer.
    const auto failed = [&session] {
        session.NoteFailedRead();
        return false;
    };
    STATSTG stat{};
    if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return failed();
    // Room for the text and its zero must be countable in memory.
    if (stat.cbSize.HighPart != 0 || stat.cbSize.LowPart >= 0x7FFFFFFFu) return failed();
    ULONG want = stat.cbSize.LowPart;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(want) + 1]);
    if (!buffer) return failed();
    LARGE_INTEGER start{};
    if (stream->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK) return failed();
    ULONG got = 0;
    HRESULT hr = want ? stream->Read(buffer.get(), want, &got) : S_OK;
    // A text cut short would list as a smaller configuration.
    if (FAILED(hr) || got < want) return failed();
    if (got > want) got = want;
    buffer[got] = '\0';
    text = std::move(buffer);
    size = got;
    return true;
}

void MdOpening::EnsureMetadata(bool current) {
    const uint64_t generation = Storage.Elements().Generation();
    if (MetadataText && (!current || MetadataOf == generation)) return;
    LoadMetadataText(Storage, MetadataText, MetadataSize);
    MetadataOf = MetadataText ? generation : 0;
}

void MdOpening::DropMetadata() {
    MetadataText.reset();
    MetadataSize = 0;
    MetadataOf = 0;
}
