// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

/// What the program finds before the toolkit starts, on which it picks what Qt takes from the desktop.
struct DesktopFacts {
    /// The user's own platform theme: the -platformtheme argument, else QT_QPA_PLATFORMTHEME; empty
    /// when neither is set.
    std::string userTheme;
    /// XDG_CURRENT_DESKTOP, as the session set it ("GNOME", "ubuntu:GNOME", "KDE"), or empty.
    std::string currentDesktop;
    /// Older sessions' marks, which Qt reads where XDG_CURRENT_DESKTOP is empty: KDE_FULL_SESSION,
    /// GNOME_DESKTOP_SESSION_ID set, and DESKTOP_SESSION.
    bool kdeFullSession = false;
    bool gnomeSessionId = false;
    std::string desktopSession;
    /// QT_IM_MODULE, which a desktop with ibus sets for every program ("ibus"), or empty.
    std::string inputMethod;
    /// GTK_THEME ("Adwaita:dark"), which decides GTK's theme where it is set, or empty.
    std::string gtkThemeVariable;
    /// The desktop's GTK theme ("Adwaita", "Adwaita-dark"), as its settings daemon publishes it to
    /// GTK (the X server's XSETTINGS, Net/ThemeName), or empty.
    std::string gtkThemeName;
};

/// What the program sets before the toolkit starts.
struct DesktopChoice {
    /// For QT_QPA_PLATFORMTHEME; null leaves Qt's own choice.
    const char* qtTheme = nullptr;
    /// Qt tries every theme plugin of its desktop's list before any theme of its own, so it would
    /// still load the GTK 3 one after qtTheme: the caller has Qt leave that list aside
    /// (QGuiApplication::setDesktopSettingsAware(false), before the application object), and only
    /// qtTheme and Qt's generic theme remain.
    bool skipDesktopThemes = false;
    /// For QT_IM_MODULE; null leaves it as it is.
    const char* inputMethod = nullptr;
    /// GTK, loaded by Qt's GTK 3 theme for its settings and dialogs and drawing none of the window,
    /// keeps its own accessibility bridge off (NO_AT_BRIDGE=1) and leaves OpenGL alone (GDK_GL=disable,
    /// which would otherwise bring Mesa in).
    bool quietGtk = false;
};

/// What Qt takes from the desktop for these facts. Where Qt would load its GTK 3 theme (GNOME and the
/// other GTK desktops) and the desktop's GTK theme is a light one, its built-in GNOME theme instead:
/// the GTK theme brings GTK and Mesa's GL stack with it (about 106 MB resident instead of 36), and
/// GTK's own accessibility bridge asks the session bus for the accessibility bus and waits for the
/// answer; under a light GTK theme the window looks the same under both (the program sets its own
/// font). A dark GTK theme is the one thing Qt 6.4 takes from GTK that shows (Fusion's dark palette),
/// so there Qt keeps its GTK 3 theme, as does the user's own choice of it, which always wins: GTK's
/// bridge stays off (Qt's serves the window), and so does its OpenGL (49 MB, no Mesa).
/// For ibus, which Qt 6.4 asks twice and waits for at start-up (up to 25 s each where it does not
/// answer), Qt's compose input: the fields take digits, signs and separators, and dead keys and the
/// compose key still work.
DesktopChoice choose_desktop_services(const DesktopFacts& facts);

/// Whether Qt, for these facts, would try its GTK 3 theme.
bool qt_tries_gtk_theme(const DesktopFacts& facts);

/// Whether Qt's GTK 3 theme would call GTK's theme dark: GTK_THEME where it is set, else the theme's
/// name, each dark when it has "-dark" or ":dark" in it, in any case.
bool gtk_theme_dark(const DesktopFacts& facts);

/// The string setting NAME of an XSETTINGS property (the _XSETTINGS_SETTINGS of the settings
/// manager's window, in either byte order); empty when it is missing, not a string, or the data is
/// cut short.
std::string xsettings_string(const std::string& data, const std::string& name);

/// The XSETTINGS property of the settings manager of DISPLAY's default screen (gsd-xsettings on
/// GNOME, xfsettingsd on XFCE); empty where there is none, or no X server.
std::string read_xsettings();

/// Before the toolkit starts: reads the facts from the environment and the arguments, sets the
/// variables that choose_desktop_services picks and returns its choice (skipDesktopThemes is the
/// caller's to apply). Does nothing outside Linux.
DesktopChoice use_desktop_services(int argc, char** argv);

}  // namespace platform
