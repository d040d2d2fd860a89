// One search of an opening's texts: every text of a folder and below (the whole file from the
// top), with or without the layouts and the metadata text, listed first so that the progress
// knows all, then each read into memory and its lines matched (LineMatches.h). The front end
// hears of each text, of each failure and of the progress, and may stop the pass between texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/LineMatches.h"
#include "core/Pattern.h"
#include "core/Reading.h"
#include "core/Result.h"

namespace core {

struct SearchScope {
    Place from;                          // the folder searched with everything below it
    std::vector<std::string> fromPath;   // its names from the top (OEM), which each text's path continues
    bool layouts = true;
    bool metadata = true;
    bool firstMatchOnly = false;         // one line a text is enough (only the texts are asked)
};

// A text met by the pass: its names from the top (OEM), the last its own, and its item.
struct SearchedText {
    std::vector<std::string> path;
    Item item;
    Place folder;  // the folder that lists it
};

class SearchEvents {
public:
    virtual ~SearchEvents() = default;
    // Asked before each text: true ends the pass there.
    virtual bool Stopped() { return false; }
    // Texts done of all, before the first and after each.
    virtual void Progress(size_t /*done*/, size_t /*all*/) {}
    // A folder whose listing failed (not Changed nor InUse, which end the pass): not searched.
    virtual void NotListed(const std::vector<std::string>& /*folder*/, Result /*why*/) {}
    // A text read and matched; matches empty when no line matched.
    virtual void Searched(const SearchedText& /*text*/, const std::string& /*bytes*/, std::vector<LineMatch>& /*matches*/) {}
    // A text that did not read (not Changed nor InUse).
    virtual void NotRead(const SearchedText& /*text*/, Result /*why*/) {}
};

struct SearchSummary {
    size_t texts = 0;         // read and matched
    size_t matchedTexts = 0;
    size_t matches = 0;
    bool stopped = false;
};

// Ok when the pass ran (stopped or not; a folder or text that failed is told to the events),
// Changed or InUse when the file did not stay as it was opened: the pass ends there.
Result Search(Reading& reading, const SearchScope& scope, const Pattern& pattern, SearchEvents& events,
              SearchSummary& summary);

// A layout or the metadata text (both read-only): which one.
bool IsMetadataText(const Item& item);

}  // namespace core
