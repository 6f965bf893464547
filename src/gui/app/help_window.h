#pragma once

#include <QDialog>

namespace vandrel {

// The help text in a window of the program's own, for a desktop that has no
// program to open a text file with.
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  HelpWindow(QWidget* main_window, const QString& path);
};

// Hands the help text at `path` to the desktop's viewer of text files; where
// there is none, or it fails, the text shows in a HelpWindow.
void open_help_text(QWidget* main_window, const QString& path);

}  // namespace vandrel
