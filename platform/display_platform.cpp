// SPDX-License-Identifier: MIT
#include "platform/display_platform.h"

#include <cctype>

namespace platform {

DisplayChoice choose_display_platform(const DisplayFacts& facts)
{
    DisplayChoice choice;
    if (!facts.userPlatform.empty()) {
        choice.skipQtTitleBar = wayland_first(facts.userPlatform) && facts.waylandCompositor &&
                                facts.titleBarsOffered && !facts.userWaylandSettings;
        return choice;
    }
    if (!facts.waylandCompositor || facts.userWaylandSettings) {
        return choice;
    }
    // Should the X server refuse the connection after all, Qt goes on to the compositor.
    constexpr const char* X11_FIRST = "xcb;wayland";
    // An X11 session's own X server; else natively where the compositor draws the title bars.
    const bool x11Session = facts.sessionType == "x11";
    if (facts.titleBarsOffered && !x11Session) {
        choice.skipQtTitleBar = true;
    } else if (facts.xServer) {
        choice.qtPlatform = X11_FIRST;
    } else {
        choice.skipQtTitleBar = facts.titleBarsOffered;
    }
    return choice;
}

bool wayland_first(const std::string& platform)
{
    // Qt takes the first plugin of a list that starts; "wayland-egl" is one of its Wayland plugins.
    return platform.starts_with("wayland");
}

std::string qt_argument(int argc, const char* const* argv, const std::string& option)
{
    const std::string single = "-" + option;
    const std::string twice = "--" + option;
    std::string value;
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == single || argv[i] == twice) {
            value = argv[++i];
        }
    }
    return value;
}

std::string platform_argument(int argc, const char* const* argv)
{
    return qt_argument(argc, argv, "platform");
}

std::string x11_socket_path(const std::string& display)
{
    std::string rest = display;
    if (rest.starts_with("unix:")) {
        rest.erase(0, 4);
    }
    if (rest.size() < 2 || rest[0] != ':') {
        return {};
    }
    const size_t end = rest.find('.');
    const std::string number = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    if (number.empty() || number.size() > 9) {
        return {};
    }
    for (const char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return {};
        }
    }
    return "/tmp/.X11-unix/X" + number;
}

}  // namespace platform
