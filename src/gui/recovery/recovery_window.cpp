/*
 * Builds the non-modal offer window: a plain-text label holding the sentence from
 * recovery_offer_text, and two buttons. Each button emits its signal and then closes the window,
 * which WA_DeleteOnClose deletes. The window keeps its own copies of the directory and records, so
 * receivers can read them through records() while handling a signal.
 */
#include "gui/recovery/recovery_window.h"

#include "gui/recovery/recovery_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vandrel {

QString RecoveryWindow::message_for(const QString& dir_text, const QList<JournalRecord>& records) {
  return recovery_offer_text(dir_text, records);
}

RecoveryWindow::RecoveryWindow(const QString& dir_text, const QList<JournalRecord>& records,
                               QWidget* main_window)
    : QDialog(main_window, Qt::Dialog), dir_text_(dir_text), records_(records) {
  setObjectName(QStringLiteral("p_recover"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Unsaved Descriptions"));

  hole_ = new QLabel(message_for(dir_text, records), this);
  hole_->setObjectName(QStringLiteral("hole"));
  hole_->setTextFormat(Qt::PlainText);  // it names the directory
  hole_->setWordWrap(true);
  hole_->setMinimumWidth(380);

  auto* bring = new QPushButton(QStringLiteral("Bring Back"), this);
  bring->setObjectName(QStringLiteral("bring_back"));
  bring->setDefault(true);
  auto* discard = new QPushButton(QStringLiteral("Discard"), this);
  discard->setObjectName(QStringLiteral("discard"));
  // The signal goes out before close(), so its receivers still find the window and its records at
  // hand.
  connect(bring, &QPushButton::clicked, this, [this] {
    emit bring_back_clicked();
    close();
  });
  connect(discard, &QPushButton::clicked, this, [this] {
    emit discard_clicked();
    close();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bring);
  buttons->addWidget(discard);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hole_);
  layout->addLayout(buttons);
}

// The label's text, equal to message_for of the constructor's arguments.
QString RecoveryWindow::message() const { return hole_->text(); }

}  // namespace vandrel
