// A store of one or many texts into an MD file as one save: every text's new stream made in one
// copy of the file's bytes, which is renamed over the file once, so that the file holds all of
// them or none. Both front ends save through it: zindle's put and import, and F4's save in the
// panel. The plugin's rules for a save hold: a read-only file and the read-only texts (layouts,
// the metadata text) take none, and neither does a file held by another program, nor one
// changed since it was read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Reading.h"
#include "core/Result.h"
#include "mdfile/storage/SaveLock.h"

namespace core {

struct NewText {
    ElementPath element;  // the text's stream (Item::element)
    std::string bytes;    // the text as F4's file holds it, or its stream's bytes when packed
    bool packed = false;  // bytes are already the stream's raw deflate data (F4's zip library)
    // The stream's bytes as the caller read them. When every text has them, the file need only
    // be the same file it was read from: another program's change to other texts is kept, but
    // one to these texts refuses the save (TextChanged). F4's save, whose editor stays open long.
    const std::vector<uint8_t>* asRead = nullptr;
};

// What a save left: the file's new state and each text's stream as stored, in the texts' order.
struct Stored {
    FileState state;
    std::vector<std::vector<uint8_t>> streams;
};

// Ok when every text is stored; ReadOnlyFile, ReadOnlyText, InUse, Changed (the file is not in
// the state it was read in, or is another file, or was replaced before the rename),
// TextChanged, Damaged, NoRoom, NotStored, or CannotOpen, with the file as it was.
Result StoreTexts(Reading& read, const std::vector<NewText>& texts);
// The same into the file at that full name, read in the state readIn, by a front end that holds
// its own opening of it (closed by the caller before: the save holds the file exclusively, and
// takes the opening's tree, known, while the file is still in its state).
Result StoreTexts(const std::wstring& file, const FileState& readIn, const std::vector<NewText>& texts,
                  Stored* stored = nullptr, const KnownTree* known = nullptr);

}  // namespace core
