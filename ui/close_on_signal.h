// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

/// Closes the window, as its close button would, when the process gets SIGTERM (a desktop's logout, a
/// service manager), SIGINT (Ctrl+C in a terminal) or SIGHUP (the terminal closed), so the frames end
/// and the program exits with code 0. A signal ignored when this is made (nohup, a shell's background
/// job) is left ignored. The handler only writes a byte to a socket; the window is closed from the
/// event dispatch. One at a time; the default actions come back when it is destroyed.
class CloseOnSignal final : public QObject {
    Q_OBJECT
  public:
    explicit CloseOnSignal(QWidget& window);
    ~CloseOnSignal() override;

  private:
    void on_signal_readable();

    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
};
