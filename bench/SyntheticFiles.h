// The benchmark's MD files: configurations of a given number of objects across the categories,
// with module texts of realistic sizes (most a few kilobytes, a few up to 1 MB), one text of
// exactly the size GetFiles and PutFiles are timed on, and one large text for the memory of an
// edit. Made once per set of parameters and kept in a cache folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mdbuilder/MdBuilder.h"

namespace bench {

struct FileParams {
    int objects = 500;
    uint32_t timedTextBytes = 1u << 20;   // the text GetFiles and PutFiles move
    uint32_t editTextBytes = 10u << 20;   // the text whose edit the memory figure is taken of
    std::string Key() const;              // names the cached file
};

// What the benchmark needs to know of a file without building its texts.
struct FilePlan {
    host::MdConfig config;       // texts left out unless asked for
    uint32_t listedCatalog = 0;  // a catalog with element and group forms, a description and list forms
    uint32_t timedDocument = 0;  // a document whose module is the timed text
    uint32_t editDocument = 0;   // a document whose module is the edit text
    size_t largestCategoryCount = 0;
    int largestCategoryCode = 0;
    size_t texts = 0;            // texts in the file
    uint64_t textBytes = 0;      // their size, inflated
};

FilePlan MakePlan(const FileParams& params, bool withTexts);

// A module text of about that many bytes once stored as Windows-1251, as UTF-8.
std::string ModuleText(uint32_t bytes, uint32_t seed);

// The cached file for the parameters: built (through the image writer), checked by reading every
// stream back through the platform's structured storage, and renamed into place. "" on failure,
// with a reason in error.
std::string EnsureFile(const std::string& cacheDir, const FileParams& params, std::string& error);

}  // namespace bench
