#include "gui/export/page_copy_progress.h"

#include <QCoreApplication>
#include <QEvent>

namespace vandrel {

PageCopyProgress::PageCopyProgress(QWidget* main_window, int delay_ms)
    : dialog_(QStringLiteral("Copying the pictures of the List..."), QStringLiteral("Cancel"), 0,
              1, main_window) {
  dialog_.setObjectName(QStringLiteral("copy_progress"));
  // Every other window is blocked from input, not only the main window.
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setMinimumDuration(delay_ms);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  QCoreApplication::instance()->installEventFilter(this);
}

PageCopyProgress::~PageCopyProgress() {
  QCoreApplication::instance()->removeEventFilter(this);
  dialog_.close();
}

bool PageCopyProgress::report(int done, int total) {
  dialog_.setMaximum(qMax(total, 1));
  // Once the window shows, this lets its own events run (see eventFilter).
  dialog_.setValue(done);
  return !dialog_.wasCanceled();
}

bool PageCopyProgress::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Timer) return false;
  // The progress window's own timers run; every other timer waits, and its
  // timer, still started, comes due again after the command.
  for (QObject* o = watched; o; o = o->parent())
    if (o == &dialog_) return false;
  return true;
}

}  // namespace vandrel
