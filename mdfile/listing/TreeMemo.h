// The last answer worked out from one tree and one metadata text: the host lists the root of a
// file held unchanged again and again, and some answers cost a pass over every object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "mdfile/storage/ElementTree.h"

template <typename Answer>
class TreeMemo {
public:
    // The answer for this tree and text (size bytes, or null): the one kept when both are the
    // same as last time, else work's, kept in its place.
    template <typename Work>
    const Answer& Get(const ElementTree& tree, const char* text, size_t size, Work work) {
        const bool same = tree.Generation() != 0 && generation_ == tree.Generation() && hadText_ == (text != nullptr) &&
                          (!text || (text_.size() == size && std::memcmp(text_.data(), text, size) == 0));
        if (!same) {
            generation_ = 0;  // no answer while a new one is worked out
            answer_ = work();
            hadText_ = text != nullptr;
            text_.assign(text ? text : "", text ? size : 0);
            generation_ = tree.Generation();
        }
        return answer_;
    }

private:
    uint64_t generation_ = 0;  // of the tree the answer is for; 0 for none
    bool hadText_ = false;
    std::string text_;
    Answer answer_{};
};
