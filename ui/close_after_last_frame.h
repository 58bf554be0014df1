// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

/// Holds a window's close until the compositor has answered the window's last frame. Qt 6.4's Wayland
/// plugin takes those answers (frame callbacks) on a thread of its own, and hiding a window frees the
/// one still awaited without taking that thread's lock: where the answer comes at that very moment, it
/// is freed twice, and the program aborts (libwayland's "wl_proxy_unref: Assertion") or crashes as it
/// closes. The window asks for an update when its close is held; Qt delivers the update request only
/// once no answer is awaited, and the window then closes, as soon as that thread has let go of it, with
/// nothing run in between that could draw a frame. An answer more than 100 ms late comes instead as the
/// window exposed again (Qt counts it unexposed meanwhile), and the window closes at that. A compositor that
/// gives no answer (to a minimised window, say) is waited for a while at most: `onScreenWaitMs` where the
/// window is on the screen, as a compositor that draws it answers, if late on a loaded machine;
/// `offScreenWaitMs` where it is not. For Wayland only: create it once the window is shown (it needs the
/// native window); the window owns it.
class CloseAfterLastFrame final : public QObject {
    Q_OBJECT
  public:
    /// The longest wait, in ms, where the window is not on the screen, and no answer is to come: 15
    /// frames of a compositor drawing at 60 Hz, unnoticed.
    static constexpr int OFF_SCREEN_WAIT_MS = 250;
    /// The longest wait, in ms, where it is on the screen: a compositor that draws it answers, though
    /// KWin held to 10 % of a core answered about 300 ms late, and a close that gave up at 250 ms crashed
    /// now and then. Where this too runs out, the close goes ahead.
    static constexpr int ON_SCREEN_WAIT_MS = 2000;

    explicit CloseAfterLastFrame(QWidget& window, int offScreenWaitMs = OFF_SCREEN_WAIT_MS,
                                 int onScreenWaitMs = ON_SCREEN_WAIT_MS);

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
    /// Whether the window is on the screen: exposed, or exposed until less than `onScreenWaitMs` ago,
    /// as Qt 6.4 counts a window no longer exposed once the answer to its frame is 100 ms late, and
    /// exposed again at the answer.
    bool on_screen() const;
    void release();
    /// Returns once Qt 6.4's frame thread has let go of the window. That thread hands the answer over
    /// (queues the update request, or the exposure) while it still holds the window's frame lock, and
    /// lets go only after: a window closed at once is freed under it ("QMutex: destroying locked
    /// mutex", then a hang at exit or a corrupted heap).
    void wait_for_frame_thread();

    QWidget& m_window;
    const int m_offScreenWaitMs;
    const int m_onScreenWaitMs;
    QTimer m_deadline;             ///< running while the close waits
    bool m_exposed;                ///< as at the last expose event
    QElapsedTimer m_sinceExposed;  ///< since the window was last exposed; invalid while it is, or never was
    bool m_released = false;
};
