#include "app/designed_font.h"

#include <QApplication>
#include <QFont>

namespace vandrel {

void apply_designed_font() {
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("Sans Serif"));
  font.setPointSizeF(8.0);
  QApplication::setFont(font);
  // Buttons and check boxes of the designed sizes are narrow; keep their
  // captions whole.
  qApp->setStyleSheet(
      QStringLiteral("QPushButton { padding: 0px 2px; } QCheckBox { spacing: 2px; }"));
}

}  // namespace vandrel
