// diff of two MD files: from the texts of one to the texts of the other, matched by path.
#pragma once

#include "terminal/Commands.h"

namespace zhost {

// args: A B [PATH]. Options --stat and --name-status. Returns 0 when no text differs, 1 when
// some do; throws Failure on trouble.
int DiffMdFiles(const HostOptions& options, const Args& args);

}  // namespace zhost
