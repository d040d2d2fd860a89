/*
 * Cuts a path at its slashes; both ways of writing a compound file split their paths here.
 */
#include "mdbuilder/ElementNames.h"

#ifdef _WINDOWS_
#error "element paths must stay free of Windows headers"
#endif

namespace host {

std::vector<std::string> ElementNames(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        // For a//b the second piece starts and ends at 2, is empty and is skipped; b follows from
        // 3.
        start = slash + 1;
    }
    return parts;
}

}  // namespace host
