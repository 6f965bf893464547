#include "gui/common/designed_font.h"

#include <QApplication>
#include <QFont>

namespace vandrel {

void apply_designed_font() {
  QFont font = QApplication::font();
  // Liberation Sans has the narrow widths the designed places were made
  // for; any sans-serif stands in where it is missing.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.0);
  QApplication::setFont(font);
  // Buttons and check boxes of the designed sizes are narrow; keep their
  // captions whole.
  // The labels and check boxes beside the main window's image screen are
  // opaque, as a picture at its own size may reach under them.
  qApp->setStyleSheet(QStringLiteral(
      "QPushButton { padding: 0px 2px; } QCheckBox { spacing: 2px; }"
      "#client_area > QCheckBox, #client_area > QLabel { background-color: palette(window); }"));
}

}  // namespace vandrel
