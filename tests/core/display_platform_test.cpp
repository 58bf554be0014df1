// SPDX-License-Identifier: MIT
#include "platform/display_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::choose_display_platform;
using platform::DisplayFacts;

TEST(DisplayPlatform, ChosenByTheSessionTheCompositorAndTheUser)
{
    struct Case {
        const char* what;
        DisplayFacts facts;
        const char* qtPlatform;  // nullptr: Qt's own choice
        bool skipQtTitleBar;
    };
    // userPlatform, userWaylandSettings, sessionType, waylandCompositor, titleBarsOffered, xServer
    const Case cases[] = {
        {"GNOME: no title bars from the compositor, Xwayland at hand",
         {"", false, "wayland", true, false, true},
         "xcb;wayland",
         false},
        {"GNOME without Xwayland: Qt's own title bar",
         {"", false, "wayland", true, false, false},
         nullptr,
         false},
        {"KDE Plasma: the compositor's title bar, natively",
         {"", false, "wayland", true, true, true},
         nullptr,
         true},
        {"sway without Xwayland", {"", false, "wayland", true, true, false}, nullptr, true},
        {"a compositor started by hand, no session type",
         {"", false, "", true, false, true},
         "xcb;wayland",
         false},
        {"an X11 session with a nested compositor's WAYLAND_DISPLAY: its X server",
         {"", false, "x11", true, true, true},
         "xcb;wayland",
         false},
        {"an X11 session: Qt goes there by itself", {"", false, "x11", false, false, true}, nullptr, false},
        {"WAYLAND_DISPLAY names no compositor", {"", false, "wayland", false, false, true}, nullptr, false},
        {"the user's QT_QPA_PLATFORM=wayland on GNOME: native, Qt's title bar",
         {"wayland", false, "wayland", true, false, true},
         nullptr,
         false},
        {"the user's wayland on KDE: still no unseen title bar",
         {"wayland", false, "wayland", true, true, true},
         nullptr,
         true},
        {"the user's list that tries Wayland first",
         {"wayland;xcb", false, "wayland", true, true, true},
         nullptr,
         true},
        {"the user's wayland-egl", {"wayland-egl", false, "wayland", true, true, false}, nullptr, true},
        {"the user's xcb on KDE", {"xcb", false, "wayland", true, true, true}, nullptr, false},
        {"the user's xcb;wayland on KDE: X11 first, as asked",
         {"xcb;wayland", false, "wayland", true, true, true},
         nullptr,
         false},
        {"the user's offscreen", {"offscreen", false, "wayland", true, false, true}, nullptr, false},
        {"the user's QT_WAYLAND_DISABLE_WINDOWDECORATION on GNOME: native as set",
         {"", true, "wayland", true, false, true},
         nullptr,
         false},
        {"the user's Qt Wayland settings on KDE: left as they are",
         {"", true, "wayland", true, true, true},
         nullptr,
         false},
        {"the user's wayland and Qt Wayland settings",
         {"wayland", true, "wayland", true, true, true},
         nullptr,
         false},
    };
    for (const Case& c : cases) {
        const platform::DisplayChoice choice = choose_display_platform(c.facts);
        EXPECT_EQ(std::string(choice.qtPlatform != nullptr ? choice.qtPlatform : "(Qt's)"),
                  std::string(c.qtPlatform != nullptr ? c.qtPlatform : "(Qt's)"))
            << c.what;
        EXPECT_EQ(choice.skipQtTitleBar, c.skipQtTitleBar) << c.what;
    }
}

TEST(DisplayPlatform, WaylandFirstByTheListsFirstPlugin)
{
    EXPECT_TRUE(platform::wayland_first("wayland"));
    EXPECT_TRUE(platform::wayland_first("wayland-egl"));
    EXPECT_TRUE(platform::wayland_first("wayland;xcb"));
    EXPECT_FALSE(platform::wayland_first("xcb;wayland"));
    EXPECT_FALSE(platform::wayland_first("xcb"));
    EXPECT_FALSE(platform::wayland_first(""));
}

TEST(DisplayPlatform, PlatformArgumentAsQtReadsIt)
{
    struct Case {
        std::vector<const char*> argv;
        const char* platform;
    };
    const Case cases[] = {
        {{"attrazione"}, ""},
        {{"attrazione", "-platform", "xcb"}, "xcb"},
        {{"attrazione", "--platform", "wayland"}, "wayland"},
        {{"attrazione", "-platform", "xcb", "-platform", "wayland"}, "wayland"},
        // No value: Qt ignores it.
        {{"attrazione", "-platform"}, ""},
        // The program's own name is never an argument.
        {{"-platform", "xcb"}, ""},
        {{"attrazione", "-platformtheme", "gtk3"}, ""},
        {{"attrazione", "-platform=xcb"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::platform_argument(static_cast<int>(c.argv.size()), c.argv.data()), c.platform)
            << c.argv.size() << " arguments, expected " << c.platform;
    }
}

TEST(DisplayPlatform, LocalXSocketFromDisplay)
{
    struct Case {
        const char* display;
        const char* socket;
    };
    const Case cases[] = {
        {":0", "/tmp/.X11-unix/X0"},
        {":1", "/tmp/.X11-unix/X1"},
        {":12.0", "/tmp/.X11-unix/X12"},
        {"unix:3", "/tmp/.X11-unix/X3"},
        {"unix:3.1", "/tmp/.X11-unix/X3"},
        {"localhost:10.0", ""},
        {"host.example:0", ""},
        {":", ""},
        {":x", ""},
        {":1x", ""},
        {"", ""},
        {":1234567890", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::x11_socket_path(c.display), c.socket) << "DISPLAY=" << c.display;
    }
}

}  // namespace
