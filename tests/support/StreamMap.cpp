#include "tests/support/StreamMap.h"

namespace testing_support {

std::vector<std::string> ChangedStreams(const StreamMap& before, const StreamMap& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after) {
        auto it = before.find(path);
        if (it == before.end() || it->second != bytes) changed.push_back(path);
    }
    for (const auto& [path, bytes] : before) {
        if (!after.count(path)) changed.push_back(path);
    }
    return changed;
}

}  // namespace testing_support
