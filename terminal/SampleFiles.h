// The files of the bundled sample's description (samples/book), built into the program.
#pragma once

namespace zhost {

struct SampleFile {
    const char* path;  // relative to the description's folder, '/' separated
    const unsigned char* bytes;
    unsigned size;
};
extern const SampleFile kSampleFiles[];
extern const unsigned kSampleFileCount;

}  // namespace zhost
