// The fixture the reliability suites start from: a text of every kind the panel shows.
#pragma once

#include "mdbuilder/MdBuilder.h"

namespace reliability {

host::MdConfig EveryKindOfText();
// An external report with a module, a layout, a print table and pictures.
host::ErtConfig ExternalReport();

}  // namespace reliability
