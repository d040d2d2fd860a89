// Temporary folders that a run of the program left behind when it was stopped part way (Ctrl+C,
// a kill): removed by the next run. A folder is ours by its name, <kind>-<process id>-..., and
// is taken only once the process that made it has ended. A text kept for the user is moved to a
// folder of its own first, so that no later run takes it.
#pragma once

#include <string>

namespace zhost {

// Removes the folders of ended runs from the temporary folder.
void RemoveLeftovers();

// The editor's file of an edit (in its temporary folder) is kept for the user, for a text that is
// nowhere else: moved into a folder of its own where the user finds it (ZINDLE_KEPT_DIR, which
// ./zindle names in the user's cache; else the temporary folder), out of the way of
// RemoveLeftovers, and the temporary folder removed. The file's path now (the old one, its
// folder left as it is, when it cannot be moved).
std::string KeepEditedFile(const std::string& folder, const std::string& file);
// Bytes that are nowhere else (standard input) kept so, as a file of that name: its path, or ""
// when it cannot be written.
std::string KeepForUser(const std::string& name, const std::string& bytes);

}  // namespace zhost
