// SPDX-License-Identifier: MIT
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

// A terminal's hang-up too: the window then closes as its close button would, rather than dying.
constexpr std::array<int, 3> CLOSING_SIGNALS = {SIGTERM, SIGINT, SIGHUP};

// Which of CLOSING_SIGNALS have our handler: one ignored when we started (nohup, a background job of a
// shell) stays ignored, as the parent asked.
std::array<bool, CLOSING_SIGNALS.size()> g_handled{};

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

void catch_closing_signals()
{
    if (g_socket[0] >= 0) {
        return;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        std::perror("attrazione: socketpair for the closing signals");
        return;
    }
    g_socket = {fds[0], fds[1]};

    struct sigaction action {};
    action.sa_handler = on_closing_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < CLOSING_SIGNALS.size(); ++i) {
        struct sigaction inherited {};
        g_handled[i] = sigaction(CLOSING_SIGNALS[i], nullptr, &inherited) == 0 &&
                       inherited.sa_handler != SIG_IGN &&
                       sigaction(CLOSING_SIGNALS[i], &action, nullptr) == 0;
    }
}

CloseOnSignal::CloseOnSignal(QWidget& window) : QObject(&window), m_window(window)
{
    catch_closing_signals();
    if (g_socket[0] < 0) {
        return;
    }
    // A byte already waiting (a signal while the window was built) makes it readable at once.
    m_notifier = new QSocketNotifier(g_socket[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignal::on_signal_readable);
}

CloseOnSignal::~CloseOnSignal()
{
    if (m_notifier == nullptr) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < CLOSING_SIGNALS.size(); ++i) {
        if (g_handled[i]) {
            sigaction(CLOSING_SIGNALS[i], &action, nullptr);
            g_handled[i] = false;
        }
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
