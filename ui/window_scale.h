// SPDX-License-Identifier: MIT
#pragma once

#include "platform/scale_factor.h"

#include <QMarginsF>
#include <QSize>
#include <QSizeF>

class QWidget;

/// The scale of a window that fits: the native pixels (X's, Windows' device pixels, a Wayland
/// compositor's surface units) per logical pixel that let a window of `client` logical pixels, framed by
/// `frame` native pixels (title bar and borders, drawn at the desktop's scale whatever ours), lie whole
/// in `available` native pixels. That is `wanted`, the scale Qt gives the window (the desktop's, or
/// QT_SCREEN_SCALE_FACTORS, times QT_SCALE_FACTOR), wherever the window fits at it; below it, the largest
/// multiple of 1/20 that fits (so that 1000 x 700 scales to whole pixels), and never below MIN_WINDOW_SCALE.
double fitting_scale(QSizeF available, QMarginsF frame, QSize client, double wanted);

inline constexpr double MIN_WINDOW_SCALE = platform::MIN_SCALE_FACTOR;

/// What a title bar and borders take at least, in the desktop's logical pixels (the window manager's,
/// which the user's QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS leave as they are): the platforms cannot
/// say before the window is shown (X11 and Wayland only know it once a manager has framed the window,
/// and Windows' figure from Qt is not always whole), so generous, enough for whichever frames it.
inline constexpr QMarginsF FRAME_ALLOWANCE{8, 48, 8, 8};

/// Before `window` is first shown and before any other window exists: where it would not fit the
/// primary screen's work area at the desktop's scale, title bar included, lowers the scale of the
/// program's windows to fitting_scale, so that it shows the same picture smaller rather than partly
/// off the screen. Its size, and every coordinate within it, stay the same in logical pixels.
/// In a web page, where the screen is the page's element, also again whenever that changes size (the
/// window is then placed anew). Returns the scale the window will have, native pixels per logical one.
double fit_window_to_screen(const QWidget& window);
