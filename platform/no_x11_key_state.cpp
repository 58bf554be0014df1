// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

namespace platform {

std::unique_ptr<WholeKeyboard> open_x11_key_state()
{
    return nullptr;
}

}  // namespace platform
