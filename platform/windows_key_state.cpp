// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

// After our header: <windows.h> defines VK_LEFT and its siblings as macros.
#include <windows.h>

namespace platform {

namespace {

/// GetAsyncKeyState itself: bit 15 while the key is down, bit 0 when it was pressed since the previous
/// call, whichever window has the focus. Windows keeps both, so a tap between two ticks counts once.
class WindowsKeyState final : public WholeKeyboard {
  public:
    bool sees_every_press() const override { return true; }
    int16_t query(int virtualKey) override { return static_cast<int16_t>(GetAsyncKeyState(virtualKey)); }
};

}  // namespace

std::unique_ptr<WholeKeyboard> open_windows_key_state()
{
    return std::make_unique<WindowsKeyState>();
}

}  // namespace platform
