// The measurement of one size: makes (or finds) the synthetic file, then times each panel
// operation of the plugin against its floor on copies of it, and takes the memory of an edit.
#pragma once

#include "bench/Measurement.h"

namespace bench {

// False when the file, the plugin or a walk to a timed folder fails; the reason is on stderr
// where there is one.
bool Measure(const Options& o, int objects, SizeResult& r);

}  // namespace bench
