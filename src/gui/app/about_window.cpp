#include "gui/app/about_window.h"

#include "gui/app/product.h"
#include "gui/common/twips.h"

#include <QLabel>
#include <QPushButton>

namespace vandrel {

AboutWindow::AboutWindow(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("tabout"));
  // Closing the box deletes it, so each open builds a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("About Vandrel"));
  setFixedSize(twips(6690), twips(2715));
  move(twips(1155), twips(1800));

  auto* label = new QLabel(kProductName + u' ' + kCopyrightNotice, this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(twips_rect(120, 120, 6495, 255));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(2760, 2280, 1215, 375));
  // Default, so Enter presses OK.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace vandrel
