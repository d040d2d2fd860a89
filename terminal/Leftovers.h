// Temporary folders that a run of the program left behind when it was stopped part way (Ctrl+C,
// a kill): removed by the next run. A folder is ours by its name, <kind>-<process id>-..., and
// is taken only once the process that made it has ended. A text kept for the user is moved to a
// name of its own first, so that no later run takes it.
#pragma once

#include <string>

#include "host/PluginHost.h"

namespace zhost {

// Removes the folders of ended runs from the temporary folder.
void RemoveLeftovers();

// The extracted file of an edit is kept for the user: its folder is renamed out of the way of
// RemoveLeftovers. The file's path now (the old one when the folder cannot be renamed).
std::string KeepForUser(host::Panel::EditResult& edit);

}  // namespace zhost
