// Loading the metadata text of an opened MD file.
#pragma once

#include <cstddef>
#include <memory>

#include "mdfile/storage/StorageSession.h"

// The bytes of METADATA\Main MetaData Stream followed by one zero byte; false, with text
// none, when the stream does not open or cannot be read (whole: a short read fails). A stream
// that is there but does not read fails the session's outcome.
bool LoadMetadataText(StorageSession& session, std::unique_ptr<char[]>& text, size_t& size);

// False only when the file (a name as StgOpenStorage takes it) is a sound compound file whose
// directory holds no metadata stream: some other program's document, no MD file. A file that
// cannot be read or checked now is left to its opening, which says why.
bool MayHoldMetadata(const wchar_t* fileName);
