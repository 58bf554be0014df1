// SPDX-License-Identifier: MIT
#include "platform/session_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::bus_silent;
using platform::bus_socket;
using platform::BusSocket;

TEST(SessionBus, TheFirstEntrysLocalSocket)
{
    struct Case {
        const char* address;
        std::optional<std::string> name;  // nothing: not probed
        bool abstract;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "/run/user/1000/bus", false},
        {"unix:abstract=/tmp/dbus-Xy12,guid=4c2d9e0f", "/tmp/dbus-Xy12", true},
        {"unix:guid=4c2d9e0f,path=/tmp/bus", "/tmp/bus", false},
        {"unix:path=/tmp/a%20b%3bc", "/tmp/a b;c", false},  // escaped bytes
        {"unix:path=/tmp/one;unix:path=/tmp/two", "/tmp/one", false},
        {"tcp:host=localhost,port=4711;unix:path=/tmp/bus", std::nullopt, false},  // tried first, not local
        {"unixexec:path=/usr/bin/ssh", std::nullopt, false},
        {"none:", std::nullopt, false},
        {"", std::nullopt, false},
        {"unix:", std::nullopt, false},
        {"unix:path=", std::nullopt, false},
        {"unix:path=/tmp/a,abstract=/tmp/b", std::nullopt, false},  // two sockets: malformed
        {"unix:path=/tmp/a%2", std::nullopt, false},
        {"unix:path=/tmp/a%zz", std::nullopt, false},
        {"unix:path", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<BusSocket> socket = bus_socket(c.address);
        ASSERT_EQ(socket.has_value(), c.name.has_value()) << c.address;
        if (socket && c.name) {
            EXPECT_EQ(socket->name, *c.name) << c.address;
            EXPECT_EQ(socket->abstract, c.abstract) << c.address;
        }
    }
}

/// A socket that listens at NAME and accepts nobody: a bus whose daemon is stopped.
class Listener {
  public:
    explicit Listener(const BusSocket& socket) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = socket.abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, socket.name.data(), socket.name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socket.name.size());
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
               ::listen(m_fd, 4) == 0;
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool ok() const { return m_ok; }
    int fd() const { return m_fd; }

  private:
    int m_fd;
    bool m_ok = false;
};

class SessionBusSocket : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char folder[] = "/tmp/session-bus-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/bus";
    }
    void TearDown() override
    {
        ::unlink(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }

    static constexpr std::chrono::milliseconds PATIENCE{100};
    std::string m_folder;
    std::string m_path;
};

TEST_F(SessionBusSocket, SilentWhenItTakesTheConnectionAndSaysNothing)
{
    for (const bool abstract : {false, true}) {
        const BusSocket socket{abstract ? m_folder + "/abstract" : m_path, abstract};
        const Listener stopped(socket);
        ASSERT_TRUE(stopped.ok());
        EXPECT_TRUE(bus_silent(socket, PATIENCE)) << socket.name;
    }
}

TEST_F(SessionBusSocket, NotSilentWhenItAnswersOrIsNotThere)
{
    const BusSocket socket{m_path, false};
    EXPECT_FALSE(bus_silent(socket, PATIENCE)) << "no socket at all";
    const Listener bus(socket);
    ASSERT_TRUE(bus.ok());
    // As a bus daemon answers the start of the authentication.
    std::thread daemon([&bus] {
        const int client = ::accept(bus.fd(), nullptr, nullptr);
        char request[16];
        if (client >= 0 && ::read(client, request, sizeof request) > 0) {
            constexpr char REJECTED[] = "REJECTED EXTERNAL\r\n";
            [[maybe_unused]] const ssize_t written = ::write(client, REJECTED, sizeof REJECTED - 1);
        }
        ::close(client);
    });
    // Patient enough for a loaded machine: the answer ends the wait at once.
    EXPECT_FALSE(bus_silent(socket, std::chrono::seconds(30)));
    daemon.join();
}

}  // namespace
