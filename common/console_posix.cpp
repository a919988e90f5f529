// SPDX-License-Identifier: MIT
#include "console.h"

namespace common {

void prepare_standard_streams() {}

}  // namespace common
