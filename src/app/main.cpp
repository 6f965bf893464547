/*
 * Starts the Qt application, names it, applies the designed font and shows the main window until
 * the event loop ends.
 */
#include "app/designed_font.h"
#include "app/p_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  vandrel::apply_designed_font();
  vandrel::PForm window;
  window.show();
  return app.exec();
}
