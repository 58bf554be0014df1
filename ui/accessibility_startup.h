// SPDX-License-Identifier: MIT
#pragma once

/// Before the QApplication is made: keeps Qt's accessibility bridge on from the start, so a screen
/// reader switched on after the program (Super+Alt+S, say) still hears it. Qt 6.4 on Linux otherwise
/// only starts its AT-SPI bridge when the desktop says at start-up that a screen reader runs, and never
/// later. Leaves the user's own choice alone: any QT_LINUX_ACCESSIBILITY_ALWAYS_ON or QT_ACCESSIBILITY
/// already set. Elsewhere a no-op: other platforms' bridges follow the screen reader by themselves.
void keep_accessibility_bridge_on();

/// Tells assistive technology that the interface is Italian: the application's locale, which Qt's
/// AT-SPI bridge answers to GetLocale. Numbers are formatted and read without it, so nothing shown
/// changes.
void declare_interface_language();
