// SPDX-License-Identifier: MIT
#include "platform/desktop_services.h"

#include "platform/display_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
        std::ranges::transform(name, name.begin(),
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

std::string lower_case(std::string text)
{
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool dark_name(const std::string& theme)
{
    const std::string name = lower_case(theme);
    return name.find("-dark") != std::string::npos || name.find(":dark") != std::string::npos;
}

}  // namespace

bool gtk_theme_dark(const DesktopFacts& facts)
{
    return dark_name(facts.gtkThemeVariable.empty() ? facts.gtkThemeName : facts.gtkThemeVariable);
}

std::string xsettings_string(const std::string& data, const std::string& name)
{
    // A header (byte order, 3 unused, serial, count), then each setting: type, 1 unused, the name's
    // length, the name padded to 4 bytes, the last change's serial, and its value: an integer, a
    // string (its length, then it padded to 4) or a colour (four 16-bit channels).
    if (data.size() < 12) {
        return {};
    }
    const bool mostSignificantFirst = data[0] == 1;
    const auto byte = [&data](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(data[at]));
    };
    const auto card16 = [&](size_t at) {
        return mostSignificantFirst ? byte(at) << 8 | byte(at + 1) : byte(at) | byte(at + 1) << 8;
    };
    const auto card32 = [&](size_t at) {
        return mostSignificantFirst ? card16(at) << 16 | card16(at + 2) : card16(at) | card16(at + 2) << 16;
    };
    const auto padded = [](size_t length) { return (length + 3) & ~size_t{3}; };
    const uint32_t count = card32(8);
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > data.size()) {
            return {};
        }
        const uint32_t type = byte(at);
        const size_t nameLength = card16(at + 2);
        const bool wanted = nameLength == name.size() && data.compare(at + 4, nameLength, name) == 0;
        at += 4 + padded(nameLength) + 4;
        if (type == 0) {  // integer
            at += 4;
        } else if (type == 2) {  // colour
            at += 8;
        } else if (type == 1) {
            if (at + 4 > data.size()) {
                return {};
            }
            const size_t length = card32(at);
            if (length > data.size() - at - 4) {
                return {};
            }
            if (wanted) {
                return data.substr(at + 4, length);
            }
            at += 4 + padded(length);
        } else {
            return {};
        }
    }
    return {};
}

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
            if (gtk_theme_dark(facts)) {
                choice.quietGtk = true;
            } else {
                choice.qtTheme = "gnome";
                choice.skipDesktopThemes = true;
            }
        }
    } else if (facts.userTheme == "gtk3") {
        choice.quietGtk = true;
    }
    // Qt reads the module's name up to a colon, in any case ("IBus", "ibus:options").
    if (lower_case(facts.inputMethod.substr(0, facts.inputMethod.find(':'))) == "ibus") {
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
    facts.gtkThemeVariable = value_of("GTK_THEME");
    // Only where it decides something: the X server is asked once, and not where Qt goes to Wayland
    // first (there GTK would read GNOME's settings, not the X server's, and Xwayland may not be
    // started yet), which then counts as light.
    if (facts.userTheme.empty() && facts.gtkThemeVariable.empty() && qt_tries_gtk_theme(facts) &&
        !wayland_first(value_of("QT_QPA_PLATFORM"))) {
        facts.gtkThemeName = xsettings_string(read_xsettings(), "Net/ThemeName");
    }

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
