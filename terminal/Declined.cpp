#include "terminal/Declined.h"

#include "terminal/Commands.h"
#include "terminal/FileState.h"

namespace zhost {

namespace {

// The plugin takes a name with no dot, or with M and D (any case) right after its first dot.
bool NameTaken(const std::string& oemPath) {
    size_t cut = oemPath.find_last_of("\\/:");
    std::string base = cut == std::string::npos ? oemPath : oemPath.substr(cut + 1);
    size_t dot = base.find('.');
    if (dot == std::string::npos) return true;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return dot + 2 < base.size() && upper(base[dot + 1]) == 'M' && upper(base[dot + 2]) == 'D';
}

}  // namespace

Failure WhyDeclined(host::PluginHost& plugin, const std::string& file, const std::string& shown) {
    switch (ContentOf(file)) {
        case MdContent::Empty: return Failure(shown + " is not an MD file: it is empty", kStatusUsage);
        case MdContent::NotCompound: return Failure(shown + " is not an MD file", kStatusUsage);
        case MdContent::NoMetadata:
            return Failure(shown + " is not an MD file: a compound file without the metadata stream", kStatusUsage);
        case MdContent::Unknown:
            // Taken between the check before the plugin and its look at the file.
            if (HeldByAnotherProgram(file, false))
                return Failure(shown + " is in use by another program (or another zindle); try again when it is closed",
                               kStatusInUse);
            break;
        case MdContent::MdFile: break;
    }
    if (PluginSwitchedOn(plugin) == false)
        return Failure("the plugin is switched off and opens no MD file (zindle config --enable switches it on)");
    if (!NameTaken(file))
        return Failure("the plugin does not open " + shown + ": it takes only names with MD after the first dot");
    return Failure("the plugin does not open " + shown);
}

}  // namespace zhost
