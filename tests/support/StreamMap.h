// The streams of a compound file as the tests read them, and what differs between two readings.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Every stream, by its element names joined with '/' (UTF-8).
using StreamMap = std::map<std::string, std::string>;

// Every stream of the compound file at path (ANSI or OEM as the file APIs take it), read with
// the platform's structured storage, apart from the plugin's code; false when the file does not
// open or any part of it does not read whole.
bool ReadStreams(const std::string& path, StreamMap& out);

// Paths whose bytes differ between two readings, or that one of them lacks.
std::vector<std::string> ChangedStreams(const StreamMap& before, const StreamMap& after);

}  // namespace testing_support
