// Whole-stream reading and replacing for the texts of the MD file, every call's result checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <objbase.h>

// The stream's whole content: Stat for its size, Seek to the start, one Read of that many bytes.
// False when any call fails, reads short, or the stream is 4 GiB or more.
bool ReadWholeStream(IStream* stream, std::vector<uint8_t>& bytes);

// Makes the bytes the stream's whole content: SetSize to 0, Seek to the start, one Write.
// False when any call fails or writes short; a stream already cut or half written is then given
// its previous content back as far as it still takes writes.
bool ReplaceStreamContent(IStream* stream, const uint8_t* data, size_t size);
