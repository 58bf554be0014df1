// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "platform/desktop_services.h"
#include "platform/display_platform.h"
#include "ui/accessibility_startup.h"
#include "ui/close_on_signal.h"
#include "ui/default_font.h"
#include "ui/display_failure.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/window_scale.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    platform::use_display_platform(argc, argv);
    if (platform::use_desktop_services(argc, argv).skipDesktopThemes) {
        QApplication::setDesktopSettingsAware(false);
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
    return window.run();
}
