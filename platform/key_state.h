// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

/// The bookkeeping behind a keyboard read from outside the application, for one key state query per
/// key and tick: the server's keymap (what is held), read once per tick, and the presses the server
/// reports in between (so a tap that falls between two reads still counts, once). Key codes are the
/// server's, 0..255.
class PolledKeyboard {
  public:
    /// Whether the keymap must be read afresh before answering for the key: it was asked for since the
    /// last read, so this is a new tick. The panning timer asks for four keys a tick; one read serves all.
    bool needs_keymap(int virtualKey) const;
    /// The 256 bits of the keymap just read, bit (code % 8) of byte (code / 8) set while held.
    void keymap_read(const std::array<uint8_t, 32>& keymap);
    /// A press the server reported (the caller leaves auto-repeat out: it is no press).
    void key_pressed(int keyCode);
    /// The query's answer: bit 15 while held at the last read, bit 0 when pressed since the previous
    /// answer for this key.
    int16_t answer(int virtualKey, int keyCode);

  private:
    std::array<uint8_t, 32> m_keymap{};
    std::array<bool, 256> m_pressedSinceAnswer{};
    std::array<bool, 256> m_askedSinceRead{};  ///< per virtual key
    bool m_read = false;
};

/// A raw key press as the X server reports it (XInput 2).
struct ServerKeyPress {
    int keyCode = 0;  ///< the server's, 0..255
    bool autoRepeat = false;
};

/// An X server as the keyboard below sees it: its connection's queue of events and its keymap. Behind it
/// Xlib; in tests, a recording.
class KeyServer {
  public:
    virtual ~KeyServer() = default;
    /// Moves what the connection's socket holds into the queue, without waiting.
    virtual void read_socket() = 0;
    /// The next raw press already in the queue, nothing once the queue is empty; other events on the
    /// way are dealt with (a new keyboard layout) or dropped. Never reads the socket.
    virtual std::optional<ServerKeyPress> next_queued_press() = 0;
    /// The keymap, by a round trip: every event the server sent before answering is queued by then.
    virtual std::array<uint8_t, 32> read_keymap() = 0;
    /// The server's key code for a virtual key, 0 when its keyboard has none.
    virtual int key_code(int virtualKey) = 0;
};

/// The order of reads on an X server's keyboard: woken by its presses, one keymap read per tick, and
/// every press counted once whether it came before the tick's read (the one that woke the tick) or
/// with it.
class ServerKeyboard {
  public:
    explicit ServerKeyboard(KeyServer& server) : m_server(server) {}
    /// For the connection's news: takes in the presses that came, whether one was of an arrow.
    bool take_arrow_presses();
    int16_t query(int virtualKey);

  private:
    bool take_queued_presses();

    KeyServer& m_server;
    PolledKeyboard m_keys;
};

/// The whole keyboard of the X server named by DISPLAY, whichever window has the focus.
class WholeKeyboard : public KeyState {
  public:
    /// True when the server reports every press (XInput 2), so a tap shorter than a tick is never
    /// missed; false when only the keymap can be polled.
    virtual bool sees_every_press() const = 0;
    /// A descriptor that becomes readable when the keyboard may have news (the X connection), so that
    /// nothing needs to ask before an arrow goes down; -1 where there is none to watch.
    virtual int news_descriptor() const { return -1; }
    /// Takes in, without waiting, what came on news_descriptor(): whether an arrow key went down.
    virtual bool take_arrow_presses() { return false; }
    /// Where the system itself calls us with the keyboard's news (Windows, from the event loop's
    /// dispatch): from now on calls `pressed` whenever an arrow key goes down. False where it cannot, and
    /// the state must then be polled.
    virtual bool tell_arrow_presses(const std::function<void()>& pressed)
    {
        static_cast<void>(pressed);
        return false;
    }
};

/// Returns nullptr when no X server can be opened.
std::unique_ptr<WholeKeyboard> open_x11_key_state();

/// The keyboard as Windows reports it to every program (GetAsyncKeyState, and raw input for the news of a
/// press); nullptr on other systems.
std::unique_ptr<WholeKeyboard> open_windows_key_state();

}  // namespace platform
