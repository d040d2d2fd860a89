// The texts of one MD file read whole, for the commands that take a file as one piece (textconv,
// the diff of two files): each text's panel path and its text, in panel order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "terminal/Reader.h"

namespace zhost {

struct NamedText {
    std::string path;  // the panel path, '/' joined
    std::string text;  // UTF-8 (the stored bytes with --raw)
};

struct TextSet {
    std::vector<NamedText> texts;         // every text read, in panel order
    std::vector<std::string> unreadable;  // texts that could not be read, named on standard error
    size_t notListed = 0;                 // folders that could not be listed
    bool absent = false;                  // the path asked for names nothing in the file
};

// The texts under a path ("" components: all), read through the reader. What cannot be read
// is named on standard error and counted; a file in use by another program stops it.
TextSet ReadTextSet(Reader& session, const PanelPath& under, bool raw);

// The text at the path read and made UTF-8 (the stored bytes with raw); false, with the reason,
// when it cannot be read or shown. A file in use by another program throws.
bool ReadShownText(Reader& session, const PanelPath& path, bool raw, std::string& text, std::string& why);

// Whether the path names an item of the file (each folder on the way listed as the panel lists it).
bool HoldsPath(Reader& session, const PanelPath& path);

// The same texts one at a time, each handed to `each` and dropped: set gets what ReadTextSet's
// would hold but the texts themselves.
void ForEachText(Reader& session, const PanelPath& under, bool raw, TextSet& set,
                 const std::function<void(NamedText&)>& each);

}  // namespace zhost
