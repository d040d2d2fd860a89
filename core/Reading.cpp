#include "core/Reading.h"

#include <cstring>

#include "core/Content.h"
#include "core/FolderItems.h"
#include "core/Inflate.h"
#include "core/ItemTime.h"
#include "mdfile/listing/PanelItems.h"
#include "mdfile/storage/CompoundRead.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/MdFileName.h"
#include "mdfile/storage/NameRule.h"
#include "mdfile/storage/PrefixedStream.h"
#include "mdfile/storage/PrefixedText.h"

namespace core {

namespace {

const char* BaseName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return path.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

constexpr size_t kKeptRoom = 256u << 10;

uint64_t Joined(FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// What the opening's outcome says of the reads made so far.
Result OutcomeOf(const StorageSession& storage) {
    const HRESULT hr = storage.Outcome();
    if (hr == S_OK) return Result::Ok;
    return hr == kFileBusy ? Result::Changed : Result::Unreadable;
}

}  // namespace

Result Reading::Open(const std::string& fileName, const PluginSettings& settings) {
    settings_ = settings;
    if (settings.enabled == 0) return Result::SwitchedOff;
    const char* base = BaseName(fileName);
    if (!PassesNameTest(base)) return Result::NameNotTaken;
    if (!WidenFileName(fileName.c_str(), name_)) return Result::NoFile;
    const Result content = OfferedContent(name_.c_str(), HasReportExtension(base));
    if (content != Result::Ok) return content;
    readsOnly_ = false;
    const Result opened = OpenStorage(true);
    if (opened != Result::Ok) return opened;
    state_ = FileStateOf(name_.c_str());
    written_ = Joined(state_.written);
    return Result::Ok;
}

Result Reading::OpenTaken(const std::wstring& fileName) {
    name_ = fileName;
    readsOnly_ = true;
    const Result opened = OpenStorage(false);
    if (opened != Result::Ok) return opened;
    state_ = FileStateOf(name_.c_str());
    written_ = Joined(state_.written);
    return Result::Ok;
}

Result Reading::OpenStorage(bool withMetadata) {
    file_.DropMetadata();
    const HRESULT hr = file_.Storage.Open(name_.c_str());
    if (hr == STG_E_DOCFILECORRUPT) return Result::Damaged;
    if (hr == kFileBusy || hr == STG_E_LOCKVIOLATION) return Result::InUse;
    if (hr != S_OK) return Result::CannotOpen;
    // The categories list from it alone; the other folders find it read.
    if (withMetadata) file_.EnsureMetadata(true);
    return OutcomeOf(file_.Storage);
}

Result Reading::Renew() {
    const Result opened = OpenStorage(!readsOnly_);
    if (opened == Result::InUse) return Result::Changed;
    if (opened != Result::Ok) return opened;
    return SameFileState(FileStateOf(name_.c_str()), state_) ? Result::Ok : Result::Changed;
}

Result Reading::List(const Place& folder, std::vector<Item>& out) { return ListItems(folder, out, false); }

Result Reading::ListQuickly(const Place& folder, std::vector<Item>& out) { return ListItems(folder, out, true); }

Result Reading::ListingsHeld() {
    if (!file_.Storage.IsOpen() || readsOnly_) return Result::CannotOpen;
    const Result outcome = OutcomeOf(file_.Storage);
    if (outcome != Result::Unreadable) return outcome;
    const Result renewed = Renew();
    return renewed == Result::Ok ? Result::Unreadable : renewed;
}

Result Reading::ListItems(const Place& folder, std::vector<Item>& out, bool quickly) {
    out.clear();
    // An opening for reads alone holds no metadata text to list by.
    if (!file_.Storage.IsOpen() || readsOnly_) return Result::CannotOpen;
    ScratchItems items;
    const int listed = ListFolderItems(file_, settings_.forName, folder.level, folder.objectId, &items.items, &items.count,
                                       lengths_ && !quickly);
    if (!quickly && !ListsFromMetadata(folder.level)) {
        const Result outcome = OutcomeOf(file_.Storage);
        if (outcome == Result::Changed) return outcome;
        if (outcome != Result::Ok) {
            // Its streams and what was read from them are no answer; the next call reads afresh.
            const Result renewed = Renew();
            return renewed == Result::Ok ? Result::Unreadable : renewed;
        }
    }
    if (listed != 1) return Result::NotListed;
    const ElementTree& tree = file_.Storage.Elements();
    out.reserve(static_cast<size_t>(items.count));
    for (int i = 0; i < items.count; ++i) {
        const PluginPanelItem& p = items.items[i];
        Item item;
        item.name.assign(p.cFileName, strnlen(p.cFileName, sizeof p.cFileName));
        if (p.dwFileAttributes & kFolderAttribute) {
            item.leadsTo.level = static_cast<int>(p.UserData);
            item.leadsTo.objectId = p.PackSizeHigh;
            item.time = written_;
        } else {
            const ElementPath* path = file_.Storage.PathOf(reinterpret_cast<const IStream*>(p.UserData));
            if (!path) continue;
            item.kind = Kind::Text;
            item.element = *path;
            if (!quickly && lengths_) item.size = (static_cast<uint64_t>(p.nFileSizeHigh) << 32) | p.nFileSizeLow;
            item.packedSize = p.PackSize;
            item.readOnly = !path->empty() && IsPrefixedTextName(path->back().c_str());
            item.time = ItemTime(tree, path, written_);
        }
        out.push_back(std::move(item));
    }
    // The items carry their paths (the array goes with the call): a walk over thousands of
    // texts holds no stream for each.
    file_.Storage.ReleaseStreams();
    return Result::Ok;
}

Result Reading::Read(const Item& text, std::string& bytes) {
    bytes.clear();
    if (text.IsFolder() || !file_.Storage.IsOpen()) return Result::Unreadable;
    std::vector<uint8_t>& stored = stored_;
    if (stored.capacity() > kKeptRoom) std::vector<uint8_t>().swap(stored);  // a large text's goes with it
    if (!file_.Storage.ReadStreamBytes(text.element, stored)) {
        file_.Storage.NoteFailedRead();
        const Result outcome = OutcomeOf(file_.Storage);
        if (outcome == Result::Changed) return outcome;
        const Result renewed = Renew();
        return renewed == Result::Ok ? Result::Unreadable : renewed;
    }
    if (text.readOnly) {
        const size_t head = stored.size() < kLongestLengthPrefix ? stored.size() : kLongestLengthPrefix;
        const PrefixedSpan span = PrefixedTextSpan(stored.data(), head, stored.size());
        bytes.assign(reinterpret_cast<const char*>(stored.data()) + span.offset, static_cast<size_t>(span.length));
        return Result::Ok;
    }
    return InflateToMemory(stored.data(), stored.size(), bytes, static_cast<size_t>(text.size)) ? Result::Ok : Result::Damaged;
}

uint64_t Reading::PlaceInFile(const Item& text) const {
    if (text.IsFolder() || !file_.Storage.IsOpen()) return 0;
    const ElementTree& tree = file_.Storage.Elements();
    const uint32_t element = tree.FindStream(text.element);
    std::vector<StreamPiece> pieces;
    if (element == ElementTree::kNone || !StreamPieces(tree.Layout(), tree.Element(element), pieces) || pieces.empty())
        return 0;
    return pieces.front().fileOffset;
}

Result Reading::Confirm() {
    if (!file_.Storage.IsOpen()) return Result::CannotOpen;
    // A read fault was told by the call that met it; only the file's state is left to ask.
    return OutcomeOf(file_.Storage) == Result::Changed ? Result::Changed : Result::Ok;
}

}  // namespace core
