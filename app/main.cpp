// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/desktop_services.h"
#include "platform/display_platform.h"
#include "platform/scale_factor.h"
#include "platform/session_bus.h"
#include "ui/accessibility_startup.h"
#include "ui/close_on_signal.h"
#include "ui/default_font.h"
#include "ui/display_failure.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "ui/page_accessibility.h"
#include "ui/qt_translations.h"
#include "ui/window_scale.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// Only the options that work with this window; the page attrazione(6) says more.
constexpr const char* HELP =
    "Usage: attrazione [OPTION]...\n"
    "A toy of Newtonian attraction in two dimensions: fixed stars pull asteroids, in one window\n"
    "(its texts are in Italian).\n"
    "\n"
    "  -platform NAME     Qt's platform: xcb (X11) or wayland; by default the desktop's\n"
    "  -display DISPLAY   with xcb, the X server to show the window on, instead of DISPLAY\n"
    "      --help         print this help and exit\n"
    "      --version      print the version and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, and when SIGTERM, SIGINT or SIGHUP closes it;\n"
    "1 when there is no display to show it on.\n";

constexpr const char* VERSION = "attrazione " ATTRAZIONE_VERSION "\n" ATTRAZIONE_COPYRIGHT
                                "\n"
                                "License MIT <https://opensource.org/license/mit>.\n"
                                "This is free software: you are free to change and redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

int main(int argc, char** argv)
{
    switch (platform::command_line_request(argc, argv)) {
        case platform::CommandLineRequest::Help:
            return std::fputs(HELP, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
        case platform::CommandLineRequest::Version:
            return std::fputs(VERSION, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
        case platform::CommandLineRequest::Run:
            break;
    }
    // Before anything that can wait: a signal while Qt starts still closes the window, with code 0.
    catch_closing_signals();
    platform::refuse_insane_scale_factors();
    platform::use_display_platform(argc, argv);
    if (platform::use_desktop_services(argc, argv).skipDesktopThemes) {
        QApplication::setDesktopSettingsAware(false);
    }
    if (platform::avoid_silent_session_bus()) {
        // The user has been told once; Qt's D-Bus theme (6.8) would add two warnings of its own on the
        // bus it can no longer reach. The user's QT_LOGGING_RULES still come after these rules.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.theme.dbus.warning=false"));
    }
    keep_accessibility_bridge_on();
    choose_font_engine();
    DisplayFailureGuard guard(argc, argv);
    QApplication app(argc, argv);
    guard.started();
    declare_interface_language();
    install_qt_translations();
    apply_default_font();

    QIcon icon;
    for (int side : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/attrazione-%1.png").arg(side), QSize(side, side));
    }
    QApplication::setWindowIcon(icon);
    // On Wayland the compositor finds the installed desktop entry, and so the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.attrazione.attrazione"));

    platform::SystemClock clock;
    KeyInput keys;  // from here on hears the arrows: the X server on X11, GetAsyncKeyState on Windows
    MainWindow window(clock, keys);
    fit_window_to_screen(window);  // before it is shown
    new CloseOnSignal(window);     // owned by the window
    mirror_controls_to_page(&window);
    return window.run();
}
