// The streams of a compound file as the tests read them, and what differs between two readings.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Every stream, by its element names joined with '/' (UTF-8).
using StreamMap = std::map<std::string, std::string>;

// Paths whose bytes differ between two readings, or that one of them lacks.
std::vector<std::string> ChangedStreams(const StreamMap& before, const StreamMap& after);

}  // namespace testing_support
