// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

/// What the command line asks for. The program has no options of its own beyond the two every program
/// of the system answers; the rest are Qt's (-platform, -display, ...), which Qt reads.
enum class CommandLineRequest {
    Run,
    Help,     ///< --help: the usage on stdout, exit 0
    Version,  ///< --version: the version on stdout, exit 0
};

/// The first --help or --version of ARGV, as GNU programs take them (by whole word; what follows "--" or
/// stands as the value of one of Qt's options, such as "-display --help", is no option); else Run.
CommandLineRequest command_line_request(int argc, const char* const* argv);

}  // namespace platform
