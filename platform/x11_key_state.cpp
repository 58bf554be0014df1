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
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        const bool held = (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1u;
        return held ? static_cast<int16_t>(0x8000u) : int16_t{0};
    }

private:
    static KeySym keysym_for(int virtualKey)
    {
        switch (virtualKey) {
            case VK_LEFT: return XK_Left;
            case VK_UP: return XK_Up;
            case VK_RIGHT: return XK_Right;
            case VK_DOWN: return XK_Down;
            default: return NoSymbol;
        }
    }

    Display* m_display;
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
