# SPDX-License-Identifier: MIT
"""Gives the first monitor SCALE, as GNOME's display settings do (mutter's DisplayConfig API); the
scale must be one that mutter offers for the monitor's size.

Usage: gnome_scale.py SCALE   (on the session bus of DBUS_SESSION_BUS_ADDRESS)
"""
import sys

from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.DisplayConfig"
TEMPORARY = 1


def main(scale):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(method, args=None):
        return bus.call_sync(NAME, "/org/gnome/Mutter/DisplayConfig", NAME, method, args, None, 0, 5000, None)

    serial, monitors, _, _ = call("GetCurrentState").unpack()
    (connector, _, _, _), modes, _ = monitors[0]
    mode = next(m[0] for m in modes if m[6].get("is-current"))
    # One logical monitor at 0,0, not transformed, primary.
    call("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
         (serial, TEMPORARY, [(0, 0, scale, 0, True, [(connector, mode, {})])], {})))


if __name__ == "__main__":
    main(float(sys.argv[1]))
