#include "core/Storing.h"

#include <cstdint>

#include <windows.h>

#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/PrefixedStream.h"
#include "mdfile/storage/SaveCopy.h"
#include "mdfile/storage/SaveLock.h"
#include "ziplibs/ZipFormat.h"

namespace core {

namespace {

Result OfSaveCopy(SaveCopyResult r) {
    switch (r) {
        case SaveCopyResult::Ok: return Result::Ok;
        case SaveCopyResult::NoRoom: return Result::NoRoom;
        case SaveCopyResult::Changed: return Result::Changed;
        case SaveCopyResult::Busy: return Result::InUse;
        default: return Result::NotStored;
    }
}

Result OfLock(HRESULT hr) {
    if (hr == kFileBusy || hr == STG_E_LOCKVIOLATION) return Result::InUse;
    if (hr == STG_E_ACCESSDENIED) return Result::ReadOnlyFile;
    if (hr == STG_E_DOCFILECORRUPT) return Result::Damaged;
    if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND) return Result::Changed;  // deleted since
    return Result::CannotOpen;
}
}  // namespace

Result StoreTexts(Reading& read, const std::vector<NewText>& texts) {
    if (read.FileName().empty()) return Result::CannotOpen;
    read.Release();
    return StoreTexts(read.FileName(), read.State(), texts);
}

Result StoreTexts(const std::wstring& file, const FileState& readIn, const std::vector<NewText>& texts,
                  Stored* stored, const KnownTree* known) {
    if (file.empty()) return Result::CannotOpen;
    // The attribute says so even where the platform would let the write through.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Result::Changed;  // deleted since
    if (attributes & FILE_ATTRIBUTE_READONLY) return Result::ReadOnlyFile;
    bool eachAsRead = !texts.empty();
    for (const NewText& t : texts) {
        if (t.element.empty()) return Result::NotStored;
        if (IsPrefixedTextName(t.element.back().c_str())) return Result::ReadOnlyText;
        if (!t.asRead) eachAsRead = false;
    }
    if (texts.empty()) return Result::Ok;

    // Held exclusively from here to the rename: nobody else writes the file under the copy.
    SaveLock lock;
    const HRESULT hr = lock.Take(file.c_str(), known);
    if (hr != S_OK) return OfLock(hr);
    // What was read is of this state of the file, or the texts would go over another's change;
    // a caller that read the texts' streams needs only the same file, and those streams as read.
    if (eachAsRead ? !SameFile(lock.State(), readIn) : !SameFileState(lock.State(), readIn)) return Result::Changed;

    const ElementTree& tree = lock.Elements();
    std::vector<std::vector<uint8_t>> packed(texts.size());
    std::vector<StreamChange> changes(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const uint32_t stream = tree.FindStream(texts[i].element);
        if (stream == ElementTree::kNone) return Result::NotStored;
        if (texts[i].asRead) {
            std::vector<uint8_t> now;
            if (!lock.ReadStream(stream, now)) return Result::Unreadable;
            if (now != *texts[i].asRead) return Result::TextChanged;
        }
        // A text's stream is the raw deflate data the plugin's zip library makes of F4's file:
        // the library's own deflate.
        const auto* data = reinterpret_cast<const uint8_t*>(texts[i].bytes.data());
        if (texts[i].packed) {
            packed[i].assign(data, data + texts[i].bytes.size());
        } else if (!zipformat::DeflateRaw(data, texts[i].bytes.size(), packed[i])) {
            return Result::NotStored;
        }
        const uint32_t dated = tree.DatedEntry(stream);
        changes[i].stream = texts[i].element;
        changes[i].data = packed[i].data();
        changes[i].size = packed[i].size();
        changes[i].datedEntry = dated == ElementTree::kNone ? kNoDatedEntry : dated;
    }
    SaveCopy copy;
    const SaveCopyResult made = MakeSaveCopy(file, lock.Handle(), changes, copy);
    if (made != SaveCopyResult::Ok) return OfSaveCopy(made);
    const FileState before = lock.State();
    lock.Release();
    const SaveCopyResult put = PutSaveCopyInPlace(file, copy);
    if (put != SaveCopyResult::Ok) return OfSaveCopy(put);
    kept_trees::Forget(before);
    if (stored) {
        stored->state = FileStateOf(file.c_str());
        stored->streams = std::move(packed);
    }
    return Result::Ok;
}

}  // namespace core
