/*
 * Builds the seconds-and-loop dialog at fixed twip positions and offers it through two factories,
 * which differ in the loop box's caption and in whether OK is the default button. OK emits the
 * typed seconds text and the box's state without parsing either, and Cancel closes the dialog.
 */
#include "gui/shows/slide_dialog.h"

#include "gui/common/twips.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

SlideDialog::SlideDialog(QWidget* main_window, const char* name, const QString& loop_caption)
    : QDialog(main_window, Qt::Dialog) {
  setObjectName(QString::fromLatin1(name));
  // Deleted when closed, so a held pointer must be guarded, as the commands do with QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Slide Show"));
  setFixedSize(twips(4335), twips(2190));
  move(twips(2400), twips(2400));

  auto* label1 = new QLabel(QStringLiteral("How many seconds in between slides?"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setAlignment(Qt::AlignCenter);
  label1->setGeometry(twips_rect(120, 120, 4095, 255));

  // Starts at "5"; the text is passed on unchecked, so an empty or non-numeric entry reaches
  // whoever handles start_requested.
  text1_ = new QLineEdit(QStringLiteral("5"), this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(twips_rect(1620, 480, 1095, 285));

  check1_ = new QCheckBox(loop_caption, this);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setGeometry(twips_rect(480, 960, 3615, 255));

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("Command1"));
  ok_button_->setGeometry(twips_rect(720, 1440, 1215, 375));
  connect(ok_button_, &QPushButton::clicked, this,
          [this] { emit start_requested(text1_->text(), check1_->isChecked()); });

  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(twips_rect(2400, 1440, 1215, 375));
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

SlideDialog* SlideDialog::slide_sec(QWidget* main_window) {
  auto* d = new SlideDialog(main_window, "slide_sec",
                            QStringLiteral("Loop after All Images have shown"));
  return d;
}

SlideDialog* SlideDialog::l_slide(QWidget* main_window) {
  auto* d = new SlideDialog(main_window, "l_slide",
                            QStringLiteral("Loop after all Images have shown"));
  // Only l_slide has a default button; in slide_sec, Enter presses a focused button and nothing
  // else.
  d->default_button_ = d->ok_button_;
  d->default_button_->setDefault(true);
  return d;
}

void SlideDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A focused button wins over the default one, so Enter while Cancel has focus cancels.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
      focused->click();
      return;
    }
    if (default_button_) {
      default_button_->click();
      return;
    }
  }
  // Going to QWidget's handler rather than QDialog's skips QDialog's own handling of Return and
  // Escape.
  QWidget::keyPressEvent(event);
}

}  // namespace vandrel
