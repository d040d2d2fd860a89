// How ls and tree show an item: its sizes and name on a line, or a JSON object for scripts.
#pragma once

#include "terminal/Options.h"
#include "terminal/PanelPath.h"

namespace zhost {

// One item of `folder`, indented by depth (the line form) or as one JSON line (--json):
// {"path": ..., "kind": "folder"|"text", "size": ..., "stored_size": ...}.
void PrintItem(const PanelEntry& entry, const PanelPath& folder, size_t depth, const HostOptions& options);

// A string as JSON writes it, quotes included (UTF-8 passes as it is).
std::string JsonString(const std::string& utf8);

}  // namespace zhost
