#include "gui/recovery/recovery_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vandrel {

QString RecoveryWindow::message_for(const QString& dir_text, const QList<JournalRecord>& records) {
  if (records.isEmpty()) return {};
  const auto [first, last] = std::minmax_element(
      records.begin(), records.end(),
      [](const JournalRecord& a, const JournalRecord& b) { return a.time < b.time; });
  const QLocale locale;
  const QDateTime from = first->time.toLocalTime();
  const QDateTime to = last->time.toLocalTime();
  QString when = locale.toString(from, QLocale::ShortFormat);
  if (to != from)
    when += QStringLiteral(" to ") + (to.date() == from.date()
                                          ? locale.toString(to.time(), QLocale::ShortFormat)
                                          : locale.toString(to, QLocale::ShortFormat));
  if (records.size() == 1)
    return QStringLiteral("1 picture in %1 has a description that was typed and not saved (from %2).")
        .arg(dir_text, when);
  return QStringLiteral("%1 pictures in %2 have descriptions that were typed and not saved (from %3).")
      .arg(QString::number(records.size()), dir_text, when);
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

QString RecoveryWindow::message() const { return hole_->text(); }

}  // namespace vandrel
