// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

/// Reads the server's whole keymap, so keys count whichever window has the focus, on a connection of
/// its own. Where the server has XInput 2 it also hears every key press on the whole keyboard (raw
/// events on the root window), so a tap that is over before the next read still counts once.
class X11KeyState final : public WholeKeyboard {
  public:
    explicit X11KeyState(Display* display) : m_display(display) { m_seesEveryPress = listen_to_presses(); }
    ~X11KeyState() override { XCloseDisplay(m_display); }
    X11KeyState(const X11KeyState&) = delete;
    X11KeyState& operator=(const X11KeyState&) = delete;

    bool sees_every_press() const override { return m_seesEveryPress; }
    int news_descriptor() const override { return ConnectionNumber(m_display); }

    bool take_arrow_presses() override
    {
        // Reads what the socket holds without blocking; events a query's round trip queued are already
        // there too.
        XEventsQueued(m_display, QueuedAfterReading);
        return take_events();
    }

    int16_t query(int virtualKey) override
    {
        const KeySym sym = keysym_for(virtualKey);
        if (sym == NoSymbol) {
            return 0;
        }
        if (m_keys.needs_keymap(virtualKey)) {
            char keymap[32] = {};
            XQueryKeymap(m_display, keymap);
            std::array<uint8_t, 32> bits{};
            std::memcpy(bits.data(), keymap, bits.size());
            m_keys.keymap_read(bits);
            // After the read, whose round trip brought in every event sent before it: a press the keymap
            // shows held is counted with it, not again at the next tick. Once a tick, from what the round
            // trip queued: asking the connection again for each key would only find it empty.
            take_events();
        }
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        if (code == 0) {
            return 0;
        }
        return m_keys.answer(virtualKey, code);
    }

  private:
    bool listen_to_presses()
    {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)) {
            return false;
        }
        // 2.1 or later delivers raw events even while another client grabs the keyboard.
        int major = 2;
        int minor = 2;
        if (XIQueryVersion(m_display, &major, &minor) != Success || major < 2) {
            return false;
        }
        unsigned char bits[XIMaskLen(XI_RawKeyPress)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask{};
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        return XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1) == Success;
    }

    /// Counts the presses queued so far; whether one was of an arrow. Never waits, never reads the
    /// connection.
    bool take_events()
    {
        bool arrow = false;
        while (XEventsQueued(m_display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MappingNotify) {
                // The keysym -> key code table is cached: a new keyboard layout must reach it.
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode ||
                XGetEventData(m_display, cookie) == 0) {
                continue;
            }
            if (cookie->evtype == XI_RawKeyPress) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                if ((raw->flags & XIKeyRepeat) == 0) {
                    m_keys.key_pressed(raw->detail);
                    arrow = arrow || is_arrow(raw->detail);
                }
            }
            XFreeEventData(m_display, cookie);
        }
        return arrow;
    }

    bool is_arrow(int keyCode) const
    {
        constexpr std::array<int, 4> ARROWS = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
        return std::ranges::any_of(ARROWS, [&](int virtualKey) {
            return XKeysymToKeycode(m_display, keysym_for(virtualKey)) == keyCode;
        });
    }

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
    PolledKeyboard m_keys;
    int m_xiOpcode = 0;
    bool m_seesEveryPress = false;
};

}  // namespace

std::unique_ptr<WholeKeyboard> open_x11_key_state()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11KeyState>(display);
}

}  // namespace platform
