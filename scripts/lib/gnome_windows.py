# SPDX-License-Identifier: MIT
"""GNOME Shell's view of the windows, a line each: the app it shows in the top bar and the dock
("window:N" where it found no desktop entry), the client type (0 Wayland, 1 X11), the title.

Asks its Introspect API as the desktop portal does, the only caller it answers: the portal's name is
taken on this session's bus, where no portal runs.
Usage: gnome_windows.py   (on the session bus of DBUS_SESSION_BUS_ADDRESS)
"""
from gi.repository import Gio, GLib

PORTAL = "org.freedesktop.impl.portal.desktop.gnome"
DO_NOT_QUEUE = 4


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  GLib.Variant("(su)", (PORTAL, DO_NOT_QUEUE)), None, 0, 5000, None)
    windows = bus.call_sync("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                            "org.gnome.Shell.Introspect", "GetWindows", None, None, 0, 5000, None).unpack()[0]
    for properties in windows.values():
        print(properties.get("app-id", ""), properties.get("client-type", ""), properties.get("title", ""))


if __name__ == "__main__":
    main()
