// Why a file is not taken: told from the core's results (the plugin's own tests: its settings,
// its name rule and its content test), so that the user reads which of them it was.
#pragma once

#include <string>

#include "core/Result.h"
#include "terminal/Failure.h"

namespace zhost {

// A file that is no MD file fails with status 2; a plugin switched off, or a name the plugin does
// not take, with status 1; a file another program holds with status 3. `file` is the OEM path,
// `shown` the user's name. What the file is comes first, then the settings and the name rule.
Failure WhyDeclined(core::Result result, const std::string& file, const std::string& shown);

}  // namespace zhost
