#include "gui/app/open_from_outside.h"

#include "gui/app/app_texts.h"
#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "core/app/start_target.h"
#include "core/display/entry_order.h"

namespace vandrel {

namespace {

// A picture of a kind that could be chosen says where to choose it, and
// stays until read.
void show_refusal(MainWindow& form, const StartOutcome& outcome, bool after_splash) {
  const QString text = notice_text(outcome, form.session().settings().kinds);
  if (outcome.is(StartKind::UnchosenKind))
    form.show_hint(text, after_splash);
  else
    form.show_notice(text, after_splash);
}

}  // namespace

bool open_from_outside(MainWindow& form, const QString& path) {
  const StartTarget target = start_target(path, form.session().settings().kinds);
  if (!target.outcome.is(StartKind::Opens)) {
    show_refusal(form, target.outcome, false);
    return false;
  }
  Session& session = form.session();
  if (!target.picture.isEmpty()) {
    const QString picture = target.picture;
    QObject::connect(
        &form, &MainWindow::directory_loaded, &form,
        [&form, picture] {
          const int cell = cell_of_picture(form.session().catalogue(), picture);
          if (cell == 0) return;  // not shown here (hidden, or past the 1000th)
          // As picking its name in the name box does.
          form.set_busy(true);
          form.size_stretch_to_screen();
          form.show_entry(cell, entry_order::kJump);
          form.set_busy(false);
        },
        Qt::SingleShotConnection);
  }
  session.set_dir_text(target.directory);
  session.actions().load_directory->arm();
  // The load shows its first entry under the fit modes in force; a refresh
  // still pending from start-up or a fit-mode click would only find a
  // directory without pictures and say none is open.
  session.actions().refresh->disarm();
  return true;
}

void open_at_start(MainWindow& form, const QString& path) {
  const StartTarget target = start_target(path, form.session().settings().kinds);
  if (target.outcome.is(StartKind::Opens)) {
    open_from_outside(form, path);
    return;
  }
  form.restore_layout();
  show_refusal(form, target.outcome, true);
}

}  // namespace vandrel
