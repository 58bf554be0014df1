// SPDX-License-Identifier: MIT
#include "platform/page_live_region.h"

namespace platform {

void say_in_page(std::string_view /*line*/, Urgency /*urgency*/) {}

}  // namespace platform
