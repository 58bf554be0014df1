// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

/// Keeps a fixed-size window whole when it is maximised or made full-screen anyway, as Qt 6.4's own
/// title bar on Wayland offers: a Wayland compositor requires such a window to take the size it gives
/// (weston closes the connection of one that does not). So the size limit is lifted as soon as the state
/// is asked for, the window is asked back to normal once it has been maximised, and the limit comes
/// back when the window has its own size again. For Wayland only: X11 window managers honour the fixed
/// size. Create it once the window is shown (it needs the native window); the window owns it.
class FixedSizeKeeper final : public QObject {
    Q_OBJECT
  public:
    explicit FixedSizeKeeper(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void on_window_state_changed(Qt::WindowState state);

    QWidget& m_window;
    QSize m_size;
    bool m_lifted = false;
    bool m_backToNormal = false;
};
