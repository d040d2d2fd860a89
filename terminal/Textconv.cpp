// textconv: the whole MD file as one text, for version control tools that compare texts (git's
// textconv): every text in panel order under a line "=== <path> ===", UTF-8 with LF line ends.
// Each text is written as it is read (held until the command ends: Wait.h); a text that cannot
// be read takes back what was written, since a partial answer would show as a change.
#include "terminal/Commands.h"
#include "terminal/Reader.h"
#include "terminal/Console.h"
#include "terminal/TextForm.h"
#include "terminal/TextSet.h"

namespace zhost {

int Textconv(const HostOptions& options, const Args& args) {
    ExpectArgs("textconv", args, 1, 1);
    if (options.raw) throw Failure("textconv: --raw does not apply: the texts are given in UTF-8", kStatusUsage);
    Reader session(options, args[0], Reader::Sizes::Untold);
    // Every folder is listed before the first text is read: one that cannot be listed leaves
    // nothing to write.
    TextSet set;
    bool writing = true;
    ForEachText(session, {}, false, set, [&](NamedText& t) {
        if (!writing || session.FoldersNotListed() || !set.unreadable.empty()) {
            writing = false;
            return;
        }
        std::string out = "=== " + t.path + " ===\n";
        out += WithLf(t.text);
        // The next header starts a line of its own.
        if (!t.text.empty() && t.text.back() != '\n') out += '\n';
        WriteOutBytes(out);
    });
    if (set.notListed || !set.unreadable.empty()) DropHeldOutput();
    if (set.notListed) throw Failure(NotListed(set.notListed) + "; nothing written");
    if (!set.unreadable.empty())
        throw Failure(std::to_string(set.unreadable.size()) + " text(s) of " + session.Shown() +
                      " could not be read; nothing written");
    return 0;
}

}  // namespace zhost
