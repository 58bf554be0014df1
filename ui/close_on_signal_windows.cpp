// SPDX-License-Identifier: MIT
#include "ui/close_on_signal.h"

#include <QWidget>

// Windows has no SIGTERM to send a window program: logging off, Task Manager's "End task" and
// `taskkill` without /F post WM_CLOSE to the window, which Qt already turns into the close that the
// close button makes. Nothing to listen for here, nor in a web page, which closing its tab ends.
void catch_closing_signals() {}

CloseOnSignal::CloseOnSignal(QWidget& window) : QObject(&window), m_window(window) {}

CloseOnSignal::~CloseOnSignal() = default;
