#include "core/app/command_line.h"
#include "gui/common/designed_font.h"
#include "gui/app/desktop_identity.h"
#include "gui/app/main_window.h"
#include "gui/app/open_from_outside.h"
#include "gui/app/termination_signals.h"
#include "core/options/settings.h"
#include "gui/search/search_command.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  // The command line is read before any window exists: --help, --version
  // and mistakes need no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const vandrel::CommandLine line = vandrel::parse_command_line(arguments);
  if (!line.run) {
    std::FILE* out = line.exit_code == 0 ? stdout : stderr;
    std::fputs(line.message.toLocal8Bit().constData(), out);
    if (!line.message.endsWith(u'\n')) std::fputc('\n', out);
    return line.exit_code;
  }
  if (line.search) {
    // For scripts: no display, so no application of widgets.
    QCoreApplication app(argc, argv);
    return vandrel::run_search_command(line, stdout, stderr);
  }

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
