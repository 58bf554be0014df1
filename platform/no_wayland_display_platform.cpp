// SPDX-License-Identifier: MIT
#include "platform/display_platform.h"

namespace platform {

// Without Wayland (Windows, or a build without libwayland) Qt's own choice is the only one.
void use_display_platform(int /*argc*/, char** /*argv*/) {}

}  // namespace platform
