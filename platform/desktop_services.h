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
/// other GTK desktops), its built-in GNOME theme instead: the GTK theme brings GTK and Mesa's GL stack
/// with it (about 110 MB resident instead of 33), and GTK's own accessibility bridge asks the session
/// bus for the accessibility bus and waits for the answer; the window looks the same under both (Qt
/// 6.4 takes neither the palette nor dark mode from GTK, and the program sets its own font). The
/// user's own theme always wins; with GTK 3 chosen, GTK's bridge stays off (Qt's serves the window),
/// and so does its OpenGL.
/// For ibus, which Qt 6.4 asks twice and waits for at start-up (up to 25 s each where it does not
/// answer), Qt's compose input: the fields take digits, signs and separators, and dead keys and the
/// compose key still work.
DesktopChoice choose_desktop_services(const DesktopFacts& facts);

/// Whether Qt, for these facts, would try its GTK 3 theme.
bool qt_tries_gtk_theme(const DesktopFacts& facts);

/// Before the toolkit starts: reads the facts from the environment and the arguments, sets the
/// variables that choose_desktop_services picks and returns its choice (skipDesktopThemes is the
/// caller's to apply). Does nothing outside Linux.
DesktopChoice use_desktop_services(int argc, char** argv);

}  // namespace platform
