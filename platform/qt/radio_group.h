#pragma once
// Automatic radio groups of a dialog template.

#include <cstdint>
#include <vector>

#include "platform/resources.h"

namespace platform {

// The ids of the radio buttons in id's group, in template order: the run of consecutive radio
// buttons around id, a button with the group style starting a new run. Empty when id is not a
// radio button of the template.
std::vector<int32_t> RadioGroupOf(const DialogTemplate& dialog, int32_t id);

}  // namespace platform
