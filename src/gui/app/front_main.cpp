// The program as the person starts it: reads the command line, answers
// --help, --version, mistakes and --search itself, and hands anything else
// to the windows' program. It links QtCore and the search alone, so a
// script's search never pays for starting the GUI toolkit and the picture
// libraries.

#include "core/app/command_line.h"
#include "gui/app/app_texts.h"
#include "gui/app/terminal_answers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// The windows' program, where the build and the installed tree put it:
// VANDREL_WINDOWS_PROGRAM is its path from this program's directory.
QByteArray windows_program() {
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFile::encodeName(
      QDir::cleanPath(QFileInfo(self).absolutePath() + QStringLiteral("/" VANDREL_WINDOWS_PROGRAM)));
}

}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const vandrel::CommandLine line = vandrel::parse_command_line(arguments);
  if (const auto answered = vandrel::answer_on_the_terminal(line, argc, argv)) return *answered;
  // The same arguments, the same name: the windows' program reads the
  // command line again as its own.
  const QByteArray program = windows_program();
  ::execv(program.constData(), argv);
  const QString reason = QString::fromLocal8Bit(std::strerror(errno));
  std::fprintf(stderr, "vandrel: %s\n",
               vandrel::windows_not_started_text(QFile::decodeName(program), reason)
                   .toLocal8Bit()
                   .constData());
  return 2;
}
