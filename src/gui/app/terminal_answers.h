#pragma once

#include "core/app/command_line.h"

#include <optional>

namespace vandrel {

// What the program answers on the terminal without a window: --help,
// --version, a mistake, and --search (under an application of QtCore alone).
// The exit code when it answered; nothing when the command line asks for
// the windows.
std::optional<int> answer_on_the_terminal(const CommandLine& line, int argc, char* argv[]);

}  // namespace vandrel
