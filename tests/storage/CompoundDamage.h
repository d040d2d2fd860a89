// Damaged compound files made by hand from a platform-written fixture: the cases the structure
// check must refuse, shared by the check's own test and the test through the plugin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mdbuilder/MdBuilder.h"
#include "tests/storage/CompoundImage.h"

namespace testing_support {

// A fixture with small texts (in the mini stream) and large ones (in sectors of their own), in
// storages two levels deep.
host::MdConfig DamageFixture();

struct Damage {
    const char* what;
    // Changes the image; false when the fixture lacks what the damage needs.
    std::function<bool(CompoundImage&)> apply;
    const char* fault;  // what the check reports, by CompoundFaultName
};

const std::vector<Damage>& Damages();
void PrintTo(const Damage& d, std::ostream* os);

}  // namespace testing_support
