// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace platform {

namespace {

/// Qt's options that take the next argument as their value (QGuiApplication's, QApplication's and the
/// X11 plugin's), with one dash or two.
bool takes_value(std::string_view argument)
{
    if (argument.substr(0, 2) == "--") {
        argument.remove_prefix(1);
    }
    static constexpr std::string_view WITH_VALUE[] = {
        "-platform",
        "-platformpluginpath",
        "-platformtheme",
        "-plugin",
        "-qwindowgeometry",
        "-qwindowicon",
        "-qwindowtitle",
        "-display",
        "-name",
        "-style",
        "-stylesheet",
        "-session",
    };
    return std::ranges::find(WITH_VALUE, argument) != std::end(WITH_VALUE);
}

}  // namespace

CommandLineRequest command_line_request(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return CommandLineRequest::Help;
        }
        if (argument == "--version") {
            return CommandLineRequest::Version;
        }
        if (takes_value(argument)) {
            ++i;
        }
    }
    return CommandLineRequest::Run;
}

}  // namespace platform
