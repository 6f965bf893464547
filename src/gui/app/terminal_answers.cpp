/*
 * Decides whether the command line is answered on the terminal: it prints a message and returns
 * its exit code, runs a search under a QtCore-only application, or returns nothing so the windows
 * open.
 */
#include "gui/app/terminal_answers.h"

#include "gui/search/search_command.h"

#include <QCoreApplication>

#include <cstdio>

namespace vandrel {

std::optional<int> answer_on_the_terminal(const CommandLine& line, int argc, char* argv[]) {
  if (!line.run) {
    // A zero exit code sends the message to stdout; any other code sends it to stderr. A trailing
    // newline is added when missing.
    std::FILE* out = line.exit_code == 0 ? stdout : stderr;
    std::fputs(line.message.toLocal8Bit().constData(), out);
    if (!line.message.endsWith(u'\n')) std::fputc('\n', out);
    return line.exit_code;
  }
  if (line.search) {
    // For scripts: no display, so no application of widgets.
    QCoreApplication app(argc, argv);
    return run_search_command(line, stdout, stderr);
  }
  return std::nullopt;
}

}  // namespace vandrel
