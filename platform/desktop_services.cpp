#include "platform/desktop_services.h"

#include "platform/display_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

namespace platform {

namespace {

/// The desktop's name as Qt 6.4 finds it: XDG_CURRENT_DESKTOP in capitals, else the older marks.
std::string desktop_environment(const DesktopFacts& facts)
{
    if (!facts.currentDesktop.empty()) {
        std::string name = facts.currentDesktop;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return name;
    }
    if (facts.kdeFullSession) {
        return "KDE";
    }
    if (facts.gnomeSessionId) {
        return "GNOME";
    }
    // DESKTOP_SESSION may be a session file's path; Qt then reads its DesktopNames, which the X11
    // and Wayland sessions of these desktops also put into XDG_CURRENT_DESKTOP.
    const std::string session = facts.desktopSession.substr(facts.desktopSession.rfind('/') + 1);
    if (session == "gnome") {
        return "GNOME";
    }
    if (session == "xfce") {
        return "XFCE";
    }
    return {};
}

}  // namespace

bool qt_tries_gtk_theme(const DesktopFacts& facts)
{
    const std::string environment = desktop_environment(facts);
    if (environment == "KDE") {
        return false;
    }
    // The desktops for which Qt tries its GTK 3 theme first, in any place of the list.
    static const char* const gtkDesktops[] = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};
    std::istringstream names(environment);
    std::string name;
    while (std::getline(names, name, ':')) {
        for (const char* gtk : gtkDesktops) {
            if (name == gtk) {
                return true;
            }
        }
    }
    return false;
}

DesktopChoice choose_desktop_services(const DesktopFacts& facts)
{
    DesktopChoice choice;
    if (facts.userTheme.empty()) {
        if (qt_tries_gtk_theme(facts)) {
            choice.qtTheme = "gnome";
            choice.skipDesktopThemes = true;
        }
    } else if (facts.userTheme == "gtk3") {
        choice.quietGtk = true;
    }
    // Qt reads the module's name up to a colon, in any case ("IBus", "ibus:options").
    std::string module = facts.inputMethod.substr(0, facts.inputMethod.find(':'));
    std::transform(module.begin(), module.end(), module.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (module == "ibus") {
        choice.inputMethod = "compose";
    }
    return choice;
}

DesktopChoice use_desktop_services(int argc, char** argv)
{
#ifdef __linux__
    const auto value_of = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    DesktopFacts facts;
    facts.userTheme = qt_argument(argc, argv, "platformtheme");
    if (facts.userTheme.empty()) {
        facts.userTheme = value_of("QT_QPA_PLATFORMTHEME");
    }
    facts.currentDesktop = value_of("XDG_CURRENT_DESKTOP");
    facts.kdeFullSession = !value_of("KDE_FULL_SESSION").empty();
    facts.gnomeSessionId = !value_of("GNOME_DESKTOP_SESSION_ID").empty();
    facts.desktopSession = value_of("DESKTOP_SESSION");
    facts.inputMethod = value_of("QT_IM_MODULE");

    const DesktopChoice choice = choose_desktop_services(facts);
    if (choice.qtTheme != nullptr) {
        setenv("QT_QPA_PLATFORMTHEME", choice.qtTheme, 1);
    }
    if (choice.inputMethod != nullptr) {
        setenv("QT_IM_MODULE", choice.inputMethod, 1);
    }
    if (choice.quietGtk) {
        setenv("NO_AT_BRIDGE", "1", 0);
        setenv("GDK_GL", "disable", 0);
    }
    return choice;
#else
    (void)argc;
    (void)argv;
    return {};
#endif
}

}  // namespace platform
