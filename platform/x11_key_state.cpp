#include "platform/key_state.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

namespace {

/// Reads the server's whole keymap, so keys count whichever window has the focus. A press and release
/// that both fall between two queries cannot be seen this way; that is the price of a polled keymap.
class X11KeyState final : public KeyState {
  public:
    explicit X11KeyState(Display* display) : m_display(display) {}
    ~X11KeyState() override { XCloseDisplay(m_display); }
    X11KeyState(const X11KeyState&) = delete;
    X11KeyState& operator=(const X11KeyState&) = delete;

    int16_t query(int virtualKey) override
    {
        const KeySym sym = keysym_for(virtualKey);
        if (sym == NoSymbol) {
            return 0;
        }
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        if (code == 0) {
            return 0;
        }
        // The panning timer asks for four keys in a row: one round trip to the server serves them all.
        // A key asked for again means a new tick, so the keymap is read afresh.
        const uint32_t bit = 1u << (virtualKey & 31);
        if ((m_askedSinceRead & bit) != 0 || m_askedSinceRead == 0) {
            XQueryKeymap(m_display, m_keymap);
            m_askedSinceRead = 0;
        }
        m_askedSinceRead |= bit;
        const bool held = (static_cast<unsigned char>(m_keymap[code / 8]) >> (code % 8)) & 1u;
        return held ? static_cast<int16_t>(0x8000u) : int16_t{0};
    }

  private:
    static KeySym keysym_for(int virtualKey)
    {
        switch (virtualKey) {
            case VK_LEFT:
                return XK_Left;
            case VK_UP:
                return XK_Up;
            case VK_RIGHT:
                return XK_Right;
            case VK_DOWN:
                return XK_Down;
            default:
                return NoSymbol;
        }
    }

    Display* m_display;
    char m_keymap[32] = {};
    uint32_t m_askedSinceRead = 0;  ///< bit (virtual key mod 32) for each key answered from m_keymap
};

}  // namespace

std::unique_ptr<KeyState> open_x11_key_state()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11KeyState>(display);
}

}  // namespace platform
