#include "terminal/PanelPath.h"

namespace zhost {

PanelPath SplitPanelPath(const std::string& joined) {
    PanelPath path;
    std::string part;
    for (char c : joined) {
        if (c == '/') {
            if (!part.empty()) path.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) path.push_back(part);
    return path;
}

std::string JoinPanelPath(const PanelPath& path) {
    std::string joined;
    for (const auto& part : path) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

}  // namespace zhost
