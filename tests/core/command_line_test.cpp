// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::command_line_request;
using platform::CommandLineRequest;

TEST(CommandLine, HelpAndVersionAsGnuProgramsTakeThem)
{
    struct Case {
        std::vector<const char*> arguments;  // after the program's name
        CommandLineRequest request;
    };
    const Case cases[] = {
        {{}, CommandLineRequest::Run},
        {{"--help"}, CommandLineRequest::Help},
        {{"--version"}, CommandLineRequest::Version},
        {{"-platform", "xcb", "--help"}, CommandLineRequest::Help},
        {{"--version", "--help"}, CommandLineRequest::Version},  // the first
        {{"--help", "--version"}, CommandLineRequest::Help},
        {{"-display", "--help"}, CommandLineRequest::Run},      // the X server's name
        {{"--display", "--version"}, CommandLineRequest::Run},  // Qt's options take two dashes too
        {{"-qwindowtitle", "--help", "--version"}, CommandLineRequest::Version},
        {{"--", "--help"}, CommandLineRequest::Run},
        {{"-help"}, CommandLineRequest::Run},
        {{"--helpme"}, CommandLineRequest::Run},
        {{"-platform"}, CommandLineRequest::Run},            // a value missing at the end
        {{"-reverse", "--help"}, CommandLineRequest::Help},  // an option of Qt's without a value
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"attrazione"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(command_line_request(static_cast<int>(argv.size()), argv.data()), c.request)
            << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
