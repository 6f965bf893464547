/*
 * Builds a small fixed-size dialog that shows one message in a centred, word-wrapped label. It
 * closes either on OK or by itself once its deferred action fires, and deletes itself when it
 * closes. set_message and message write and read that label's text.
 */
#include "app/notice_window.h"

#include "app/deferred_action.h"
#include "app/twips.h"

#include <QLabel>
#include <QPushButton>

namespace vandrel {

NoticeWindow::NoticeWindow(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("p_note"));
  // Because the dialog deletes itself on close, its timer goes with it, and a close by OK stops
  // the automatic close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Notice!"));
  setFixedSize(twips(6690), twips(1620));
  move(twips(1560), twips(2700));

  hole_ = new QLabel(this);
  hole_->setObjectName(QStringLiteral("hole"));
  hole_->setAlignment(Qt::AlignCenter);
  QFont font = hole_->font();
  font.setPointSize(12);
  hole_->setFont(font);
  hole_->setWordWrap(true);
  // The designed line is one line high; long messages get a second line.
  hole_->setGeometry(twips(120), twips(120), twips(6495), twips(375) + twips(480));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("command1"));
  ok->setGeometry(twips_rect(2760, 960, 1215, 375));
  ok->setDefault(true);
  // ok_clicked is emitted before the close, while the dialog still exists.
  connect(ok, &QPushButton::clicked, this, [this] {
    emit ok_clicked();
    unsetCursor();
    close();
  });

  // Armed once at construction; when it fires, the notice closes with no OK and no ok_clicked.
  timer1_ = new DeferredAction(QStringLiteral("Timer1"), 5000, this, [this] { close(); });
  timer1_->arm();
}

void NoticeWindow::set_message(const QString& message) { hole_->setText(message); }

QString NoticeWindow::message() const { return hole_->text(); }

}  // namespace vandrel
