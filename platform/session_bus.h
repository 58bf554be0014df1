// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A local socket a D-Bus bus listens on: a file, or a name in Linux's abstract namespace.
struct BusSocket {
    std::string name;
    bool abstract = false;
};

/// The socket of the first entry of a D-Bus ADDRESS ("unix:path=/run/user/1000/bus",
/// "unix:abstract=/tmp/dbus-Xy,guid=..."; entries are tried in order), its %-escapes undone; nothing
/// when that entry is no local socket (tcp:, unixexec:) or is malformed.
std::optional<BusSocket> bus_socket(std::string_view address);

/// Whether the bus at SOCKET takes the connection and then says nothing within PATIENCE: its daemon is
/// stopped or hung. A bus that refuses the connection, or is not there, is not silent: a client learns
/// that at once.
bool bus_silent(const BusSocket& socket, std::chrono::milliseconds patience);

/// How long the program waits for the session bus to answer before it goes on without it.
inline constexpr std::chrono::milliseconds SESSION_BUS_PATIENCE{1000};

/// Before the toolkit starts: where the session bus (DBUS_SESSION_BUS_ADDRESS, else the user's bus in
/// XDG_RUNTIME_DIR, as libdbus finds it) is silent, Qt's D-Bus calls would each wait 25 s for it (the
/// accessibility bridge's, made with the first widget, more than 200 s in all): the program says on
/// stderr that screen readers will not hear it, and points Qt at no bus. Whether it did so (never
/// outside Linux).
[[nodiscard]] bool avoid_silent_session_bus();

}  // namespace platform
