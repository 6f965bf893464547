#pragma once

#include "core/recovery/recovery_journal.h"

#include <QDialog>

class QLabel;

namespace vandrel {

// Offers back the descriptions typed in a directory and never saved: says
// how many pictures have them and from when, and brings them back into the
// catalogue or discards them. Not modal; the main window goes on working.
class RecoveryWindow : public QDialog {
  Q_OBJECT

 public:
  RecoveryWindow(const QString& dir_text, const QList<JournalRecord>& records,
                 QWidget* main_window);

  const QString& dir_text() const { return dir_text_; }
  const QList<JournalRecord>& records() const { return records_; }
  QString message() const;

  // Says how many and from when, e.g. "3 pictures in /P/ have descriptions
  // that were typed and not saved (from 12/13/26 6:30 PM to 6:42 PM)."
  static QString message_for(const QString& dir_text, const QList<JournalRecord>& records);

 signals:
  void bring_back_clicked();
  void discard_clicked();

 private:
  QString dir_text_;
  QList<JournalRecord> records_;
  QLabel* hole_;
};

}  // namespace vandrel
