// The files of an export folder that no text of the MD file writes any more (its object was
// removed or renamed): named, or with --prune removed with the folders they leave empty.
#pragma once

#include <string>
#include <vector>

#include "terminal/PanelPath.h"

namespace zhost {

// `files` are the files of every text of the MD file, read or not (as FilePaths gives them);
// `complete` says the walk saw every folder: without it nothing is named or removed, since a
// text of a folder not seen would look stale. Throws when a file cannot be removed.
void PruneStale(const std::string& dir, const std::vector<PanelPath>& files, bool prune, bool complete);

}  // namespace zhost
