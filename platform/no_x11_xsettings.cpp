// SPDX-License-Identifier: MIT
#include "platform/desktop_services.h"

namespace platform {

std::string read_xsettings()
{
    return {};
}

}  // namespace platform
