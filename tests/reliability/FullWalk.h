// A whole MD file panel, walked as a user walks it: every folder entered (each move re-lists)
// and left again, every text extracted with F4 into a fresh folder that is removed at once.
// Bounded, so that a damaged metadata text cannot make it long. Also the warnings a damaged
// or faulty file may bring: any other message is a fault.
#pragma once

#include <string>
#include <vector>

#include "host/PluginHost.h"

namespace reliability {

struct WalkCount {
    int folders = 0;
    int texts = 0;       // extracted
    int notExtracted = 0;
};

WalkCount WalkAndExtract(host::Panel& panel);

// The messages that are not one of the plugin's warnings, as "title: line"; empty when all are.
std::vector<std::string> UnexpectedMessages(const std::vector<host::MessageCall>& messages);

}  // namespace reliability
