// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

/// Holds a window's close until the compositor has answered the window's last frame. Qt 6.4's Wayland
/// plugin takes those answers (frame callbacks) on a thread of its own, and hiding a window frees the
/// one still awaited without taking that thread's lock: where the answer comes at that very moment, it
/// is freed twice, and the program aborts (libwayland's "wl_proxy_unref: Assertion") or crashes as it
/// closes. The window asks for an update when its close is held; Qt delivers the update request only
/// once no answer is awaited, and the window then closes, with nothing run in between that could draw
/// a frame. A compositor that gives no answer (to a minimised window, say) is waited for `maxWaitMs`
/// at most. For Wayland only: create it once the window is shown (it needs the native window); the
/// window owns it.
class CloseAfterLastFrame final : public QObject {
    Q_OBJECT
  public:
    /// 15 frames of a compositor drawing at 60 Hz; unnoticed, as no answer comes only where the window
    /// is not on the screen.
    static constexpr int MAX_WAIT_MS = 250;

    explicit CloseAfterLastFrame(QWidget& window, int maxWaitMs = MAX_WAIT_MS);

    /// Whether the Qt the program runs with needs the wait: Qt 6.4 does; Qt 6.8 frees the callback on
    /// its frame thread alone (40 closes of 40 ended with code 0 without the wait, with the frame
    /// thread slowed as in the test that fails every other close on 6.4), so there the close is not held.
    static bool needed();

    /// For the window's closeEvent, once it has stopped drawing frames: true while the close waits
    /// (the event is then to be ignored); the window is closed again when it may be.
    bool holds_close();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void release();

    QWidget& m_window;
    QTimer m_deadline;  ///< running while the close waits
    bool m_released = false;
};
