// SPDX-License-Identifier: MIT
#include "ui/window_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>

namespace {

/// Steps of the lowered scale: 1000 x 700 times a twentieth is a whole number of pixels.
constexpr double SCALE_STEPS = 20;

/// The frame `window` will get, in native pixels: FRAME_ALLOWANCE at `managerScale` (the window
/// manager's native pixels per logical one), or more on a side where the platform's own figure before the
/// window is shown says so (Windows computes one from the window's styles as it creates the window; X11
/// and Wayland have none yet). Only a floor: under wine Qt's figure leaves out the borders.
QMarginsF frame_of(const QWidget& window, double managerScale)
{
    QWindow probe;
    probe.setFlags(window.windowFlags());
    probe.resize(window.size());
    probe.create();
    // Native pixels as the platform has them (QWindow::frameMargins divides them by our own scale).
    const QMargins platform = probe.handle()->frameMargins();
    const QMarginsF allowance = FRAME_ALLOWANCE * managerScale;
    return {std::max<double>(allowance.left(), platform.left()),
            std::max<double>(allowance.top(), platform.top()),
            std::max<double>(allowance.right(), platform.right()),
            std::max<double>(allowance.bottom(), platform.bottom())};
}

/// The desktop's scale on `screen`, at which the window manager draws its frames: native pixels per
/// logical one, as the platform reports it (X11's Xft.dpi, Windows' monitor DPI, over 96; 1 in a Wayland
/// compositor's surface units). The user's QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS scale our logical
/// pixels only: the window manager never sees them.
double manager_scale(const QPlatformScreen& screen)
{
    return screen.logicalDpi().first / screen.logicalBaseDpi().first;
}

}  // namespace

double fitting_scale(QSizeF available, QMarginsF frame, QSize client, double wanted)
{
    const double across = (available.width() - frame.left() - frame.right()) / client.width();
    const double down = (available.height() - frame.top() - frame.bottom()) / client.height();
    const double room = std::min(across, down);
    if (room >= wanted) {
        return wanted;
    }
    return std::max(MIN_WINDOW_SCALE, std::floor(room * SCALE_STEPS) / SCALE_STEPS);
}

double fit_window_to_screen(const QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->handle() == nullptr) {
        return 1;
    }
    // In a web page the screen is the page's element, measured in CSS pixels; the browser's own pixel
    // ratio (its zoom, the display's density) Qt applies by itself, so the page has no scale of its
    // own. Below 1 the window has no title bar and its client area goes to the page's top-left
    // (MainWindow::fit_to_page): the whole screen is its room, short of scale 1.
    // The page's own frame is the plugin's title bar, which it measures only once the window shows (a
    // probe would say nothing): the allowance stands for it, at load and at every re-fit alike.
    if (QGuiApplication::platformName() == QLatin1String("wasm")) {
        const QSizeF available = screen->handle()->availableGeometry().size();
        double scale = fitting_scale(available, FRAME_ALLOWANCE, window.size(), 1);
        if (scale < 1) {
            scale = std::min(1 - 1 / SCALE_STEPS, fitting_scale(available, QMarginsF(), window.size(), 1));
        }
        QHighDpiScaling::setScreenFactor(screen, scale);
        return scale;
    }
    // Native pixels per logical one on this screen, as Qt has it: its global factor (QT_SCALE_FACTOR) times
    // the screen's own (the desktop's scale, or QT_SCREEN_SCALE_FACTORS). The frame is the window
    // manager's, at the desktop's scale whatever ours.
    const QPlatformScreen& native = *screen->handle();
    const double wanted = QHighDpiScaling::factor(screen);
    const double scale = fitting_scale(native.availableGeometry().size(),
                                       frame_of(window, manager_scale(native)), window.size(), wanted);
    if (scale >= wanted) {
        return wanted;
    }
    // Only the global factor can be set, and it multiplies the screen's: the screen's alone first.
    QHighDpiScaling::setGlobalFactor(1);
    QHighDpiScaling::setGlobalFactor(scale / QHighDpiScaling::factor(screen));
    return QHighDpiScaling::factor(screen);
}
