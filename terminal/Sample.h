// The bundled sample: a small configuration described in samples/book, built into an MD file.
#pragma once

#include <string>

#include "mdbuilder/MdBuilder.h"

namespace zhost {

// The configuration the description gives; throws Failure when the description is faulty.
host::MdConfig SampleConfig();
// Writes the sample MD file (an OEM path); throws Failure.
void WriteSample(const std::string& oemPath);

// The document whose module the demo edits: its three names.
struct SampleDocument {
    std::string names[3];
};
SampleDocument DemoDocument();

}  // namespace zhost
