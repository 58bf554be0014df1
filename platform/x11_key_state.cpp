// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <array>
#include <cstring>

namespace platform {

namespace {

/// Reads the server's whole keymap, so keys count whichever window has the focus, on a connection of
/// its own. Where the server has XInput 2 it also hears every key press on the whole keyboard (raw
/// events on the root window), so a tap that is over before the next read still counts once. What is
/// read when is ServerKeyboard's; this is Xlib's side of it.
class X11KeyState final : public WholeKeyboard, private KeyServer {
  public:
    explicit X11KeyState(Display* display) : m_display(display) { m_seesEveryPress = listen_to_presses(); }
    ~X11KeyState() override { XCloseDisplay(m_display); }
    X11KeyState(const X11KeyState&) = delete;
    X11KeyState& operator=(const X11KeyState&) = delete;

    bool sees_every_press() const override { return m_seesEveryPress; }
    int news_descriptor() const override { return ConnectionNumber(m_display); }
    bool take_arrow_presses() override { return m_keyboard.take_arrow_presses(); }
    int16_t query(int virtualKey) override { return m_keyboard.query(virtualKey); }

  private:
    void read_socket() override { XEventsQueued(m_display, QueuedAfterReading); }

    std::optional<ServerKeyPress> next_queued_press() override
    {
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
            std::optional<ServerKeyPress> press;
            if (cookie->evtype == XI_RawKeyPress) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                press = ServerKeyPress{raw->detail, (raw->flags & XIKeyRepeat) != 0};
            }
            XFreeEventData(m_display, cookie);
            if (press) {
                return press;
            }
        }
        return std::nullopt;
    }

    std::array<uint8_t, 32> read_keymap() override
    {
        char keymap[32] = {};
        XQueryKeymap(m_display, keymap);
        std::array<uint8_t, 32> bits{};
        std::memcpy(bits.data(), keymap, bits.size());
        return bits;
    }

    int key_code(int virtualKey) override
    {
        const KeySym sym = keysym_for(virtualKey);
        return sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
    }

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
        if (XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1) != Success) {
            return false;
        }
        // Sent now: Xlib keeps a request until the next round trip, and nothing reads the keymap before
        // the first arrow, which the server would then never report.
        XFlush(m_display);
        return true;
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
    ServerKeyboard m_keyboard{*this};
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
