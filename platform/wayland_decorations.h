#pragma once

namespace platform {

/// Whether the Wayland compositor named by WAYLAND_DISPLAY draws the windows' title bars itself when
/// asked: it offers the xdg-decoration protocol. False when none can be reached.
bool compositor_draws_title_bars();

/// Before the toolkit starts: where the compositor draws the title bar, tells Qt not to make its own.
/// Qt 6.4 makes its title bar only with its EGL buffer integration, which loads Mesa's GL stack (about
/// 50 MB resident) that nothing else here uses; where the compositor draws the bar, Qt's is never shown.
/// Only in a Wayland session (WAYLAND_DISPLAY set); leaves alone what the user set: QT_QPA_PLATFORM
/// other than Wayland, and any of Qt's Wayland decoration, buffer or shell settings.
void skip_unseen_title_bar();

}  // namespace platform
