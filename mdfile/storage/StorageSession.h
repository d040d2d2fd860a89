// One opening of an MD file for reading, and every stream opened in it: listings, viewing,
// finding, copying out. It reads the file by its own structure through a handle shared for
// reading and deleting, let go at the end of every call, and holds nothing against anyone. A
// save holds the file another way, exclusively and only for itself (SaveLock).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <objbase.h>

#include "common/ComPtr.h"
#include "common/Win32Handles.h"
#include "mdfile/storage/CompoundCheckFile.h"

class ElementTree;
class StreamReader;

// What an opening reports when the file was busy: held by another program, or written by one
// while it was read (its state was not the same at the start and at the end).
constexpr HRESULT kFileBusy = STG_E_SHAREVIOLATION;

// Names of elements from the root down, e.g. {L"TYPEDTEXT", L"MODULETEXT_NUMBER1", L"MD Programm text"}.
using ElementPath = std::vector<std::wstring>;

class StorageSession {
public:
    StorageSession();
    StorageSession(const StorageSession&) = delete;
    StorageSession& operator=(const StorageSession&) = delete;
    ~StorageSession();

    // Ends the current session, then opens the file (a full path) for reading once its
    // structure has passed the compound file check. The check and the tree it found are kept
    // for the process for the last few files that passed it (kept_trees): another session
    // opening one of them in the same state takes the tree and does not read the file again.
    // S_OK; STG_E_DOCFILECORRUPT for a file that fails the check, STG_E_FILEALREADYEXISTS for
    // one that is no compound file, and the failure to open or read it otherwise. kFileBusy,
    // with nothing open, when another program holds the file or wrote it while it was checked:
    // a check that fails on such a file says nothing of the file at rest.
    HRESULT Open(const wchar_t* fileName);
    // The opening's outcome, asked once a listing or an extraction has read what it needs:
    // S_OK when the file is still in the state it was opened in and every element its directory
    // holds opened and read; kFileBusy when the file changed meanwhile (another program wrote
    // it part way); STG_E_READFAULT when an element failed in a file that stood still. Whatever
    // was read from an opening that does not answer S_OK is no answer at all.
    HRESULT Outcome() const;
    // A read of an element that exists failed or came short: the outcome fails.
    void NoteFailedRead() { failed_ = true; }
    // Releases every stream.
    void Close();
    // This opening's number, unique in the process (0 when nothing is open): what was handed
    // out from one opening is known by it, as addresses of released elements are taken again.
    uint64_t Opening() const { return open_ ? opening_ : 0; }

    bool IsOpen() const { return open_; }
    // The file this session opened, in the state the open found it.
    const FileState& File() const { return openedIn_; }
    // The file's elements as its directory held them at the open: what exists is told without
    // opening it. Empty while nothing is open.
    const ElementTree& Elements() const;
    // The same, shared: null while nothing is open.
    std::shared_ptr<const ElementTree> SharedElements() const { return open_ ? elements_ : nullptr; }
    // The stream at the path, opened on first use; null when there is none. The session keeps
    // the reference. It is read from the file by its chain, and refuses every change.
    IStream* OpenStream(const ElementPath& path);
    // The bytes of the stream at the path as stored; false (bytes empty) when there is none
    // there or it cannot all be read.
    bool ReadStreamBytes(const ElementPath& path, std::vector<uint8_t>& bytes);
    // Lets go of the file's handle until the next read, which takes the file again only in the
    // state it was opened in. Called at the end of every call from the host, so that between
    // calls the file is held against nobody.
    void ReleaseFile();
    // Lets go of the streams handed out (their pointers are then no longer known): a caller
    // that keeps the texts' paths instead need not hold one per text.
    void ReleaseStreams();
    // The path of a stream this session handed out; null for any other pointer.
    const ElementPath* PathOf(const IStream* stream) const;
    // The streams opened in this session, in opening order (what a listing cost).
    std::vector<ElementPath> OpenedStreams() const;

private:
    struct HeldStream {
        std::wstring key;
        ElementPath path;
        ComPtr<IStream> stream;
    };

    // The check, and the tree it found or the kept one; the handle it read through into file.
    HRESULT Check(const wchar_t* fileName, FileHandle* file);

    FileState checked_;  // the file's state when it last passed the structure check
    bool open_ = false;
    std::shared_ptr<StreamReader> reader_;
    std::shared_ptr<const ElementTree> elements_;  // shared with the trees kept for the process
    uint64_t opening_ = 0;
    std::wstring path_;      // the file's full name, for the outcome's look at it
    FileState openedIn_;   // the file's state when it was opened
    bool failed_ = false;    // an element the directory holds did not open or read
    std::vector<HeldStream> streams_;
    // Where each key and stream stands in the list above: a walk over a file of thousands of
    // elements would otherwise search the list from the start for every element.
    std::unordered_map<std::wstring, size_t> streamAt_;
    std::unordered_map<const IStream*, size_t> streamOf_;
};

// The trees of the last few files that passed the structure check, each with the state (file,
// size, write time) it passed in, kept for the process: the host closes a file's panel and opens
// it again often, and reading the whole directory of a large file costs more than the rest of
// an opening. A file's state counts only when it was written more than two seconds before it
// passed (the rule the check keeps for a session's own reopening): any write, replacement or
// change of size after it is a state of its own, and misses.
namespace kept_trees {
constexpr size_t kFiles = 4;
std::shared_ptr<const ElementTree> Find(const FileState& state);
void Keep(const FileState& state, std::shared_ptr<const ElementTree> tree);
void Forget();  // every tree kept (the tests' fresh start)
// The tree of that file, whatever its state: a save replaced the file by another.
void Forget(const FileState& file);
}  // namespace kept_trees

// Element names compare without case: the key of a path is its upper-cased names.
std::wstring ElementKey(const ElementPath& path, size_t count);
