// Why the plugin declined a file (OpenFilePlugin said no): told from the file's content and the
// plugin's own settings, so that the user reads which of them it was.
#pragma once

#include <string>

#include "host/PluginHost.h"
#include "terminal/Session.h"

namespace zhost {

// A file that is no MD file fails with status 2; a plugin switched off, or a name the plugin does
// not take, with status 1. `file` is the OEM path the plugin was offered, `shown` the user's name.
Failure WhyDeclined(host::PluginHost& plugin, const std::string& file, const std::string& shown);

}  // namespace zhost
