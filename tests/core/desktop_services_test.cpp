// SPDX-License-Identifier: MIT
#include "platform/desktop_services.h"

#include "platform/display_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::choose_desktop_services;
using platform::DesktopFacts;

std::string or_none(const char* value)
{
    return value != nullptr ? value : "(Qt's own)";
}

TEST(DesktopServices, GtkThemeReplacedUnlessDarkOrTheUsersChoice)
{
    struct Case {
        const char* what;
        DesktopFacts facts;
        const char* qtTheme;  // nullptr: Qt's own choice
        bool quietGtk;
    };
    // userTheme, currentDesktop, kdeFullSession, gnomeSessionId, desktopSession, inputMethod,
    // gtkThemeVariable, gtkThemeName
    const Case cases[] = {
        {"GNOME", {"", "GNOME", false, false, "", "", "", "Adwaita"}, "gnome", false},
        {"no settings daemon: light", {"", "GNOME", false, false, "", "", "", ""}, "gnome", false},
        {"Ubuntu's GNOME: the GTK desktop second in the list",
         {"", "ubuntu:GNOME", false, false, "", "", "", "Yaru"},
         "gnome",
         false},
        {"in any case, as Qt reads it", {"", "gnome", false, false, "", "", "", ""}, "gnome", false},
        {"Cinnamon", {"", "X-Cinnamon", false, false, "", "", "", ""}, "gnome", false},
        {"MATE, XFCE, LXDE, Unity",
         {"", "MATE:XFCE:LXDE:Unity", false, false, "", "", "", ""},
         "gnome",
         false},
        {"an older GNOME session, without XDG_CURRENT_DESKTOP",
         {"", "", false, true, "", "", "", ""},
         "gnome",
         false},
        {"DESKTOP_SESSION alone", {"", "", false, false, "gnome", "", "", ""}, "gnome", false},
        {"DESKTOP_SESSION as a session file",
         {"", "", false, false, "/usr/share/xsessions/xfce", "", "", ""},
         "gnome",
         false},
        {"a dark GTK theme: Qt's GTK theme, quiet",
         {"", "GNOME", false, false, "", "", "", "Adwaita-dark"},
         nullptr,
         true},
        {"dark in capitals", {"", "XFCE", false, false, "", "", "", "Greybird-DARK"}, nullptr, true},
        {"GTK_THEME decides before the settings: dark",
         {"", "GNOME", false, false, "", "", "Adwaita:dark", "Adwaita"},
         nullptr,
         true},
        {"GTK_THEME decides before the settings: light",
         {"", "GNOME", false, false, "", "", "Adwaita", "Adwaita-dark"},
         "gnome",
         false},
        {"a theme with dark elsewhere in its name",
         {"", "GNOME", false, false, "", "", "", "Darkness"},
         "gnome",
         false},
        {"KDE Plasma: Qt's KDE theme", {"", "KDE", false, false, "", "", "", "Breeze-dark"}, nullptr, false},
        {"an older KDE session", {"", "", true, true, "", "", "", ""}, nullptr, false},
        {"XDG_CURRENT_DESKTOP before the older marks",
         {"", "KDE", false, true, "gnome", "", "", ""},
         nullptr,
         false},
        {"sway: Qt's generic theme", {"", "sway", false, false, "", "", "", ""}, nullptr, false},
        {"no desktop at all", {"", "", false, false, "", "", "", ""}, nullptr, false},
        {"the user's GTK 3 theme, quiet",
         {"gtk3", "GNOME", false, false, "", "", "", "Adwaita"},
         nullptr,
         true},
        {"the user's portal theme on GNOME",
         {"xdgdesktopportal", "GNOME", false, false, "", "", "", ""},
         nullptr,
         false},
        {"the user's theme anywhere", {"gnome", "KDE", false, false, "", "", "", ""}, nullptr, false},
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

// An XSETTINGS property as a settings manager writes it, in either byte order.
class XSettings {
  public:
    explicit XSettings(bool mostSignificantFirst) : m_msb(mostSignificantFirst)
    {
        m_data += static_cast<char>(mostSignificantFirst ? 1 : 0);
        m_data += std::string(3, '\0');
        card32(7);  // serial
        card32(0);  // count, set as settings are added
    }
    XSettings& integer(const std::string& name, uint32_t value) { return header(0, name).card32(value); }
    XSettings& colour(const std::string& name) { return header(2, name).card32(0x1234).card32(0xffff); }
    XSettings& string(const std::string& name, const std::string& value)
    {
        header(1, name).card32(static_cast<uint32_t>(value.size()));
        m_data += value;
        return pad();
    }
    std::string data() const { return m_data; }

  private:
    XSettings& header(uint8_t type, const std::string& name)
    {
        ++m_count;
        set32(8, m_count);
        m_data += static_cast<char>(type);
        m_data += '\0';
        card16(static_cast<uint16_t>(name.size()));
        m_data += name;
        pad();
        return card32(3);  // last change's serial
    }
    XSettings& pad()
    {
        while (m_data.size() % 4 != 0) {
            m_data += '\0';
        }
        return *this;
    }
    void card16(uint16_t value)
    {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xff);
        m_data += m_msb ? high : low;
        m_data += m_msb ? low : high;
    }
    XSettings& card32(uint32_t value)
    {
        m_data += std::string(4, '\0');
        set32(m_data.size() - 4, value);
        return *this;
    }
    void set32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            const int shift = m_msb ? 24 - 8 * i : 8 * i;
            m_data[at + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xff);
        }
    }

    bool m_msb;
    uint32_t m_count = 0;
    std::string m_data;
};

TEST(DesktopServices, XSettingsStringFoundPastOtherSettingsInEitherByteOrder)
{
    for (const bool msb : {false, true}) {
        SCOPED_TRACE(msb ? "most significant byte first" : "least significant byte first");
        const std::string data = XSettings(msb)
                                     .integer("Gtk/CursorBlinkTime", 1200)
                                     .colour("Gtk/Colour")
                                     .string("Net/IconThemeName", "Adwaita")  // 7 bytes: padded
                                     .string("Net/ThemeName", "Adwaita-dark")
                                     .string("Net/ThemeNameX", "other")
                                     .data();
        EXPECT_EQ(platform::xsettings_string(data, "Net/ThemeName"), "Adwaita-dark");
        EXPECT_EQ(platform::xsettings_string(data, "Net/IconThemeName"), "Adwaita");
        EXPECT_EQ(platform::xsettings_string(data, "Net/ThemeNameX"), "other");
        EXPECT_EQ(platform::xsettings_string(data, "Gtk/CursorBlinkTime"), "");  // an integer
        EXPECT_EQ(platform::xsettings_string(data, "Net/Theme"), "");
        // Cut anywhere, it gives the whole string or nothing, never reads past the end.
        for (size_t size = 0; size < data.size(); ++size) {
            const std::string found = platform::xsettings_string(data.substr(0, size), "Net/ThemeName");
            EXPECT_TRUE(found.empty() || found == "Adwaita-dark") << size;
        }
    }
    EXPECT_EQ(platform::xsettings_string("", "Net/ThemeName"), "");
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
