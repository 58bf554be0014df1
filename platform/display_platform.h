// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

/// What the program finds before the toolkit starts, on which it picks the display platform.
struct DisplayFacts {
    /// The user's own choice: the -platform argument, else QT_QPA_PLATFORM; empty when neither is set.
    std::string userPlatform;
    /// The user set one of Qt's Wayland decoration, buffer or shell settings: a choice of Wayland too.
    bool userWaylandSettings = false;
    /// XDG_SESSION_TYPE, as the login manager set it: "wayland", "x11", "tty", or empty.
    std::string sessionType;
    /// A Wayland compositor answered on WAYLAND_DISPLAY (Qt 6 then runs there unless told otherwise).
    bool waylandCompositor = false;
    /// It draws the windows' title bars when asked (it offers the xdg-decoration protocol).
    bool titleBarsOffered = false;
    /// DISPLAY names an X server at hand: in a Wayland session, its Xwayland.
    bool xServer = false;
};

/// What the program sets before the toolkit starts.
struct DisplayChoice {
    /// For QT_QPA_PLATFORM; null leaves Qt's own choice.
    const char* qtPlatform = nullptr;
    /// QT_WAYLAND_DISABLE_WINDOWDECORATION: the compositor draws the title bar, so Qt's would never
    /// show, and only it loads Mesa's GL stack (Qt 6.4 draws it only with its EGL integration).
    bool skipQtTitleBar = false;
};

/// The platform for these facts. The user's own choice always wins. Natively on a Wayland
/// compositor that draws title bars (KDE Plasma, sway); through the X server where it draws none
/// and one is at hand (GNOME and its Xwayland), so that the desktop draws its own title bar with the
/// buttons it allows and places the window, and no Mesa is loaded; natively with Qt's title bar where
/// there is no X server. In an X11 session, on its X server.
DisplayChoice choose_display_platform(const DisplayFacts& facts);

/// Whether Qt, given PLATFORM (a plugin name or a list such as "wayland;xcb"), first tries Wayland.
bool wayland_first(const std::string& platform);

/// The value of Qt's -OPTION (or --OPTION) argument, as Qt reads it (the last one given); empty when
/// there is none.
std::string qt_argument(int argc, const char* const* argv, const std::string& option);

/// The value of Qt's -platform (or --platform) argument; empty when there is none.
std::string platform_argument(int argc, const char* const* argv);

/// The file of the local socket of the X server named DISPLAY (":1", ":1.0", "unix:1"); empty for
/// a remote or malformed name.
std::string x11_socket_path(const std::string& display);

/// Before the toolkit starts: finds the facts (connects to WAYLAND_DISPLAY once, looks for the X
/// server's socket) and sets what choose_display_platform picks. Does nothing outside Linux.
void use_display_platform(int argc, char** argv);

}  // namespace platform
