// --wait SECONDS: a command that finds the MD file busy (status 3) is run again from the start
// until it goes through or the time is up. Every command runs through here, with its standard
// output and error held until it ends: an answer given up as busy prints its reason alone. A
// store that met another writer (WriterMet) is run again at once a few times, without --wait too.
#pragma once

#include <functional>

#include "terminal/Failure.h"
#include "terminal/Options.h"

namespace zhost {

// The command's status; its failure when it fails otherwise than busy, or busy past the time
// (a busy failure that says it may not be tried again, too, at once).
int RunWhileBusy(const HostOptions& options, const std::function<int()>& command);

// The value of --wait: seconds, 0 to 86400, whole or with a fraction; throws a usage failure.
double WaitSeconds(const std::string& value);

}  // namespace zhost
