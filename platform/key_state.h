#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

/// Virtual-key codes of the arrow keys, as the panning timer asks for them.
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;

/// The asynchronous key-state query: not zero while the key is held, or when it was pressed since the
/// previous query for that key.
class KeyState {
  public:
    virtual ~KeyState() = default;
    virtual int16_t query(int virtualKey) = 0;
};

/// Key state kept from the application's own key events, for where the whole keyboard cannot be read
/// (Wayland, offscreen). Auto-repeat is ignored; losing the focus forgets every held key.
class TrackedKeyState final : public KeyState {
  public:
    int16_t query(int virtualKey) override;
    void key_pressed(int virtualKey, bool autoRepeat);
    void key_released(int virtualKey, bool autoRepeat);
    void focus_lost();

  private:
    struct Key {
        bool held = false;
        bool pressedSinceQuery = false;
    };
    std::array<Key, 256> m_keys{};
};

/// The whole keyboard of the X server named by DISPLAY (XQueryKeymap), whichever window has the focus.
/// Returns nullptr when no X server can be opened.
std::unique_ptr<KeyState> open_x11_key_state();

}  // namespace platform
