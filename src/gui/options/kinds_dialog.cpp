/*
 * Builds a grid of check boxes, one per entry of PictureKinds::endings(), each ticked as `chosen`
 * says. On OK it rebuilds a PictureKinds from every box and hands it to `choose`. boxes_ is filled
 * in the same order as endings(), and both ok() and box() rely on that index match. A failed write
 * shows a notice and leaves the dialog open; success or Cancel closes it, and WA_DeleteOnClose
 * then deletes it.
 */
#include "gui/options/kinds_dialog.h"

#include "gui/options/options_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vandrel {

KindsDialog::KindsDialog(QWidget* main_window, const PictureKinds& chosen, Choose choose,
                         Notice notice)
    : QDialog(main_window, Qt::Dialog), choose_(std::move(choose)), notice_(std::move(notice)) {
  setObjectName(QStringLiteral("kinds_dialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Picture Kinds"));

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(kinds_heading_text(), this);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* grid = new QGridLayout;
  const QStringList& endings = PictureKinds::endings();
  constexpr int kColumns = 3;
  for (qsizetype i = 0; i < endings.size(); ++i) {
    auto* box = new QCheckBox(QLatin1Char('.') + endings[i], this);
    box->setObjectName(QStringLiteral("kind_") + endings[i]);
    box->setChecked(chosen.is_chosen(endings[i]));
    // Three to a row, filled row by row: the fifth ending (i = 4) goes to row 1, column 1.
    grid->addWidget(box, int(i / kColumns), int(i % kColumns));
    boxes_.append(box);
  }
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(this);
  // Captioned as every other dialog's, without the style's mnemonics.
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(ok, &QPushButton::clicked, this, &KindsDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(buttons);
}

QCheckBox* KindsDialog::box(const QString& ending) const {
  // An ending not in endings() gives index -1, for which QList::value returns a null pointer.
  return boxes_.value(PictureKinds::endings().indexOf(ending));
}

void KindsDialog::ok() {
  // Starts from a fresh PictureKinds, so every ending is set from its own box.
  PictureKinds kinds;
  for (qsizetype i = 0; i < boxes_.size(); ++i)
    kinds.set_chosen(PictureKinds::endings()[i], boxes_[i]->isChecked());
  const WriteResult written = choose_(kinds);
  if (!written) {
    notice_(kinds_not_saved_text(written.reason()));
    return;
  }
  close();
}

}  // namespace vandrel
