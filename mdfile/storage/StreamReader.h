// An MD file opened for reading by its own structure: the handle the compound file check passed
// it through and the directory the check read, from which streams are read by their chains.
//
// The handle is let go at the end of every call from the host (Release), so that between calls
// the file is held against nobody; a later read opens the file again by its name and reads only
// when it is still the same file in the same state (identity, size, write time), else it fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Win32Handles.h"
#include "mdfile/storage/CompoundCheckFile.h"
#include "mdfile/storage/ElementTree.h"
#include "mdfile/storage/FileByteSource.h"

class StreamReader {
public:
    StreamReader(std::wstring fileName, const FileState& state, FileHandle file,
                 std::shared_ptr<const ElementTree> tree);
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    const ElementTree& Tree() const { return *tree_; }
    // A stream's pieces in the file; false for an element that is no stream or whose chain is broken.
    bool Pieces(uint32_t element, std::vector<StreamPiece>& pieces) const;
    // n bytes of a stream laid out in pieces, from offset within it.
    bool Read(const std::vector<StreamPiece>& pieces, uint64_t offset, uint8_t* out, size_t n);
    // A stream's bytes as stored; false (out empty) when they cannot all be read.
    bool ReadWhole(uint32_t element, std::vector<uint8_t>& out);
    // Closes the handle until the next read.
    void Release();
    // A read asked of this reader failed or came short (the file changed, or a chain is broken).
    bool Failed() const { return failed_; }
    // A read found the file held by another program.
    bool Busy() const { return busy_; }

private:
    bool EnsureOpen();

    std::wstring fileName_;
    FileState state_;
    FileHandle file_;
    std::unique_ptr<FileByteSource> source_;
    std::shared_ptr<const ElementTree> tree_;
    mutable bool failed_ = false;
    bool busy_ = false;
};
