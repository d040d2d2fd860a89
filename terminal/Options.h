// The options every command of zindle-host takes (before or after the command's name).
#pragma once

#include <set>
#include <string>

namespace zhost {

struct HostOptions {
    std::string pluginDir;                       // OEM path of the plugin folder (--version names it)
    std::string rootKey = "Software\\Zindle\\Host";  // the host's registry branch: the plugin's settings
    bool raw = false;                            // texts as stored bytes, names as the plugin gives them
    double waitSeconds = 0;                      // --wait: how long a busy MD file is tried again
    std::set<std::string> flags;                 // the command's own options, as given ("--json", "-i")
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

}  // namespace zhost
