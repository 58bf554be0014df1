#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Desktop services that own their names on a D-Bus bus and never answer a call: a hung portal,
accessibility bus, input method. Each call is dropped unread, so the caller waits for its timeout.

Usage: silent_services.py READY_FILE BUS_ADDRESS NAME [NAME...] [-- BUS_ADDRESS NAME [NAME...]]...
Writes READY_FILE once every name is owned, then runs until killed."""
import sys

from gi.repository import Gio, GLib


def drop_calls(_connection, message, incoming):
    # Only incoming method calls are dropped: the replies to our own RequestName must get through.
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
        return None
    return message


def own(address, names):
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    connection.add_filter(drop_calls)
    for name in names:
        reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "RequestName",
                                     GLib.Variant("(su)", (name, 4)),  # DO_NOT_QUEUE
                                     GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:  # PRIMARY_OWNER
            sys.exit(f"could not own {name} on {address}")
    return connection


def main():
    ready, rest = sys.argv[1], sys.argv[2:]
    groups = []
    while rest:
        group = rest[:rest.index("--")] if "--" in rest else rest
        rest = rest[len(group) + 1:]
        groups.append(group)
    connections = [own(group[0], group[1:]) for group in groups]
    with open(ready, "w", encoding="utf-8") as out:
        out.write("ready\n")
    GLib.MainLoop().run()
    del connections


main()
