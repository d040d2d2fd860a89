#include "terminal/Declined.h"

#include "core/Content.h"
#include "mdfile/storage/MdFileName.h"
#include "mdfile/storage/NameRule.h"

namespace zhost {

Failure WhyDeclined(core::Result result, const std::string& file, const std::string& shown) {
    const std::string base = file.substr(file.find_last_of("\\/:") + 1);
    const bool report = HasReportExtension(base.c_str());
    core::Result content = result;
    if (result == core::Result::SwitchedOff || result == core::Result::NameNotTaken) {
        std::wstring wide;
        content = WidenFileName(file.c_str(), wide) ? core::OfferedContent(wide.c_str(), report) : core::Result::NoFile;
    }
    switch (content) {
        case core::Result::Empty: return Failure(shown + " is not an MD file: it is empty", kStatusUsage);
        case core::Result::NotCompound: return Failure(shown + " is not an MD file", kStatusUsage);
        case core::Result::NoMetadata:
            // An external report keeps its texts at its root, with no metadata stream.
            if (!report)
                return Failure(shown + " is not an MD file: a compound file without the metadata stream", kStatusUsage);
            break;
        case core::Result::InUse:
        case core::Result::Changed:
            return Failure(shown + " is in use by another program (or another zindle); try again when it is closed",
                           kStatusInUse);
        default: break;
    }
    if (result == core::Result::SwitchedOff)
        return Failure("the plugin is switched off and opens no MD file (zindle config --enable switches it on)");
    if (result == core::Result::NameNotTaken)
        return Failure("the plugin does not open " + shown + ": it takes only names with MD after the first dot");
    return Failure("the plugin does not open " + shown);
}

}  // namespace zhost
