#include "ui/close_on_signal.h"

#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 2> CLOSING_SIGNALS = {SIGTERM, SIGINT};

// [0] is read by the dispatch, [1] written by the handler; -1 while no CloseOnSignal exists.
std::array<int, 2> g_socket = {-1, -1};

extern "C" void on_closing_signal(int /*signal*/)
{
    // Only async-signal-safe calls here. A full socket already holds a pending close: drop the byte.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_socket[1], &byte, 1);
    errno = saved;
}

}  // namespace

CloseOnSignal::CloseOnSignal(QWidget& window) : QObject(&window), m_window(window)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        std::perror("attrazione: socketpair for SIGTERM and SIGINT");
        return;
    }
    g_socket = {fds[0], fds[1]};
    m_notifier = new QSocketNotifier(g_socket[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignal::on_signal_readable);

    struct sigaction action {};
    action.sa_handler = on_closing_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : CLOSING_SIGNALS) {
        sigaction(signal, &action, nullptr);
    }
}

CloseOnSignal::~CloseOnSignal()
{
    if (m_notifier == nullptr) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : CLOSING_SIGNALS) {
        sigaction(signal, &action, nullptr);
    }
    m_notifier->setEnabled(false);
    ::close(g_socket[0]);
    ::close(g_socket[1]);
    g_socket = {-1, -1};
}

void CloseOnSignal::on_signal_readable()
{
    std::array<char, 64> drained{};
    while (::read(g_socket[0], drained.data(), drained.size()) > 0) {
    }
    m_window.close();
}
