# SPDX-License-Identifier: MIT
"""An area of the screen through KWin's screenshot API, which writes the pixels into a pipe: writes
them raw (QImage's ARGB32 as bytes: blue, green, red, alpha) into FILE and prints WIDTHxHEIGHT.

Usage: kwin_screenshot.py FILE X Y WIDTH HEIGHT   (on the session bus of DBUS_SESSION_BUS_ADDRESS)
"""
import os
import sys

from gi.repository import Gio, GLib


def main(out, x, y, w, h):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, w, h, {"native-resolution": GLib.Variant("b", True)}, 0)),
        GLib.VariantType("(a{sv})"), 0, 10000, fds, None)
    fds = None  # closes KWin's copy of the write end here, so that the read ends
    info = reply.unpack()[0]
    data = bytearray()
    while chunk := os.read(read_end, 1 << 20):
        data += chunk
    if info["stride"] != info["width"] * 4 or len(data) != info["stride"] * info["height"]:
        sys.exit(f"unexpected image: {info}, {len(data)} bytes")
    with open(out, "wb") as f:
        f.write(data)
    print(f"{info['width']}x{info['height']}")


if __name__ == "__main__":
    main(sys.argv[1], *(int(v) for v in sys.argv[2:6]))
