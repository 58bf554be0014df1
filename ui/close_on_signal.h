// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

/// First thing in main(): catches SIGTERM, SIGINT and SIGHUP from the start, while Qt starts and the
/// window is built (which can wait on desktop services), for the CloseOnSignal made later. Once only;
/// CloseOnSignal calls it if main() has not. Nothing to catch on Windows.
void catch_closing_signals();

/// Closes the window, as its close button would, when the process gets SIGTERM (a desktop's logout, a
/// service manager), SIGINT (Ctrl+C in a terminal) or SIGHUP (the terminal closed), so the frames end
/// and the program exits with code 0. A signal ignored when this is made (nohup, a shell's background
/// job) is left ignored. The handler only writes a byte to a socket; the window is closed from the
/// event dispatch. One at a time; the default actions come back when it is destroyed.
/// catch_closing_signals() catches them before: one that comes meanwhile is held, and closes the window
/// as soon as it is shown.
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
