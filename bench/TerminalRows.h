// The terminal program's commands over a whole file (tree, grep -l, export, textconv, diff of
// two files, import of a few changed texts), each run as its own process of zindle-host.exe,
// beside their floor: one plain read of every text (PlainRead.h) plus the program's start-up
// (`zindle-host.exe --version`), both timed in each floor turn.
#pragma once

#include "bench/Measurement.h"

namespace bench {

// On copies of the cached file in scratch; fills r's terminal rows. False when the program
// cannot be started at all; a command that fails marks its row.
bool MeasureTerminal(const Options& o, const std::string& cached, const std::string& scratch, SizeResult& r);

}  // namespace bench
