// A text written out as a file straight from its stream's deflate data, inflated here: for the
// viewer, quick view, find and copying out, where no save follows and the zip envelope and the
// unzip library would only cost time. F4 keeps the envelope (TextExtraction), as its save needs
// the libraries' round trip.
#pragma once

#include <cstddef>
#include <cstdint>

// Inflates raw deflate data (an empty stream is an empty text) into the file at path, created
// anew. 1 when the whole text is there; 0 when the data does not inflate to its end (as the
// unzip library refuses it), when the text would exceed the largest the unzip library extracts,
// or when the file cannot be written; no partial file is left then. `broken` tells the first case.
int WriteInflatedText(const uint8_t* data, size_t size, const char* path, bool* broken);
