// SPDX-License-Identifier: MIT
#include "ui/display_failure.h"

#include "platform/display_platform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    std::string file;
    std::string function;
    int line;
    QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage> g_held;
std::string g_line;

std::string named(const char* variable)
{
    const char* value = std::getenv(variable);
    return std::string(variable) + (value == nullptr ? " not set" : std::string(" \"") + value + "\"");
}

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The only fatal message while the application object is made: no platform plugin started.
        // Its lines (and Qt's warnings before it) would say "reinstall"; ours says what to look at.
        std::fputs(g_line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const auto copy = [](const char* s) { return s == nullptr ? std::string() : std::string(s); };
    g_held.push_back(
        {type, copy(context.category), copy(context.file), copy(context.function), context.line, text});
}

}  // namespace

DisplayFailureGuard::DisplayFailureGuard(int argc, char** argv)
{
    const std::string argument = platform::platform_argument(argc, argv);
    // Qt's X11 plugin takes -display before DISPLAY.
    const std::string display = platform::qt_argument(argc, argv, "display");
    g_line = "attrazione: no display to open the window on (" +
             (argument.empty() ? std::string() : "-platform \"" + argument + "\", ") +
             named("QT_QPA_PLATFORM") + ", " +
             (display.empty() ? named("DISPLAY") : "-display \"" + display + "\"") + ", " +
             named("WAYLAND_DISPLAY") + ")\n";
    g_held.clear();
    m_guarding = true;
    g_previous = qInstallMessageHandler(hold_message);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    started();
}

void DisplayFailureGuard::started()
{
    if (!m_guarding) {
        return;
    }
    m_guarding = false;
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& held : g_held) {
        const QMessageLogContext context(held.file.empty() ? nullptr : held.file.c_str(), held.line,
                                         held.function.empty() ? nullptr : held.function.c_str(),
                                         held.category.empty() ? nullptr : held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    g_held.clear();
}
