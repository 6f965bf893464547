#pragma once

#include <QObject>
#include <QProgressDialog>

class QWidget;

namespace vandrel {

// The progress window of the list page's picture copy. The command runs to
// its end before anything else: while it runs, only this window's own
// events are handled (its drawing and its Cancel), no other window takes
// input, and no timer of another window (a slide show's step, a deferred
// action) fires; such a timer comes due again after the command.
class PageCopyProgress : public QObject {
  Q_OBJECT

 public:
  // The window appears once the copy has taken `delay_ms`.
  explicit PageCopyProgress(QWidget* main_window, int delay_ms = 700);
  ~PageCopyProgress() override;

  // The copy's progress report: false once Cancel has been pressed.
  bool report(int done, int total);

  QProgressDialog& dialog() { return dialog_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QProgressDialog dialog_;
};

}  // namespace vandrel
