# SPDX-License-Identifier: MIT
"""Presses X keysyms (hex, "ffe9" is Alt_L) together and releases them in reverse, through mutter's
RemoteDesktop API, as the keyboard of a remote desktop does.

Usage: gnome_keys.py KEYSYM...   (on the session bus of DBUS_SESSION_BUS_ADDRESS)
"""
import sys

from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.RemoteDesktop"


def main(keysyms):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, args=None, reply=None):
        return bus.call_sync(NAME, path, interface, method, args,
                             GLib.VariantType(reply) if reply else None, 0, 5000, None)

    # The session lasts as long as this connection.
    session = call("/org/gnome/Mutter/RemoteDesktop", NAME, "CreateSession", reply="(o)").unpack()[0]
    keys = [int(k, 16) for k in keysyms]
    call(session, NAME + ".Session", "Start")
    for pressed, order in ((True, keys), (False, list(reversed(keys)))):
        for key in order:
            call(session, NAME + ".Session", "NotifyKeyboardKeysym", GLib.Variant("(ub)", (key, pressed)))
    call(session, NAME + ".Session", "Stop")


if __name__ == "__main__":
    main(sys.argv[1:])
