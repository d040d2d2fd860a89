// A place in the panel as the commands name it (folder names joined by '/', UTF-8), and what a
// listing shows there.
#pragma once

#include <string>
#include <vector>

namespace zhost {

// A text's place in the panel: the folder names and its own name, all UTF-8.
using PanelPath = std::vector<std::string>;
PanelPath SplitPanelPath(const std::string& joined);
std::string JoinPanelPath(const PanelPath& path);

struct PanelEntry {
    std::string name;     // UTF-8, as the plugin gives it
    std::string oemName;  // as the plugin gave it
    bool folder = false;
    unsigned size = 0;        // a text's length as F4 writes it
    unsigned storedSize = 0;  // the bytes it takes in the MD file
};

// A text of a walk: its path and size.
struct TextEntry {
    PanelPath path;
    unsigned size = 0;
};

}  // namespace zhost
