#include "app/p_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  vandrel::PForm window;
  window.show();
  return app.exec();
}
