#include "core/app/command_line.h"
#include "gui/common/designed_font.h"
#include "gui/app/desktop_identity.h"
#include "gui/app/main_window.h"
#include "gui/app/open_from_outside.h"
#include "gui/app/termination_signals.h"
#include "core/options/settings.h"
#include "gui/app/terminal_answers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // The command line is read before any window exists: --help, --version
  // and mistakes need no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const vandrel::CommandLine line = vandrel::parse_command_line(arguments);
  if (const auto answered = vandrel::answer_on_the_terminal(line, argc, argv)) return *answered;

  QApplication app(argc, argv);
  vandrel::set_desktop_identity();
  vandrel::apply_designed_font();
  vandrel::MainWindow window(vandrel::settings_directory(line.settings_dir));
  // A logout or `kill` ends the program as Exit does.
  vandrel::end_on_termination_signals(&window, [&window] { window.end_program(); });
  window.show();
  if (!line.path.isEmpty()) vandrel::open_at_start(window, line.path);
  return app.exec();
}
