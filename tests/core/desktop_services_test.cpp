#include "platform/desktop_services.h"

#include "platform/display_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::choose_desktop_services;
using platform::DesktopFacts;

std::string or_none(const char* value)
{
    return value != nullptr ? value : "(Qt's own)";
}

TEST(DesktopServices, GtkThemeReplacedUnlessTheUserChoseATheme)
{
    struct Case {
        const char* what;
        DesktopFacts facts;
        const char* qtTheme;  // nullptr: Qt's own choice
        bool quietGtk;
    };
    // userTheme, currentDesktop, kdeFullSession, gnomeSessionId, desktopSession, inputMethod
    const Case cases[] = {
        {"GNOME", {"", "GNOME", false, false, "", ""}, "gnome", false},
        {"Ubuntu's GNOME: the GTK desktop second in the list",
         {"", "ubuntu:GNOME", false, false, "", ""},
         "gnome",
         false},
        {"in any case, as Qt reads it", {"", "gnome", false, false, "", ""}, "gnome", false},
        {"Cinnamon", {"", "X-Cinnamon", false, false, "", ""}, "gnome", false},
        {"MATE, XFCE, LXDE, Unity", {"", "MATE:XFCE:LXDE:Unity", false, false, "", ""}, "gnome", false},
        {"KDE Plasma: Qt's KDE theme", {"", "KDE", false, false, "", ""}, nullptr, false},
        {"sway, weston, no desktop: Qt's generic theme", {"", "sway", false, false, "", ""}, nullptr, false},
        {"no desktop at all", {"", "", false, false, "", ""}, nullptr, false},
        {"an older GNOME session, without XDG_CURRENT_DESKTOP",
         {"", "", false, true, "", ""},
         "gnome",
         false},
        {"an older KDE session", {"", "", true, true, "", ""}, nullptr, false},
        {"DESKTOP_SESSION alone", {"", "", false, false, "gnome", ""}, "gnome", false},
        {"DESKTOP_SESSION as a session file",
         {"", "", false, false, "/usr/share/xsessions/xfce", ""},
         "gnome",
         false},
        {"XDG_CURRENT_DESKTOP before the older marks", {"", "KDE", false, true, "gnome", ""}, nullptr, false},
        {"the user's GTK 3 theme, without GTK's bridge and GL",
         {"gtk3", "GNOME", false, false, "", ""},
         nullptr,
         true},
        {"the user's portal theme on GNOME",
         {"xdgdesktopportal", "GNOME", false, false, "", ""},
         nullptr,
         false},
        {"the user's theme anywhere", {"gnome", "KDE", false, false, "", ""}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DesktopChoice choice = choose_desktop_services(c.facts);
        EXPECT_EQ(or_none(choice.qtTheme), or_none(c.qtTheme));
        EXPECT_EQ(choice.skipDesktopThemes, c.qtTheme != nullptr);
        EXPECT_EQ(choice.quietGtk, c.quietGtk);
        EXPECT_EQ(choice.inputMethod, nullptr);
    }
}

TEST(DesktopServices, IbusGivesWayToComposeOtherInputMethodsStay)
{
    struct Case {
        const char* module;
        const char* chosen;  // nullptr: left as it is
    };
    const Case cases[] = {
        {"ibus", "compose"},  {"IBus", "compose"}, {"ibus:options", "compose"}, {"", nullptr},
        {"compose", nullptr}, {"none", nullptr},   {"fcitx5", nullptr},         {"ibusx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        DesktopFacts facts;
        facts.currentDesktop = "GNOME";
        facts.inputMethod = c.module;
        EXPECT_EQ(or_none(choose_desktop_services(facts).inputMethod), or_none(c.chosen));
    }
}

TEST(DesktopServices, QtArgumentsReadAsQtReadsThem)
{
    struct Case {
        const char* what;
        std::vector<const char*> argv;
        const char* option;
        std::string value;
    };
    const Case cases[] = {
        {"one dash", {"attrazione", "-platformtheme", "gtk3"}, "platformtheme", "gtk3"},
        {"two dashes", {"attrazione", "--platformtheme", "kde"}, "platformtheme", "kde"},
        {"the last one given",
         {"attrazione", "-platformtheme", "a", "-platformtheme", "b"},
         "platformtheme",
         "b"},
        {"without a value", {"attrazione", "-platformtheme"}, "platformtheme", ""},
        {"another option's value", {"attrazione", "-platform", "xcb"}, "platformtheme", ""},
        {"not a prefix", {"attrazione", "-platformthemes", "gtk3"}, "platformtheme", ""},
        {"the platform, beside the theme",
         {"attrazione", "-platformtheme", "gtk3", "-platform", "xcb"},
         "platform",
         "xcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::qt_argument(static_cast<int>(c.argv.size()), c.argv.data(), c.option), c.value);
    }
}

}  // namespace
