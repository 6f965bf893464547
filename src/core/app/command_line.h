#pragma once

#include <QString>
#include <QStringList>

namespace vandrel {

// What the command line asks for: vandrel [--settings-dir DIR] [DIRECTORY | PICTURE],
// or vandrel --search WORDS [--root DIR].
// Read before any window exists, so --help, --version and mistakes need no
// display.
struct CommandLine {
  bool run = true;        // false: print `message` and end with `exit_code`
  int exit_code = 0;      // 0 for --help and --version, 2 for a mistake
  QString message;        // to standard output (exit 0) or standard error (exit 2)
  QString settings_dir;   // --settings-dir made absolute; empty when not given
  QString path;           // the directory or picture to open; empty when none
  bool search = false;    // --search: print the hits and end, without a window
  QString search_words;   // as given: not trimmed, not a pattern
  QString search_root;    // --root made absolute; the working directory when not given
};

// `arguments` as main() gets them, the program's name first. Qt's own
// window-system options (-platform, -style, ...) are let through for
// QApplication to take.
CommandLine parse_command_line(const QStringList& arguments);

}  // namespace vandrel
