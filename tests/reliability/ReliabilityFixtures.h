// The fixture the reliability suites start from: a text of every kind the panel shows.
#pragma once

#include "mdbuilder/MdBuilder.h"

namespace reliability {

host::MdConfig EveryKindOfText();

}  // namespace reliability
