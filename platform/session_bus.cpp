// SPDX-License-Identifier: MIT
#include "platform/session_bus.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> unescaped(std::string_view value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text += value[i];
            continue;
        }
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        const int high = hex_digit(value[i + 1]);
        const int low = hex_digit(value[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

}  // namespace

std::optional<BusSocket> bus_socket(std::string_view address)
{
    std::string_view entry = address.substr(0, address.find(';'));
    constexpr std::string_view UNIX = "unix:";
    if (entry.substr(0, UNIX.size()) != UNIX) {
        return std::nullopt;
    }
    entry.remove_prefix(UNIX.size());
    std::optional<BusSocket> found;
    while (!entry.empty()) {
        const std::string_view pair = entry.substr(0, entry.find(','));
        entry.remove_prefix(std::min(entry.size(), pair.size() + 1));
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") {
            continue;
        }
        std::optional<std::string> name = unescaped(pair.substr(equals + 1));
        if (!name || name->empty() || found) {
            return std::nullopt;
        }
        found = BusSocket{*name, key == "abstract"};
    }
    return found;
}

#ifdef __linux__

bool bus_silent(const BusSocket& socket, std::chrono::milliseconds patience)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = socket.abstract ? 1 : 0;  // an abstract name starts with a NUL byte
    if (offset + socket.name.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, socket.name.data(), socket.name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socket.name.size() +
                                               (socket.abstract ? 0 : 1));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool silent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // A full backlog: a daemon that takes no connections (a blocking client would wait there).
        silent = errno == EAGAIN;
    } else {
        // The start of the authentication every client sends; a bus answers it at once (with the
        // mechanisms it takes), whoever we are.
        constexpr char HELLO[] = "\0AUTH\r\n";
        if (::send(fd, HELLO, sizeof HELLO - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof HELLO - 1)) {
            const auto deadline = std::chrono::steady_clock::now() + patience;
            while (true) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    silent = true;
                    break;
                }
                pollfd waiting{fd, POLLIN, 0};
                const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
                // An answer, or the bus hung up; a signal (a closing one, held for the window) only
                // interrupts the wait.
                if (ready > 0 || (ready < 0 && errno != EINTR)) {
                    break;
                }
            }
        }
    }
    ::close(fd);
    return silent;
}

bool avoid_silent_session_bus()
{
    const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string address = variable != nullptr ? variable : "";
    if (address.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat status {};
        const std::string user_bus = std::string(runtime != nullptr ? runtime : "") + "/bus";
        if (runtime == nullptr || ::stat(user_bus.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) {
            return false;
        }
        address = "unix:path=" + user_bus;
    }
    const std::optional<BusSocket> socket = bus_socket(address);
    if (!socket || !bus_silent(*socket, SESSION_BUS_PATIENCE)) {
        return false;
    }
    std::fprintf(
        stderr, "attrazione: the session bus (%s) does not answer: screen readers will not hear the window\n",
        address.c_str());
    // No transport: libdbus refuses it at once, and every D-Bus call of Qt's fails without a wait.
    setenv("DBUS_SESSION_BUS_ADDRESS", "none:", 1);
    return true;
}

#else

bool bus_silent(const BusSocket& /*socket*/, std::chrono::milliseconds /*patience*/)
{
    return false;
}

bool avoid_silent_session_bus()
{
    return false;
}

#endif

}  // namespace platform
