// Walks a whole MD file panel as a user would: every folder entered, listed and left again,
// every file item checked against the stream it stands for, read by a separate opening of
// a copy of the file.
#pragma once

#include <string>
#include <vector>

#include "host/PluginHost.h"

namespace testing_support {

struct WalkResult {
    int folders = 0;
    int files = 0;
    std::vector<std::string> problems;      // what did not hold, with where (UTF-8)
    std::vector<std::string> streamsSeen;   // paths of the file items' streams, as expected
    std::vector<std::string> textStreams;   // every text stream of the file, by its own enumeration
};

// panel: open and not yet listed. referenceCopy: a copy of the file, for the independent
// reading of its streams.
WalkResult WalkPanel(host::PluginHost& host, host::Panel& panel, const std::string& referenceCopy);

}  // namespace testing_support

namespace testing_support {

// The paths of the texts the walk did not reach, and of those it reached more than once
// (element names compare without case).
std::vector<std::string> TextsNotReachedOnce(const WalkResult& result);

}  // namespace testing_support
