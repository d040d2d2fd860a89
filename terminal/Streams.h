// Reads every stream of a compound file straight through OLE32, without the plugin: the
// independent view the demo checks the plugin's work against.
#pragma once

#include <map>
#include <string>

namespace zhost {

// Stream paths (element names, UTF-8, joined by '/') and their bytes; false with a reason when
// the file or an element does not open.
bool ReadAllStreams(const std::string& oemFile, std::map<std::string, std::string>& streams, std::string& reason);

}  // namespace zhost
