#include "app/designed_font.h"
#include "app/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  vandrel::apply_designed_font();
  vandrel::MainWindow window;
  window.show();
  return app.exec();
}
