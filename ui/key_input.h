// SPDX-License-Identifier: MIT
#pragma once

#include "platform/key_state.h"

#include <QObject>

class QKeyEvent;

#include <memory>

/// The arrow-key state the panning timer asks for: per virtual-key code, "held now or pressed since the
/// last query". On X11 it reads the whole keyboard, so the arrows pan while another window has the
/// focus, and with XInput 2 it hears every press there too, so each tap counts once. Without XInput 2 it
/// also tracks the application's own key events, so a tap to our window that falls between two polls of
/// the keymap still counts. On Windows it asks GetAsyncKeyState, which sees the whole keyboard and every
/// press, and hears of each arrow going down through raw input. Elsewhere (Wayland, offscreen) only the
/// application's own key events are seen: auto-repeat is ignored and every held key is forgotten when the
/// window loses the focus.
class KeyInput final : public QObject, public platform::KeyState {
    Q_OBJECT
  public:
    /// Unless the X server reports every press, filters the events of the whole application from now
    /// until it is destroyed.
    explicit KeyInput(QObject* parent = nullptr);
    ~KeyInput() override;

    int16_t query(int virtualKey) override;
    bool reads_whole_keyboard() const { return m_keyboard != nullptr; }
    /// Whether arrow_pressed() tells of every arrow that goes down, so nobody need ask before one does:
    /// on X11 with XInput 2, on Windows with raw input and where only our own key events count; not on
    /// an X server without XInput 2, whose keymap is polled.
    bool tells_of_presses() const { return m_tellsOfPresses; }

    /// The virtual-key code of an arrow key, 0 for any other key.
    static int virtual_key(int qtKey);

  signals:
    /// An arrow key went down (on X11 and Windows, in any window).
    void arrow_pressed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    platform::TrackedKeyState m_tracked;
    std::unique_ptr<platform::WholeKeyboard> m_keyboard;  ///< X11's or Windows' whole keyboard, or null
    bool m_tellsOfPresses = false;
};

/// For a focused button or check box: ignores an arrow key, which goes on to the window (and pans)
/// instead of moving the focus as Qt's buttons do. True when the event was an arrow key.
bool pass_on_arrow_key(QKeyEvent* event);
