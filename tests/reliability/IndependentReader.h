// The tests' own reading of an MD file, apart from the plugin's code: a copy of its bytes
// (taken while the plugin holds the file) opened with the platform's structured storage, and
// texts inflated with zlib itself.
#pragma once

#include <string>

#include "tests/support/StreamMap.h"

namespace reliability {

using testing_support::ChangedStreams;
using testing_support::StreamMap;

// Copies the file's bytes to snapshotPath and reads every stream of the copy; false when the
// copy is no compound file that reads whole.
bool ReadAllStreams(const std::string& file, const std::string& snapshotPath, StreamMap& out);

// The text of a raw deflate stream that ends exactly at the stream's end; an empty stream is
// an empty text. False when the data is not such a stream.
bool InflateWhole(const std::string& deflate, std::string& text);

}  // namespace reliability
