#include "catalogue/unsaved_descriptions.h"

#include "app/deferred_action.h"
#include "app/main_window.h"
#include "catalogue/description_recovery.h"
#include "catalogue/recovery_window.h"
#include "display/image_display.h"

#include <QPlainTextEdit>

namespace vandrel {

UnsavedDescriptions::UnsavedDescriptions(MainWindow& form, const QString& state_root)
    : QObject(&form),
      form_(form),
      journal_(state_root.isEmpty() ? default_state_root() : state_root) {
  setObjectName(QStringLiteral("unsaved_descriptions"));
  form.catalogue().set_journal(&journal_);
  // Owned by the main window, so that it is found among its deferred actions.
  idle_ = new DeferredAction(QStringLiteral("journal_timer"), kIdleMs, &form,
                             [this] { keep_box_text(); });
  connect(form.desc_box(), &QPlainTextEdit::textChanged, this, [this] { idle_->arm(); });
}

void UnsavedDescriptions::keep_box_text() {
  idle_->disarm();
  const Catalogue& c = form_.catalogue();
  const QString name = c.file_name(c.cur_index());
  // Only a text the box shows for a live entry; nothing when it was not typed.
  if (!c.is_viewing() || name.isEmpty() || name == Catalogue::kDeletedMarker) return;
  journal_.keep(c.dir_text(), name, form_.desc_text(), c.file_desc(c.cur_index()));
}

void UnsavedDescriptions::offer() {
  if (window_) window_->close();
  const Catalogue& c = form_.catalogue();
  const QList<JournalRecord> unsaved = unsaved_descriptions(journal_, c);
  if (unsaved.isEmpty()) return;
  window_ = new RecoveryWindow(c.dir_text(), unsaved, &form_);
  connect(window_, &RecoveryWindow::bring_back_clicked, this,
          &UnsavedDescriptions::bring_back_offered);
  RecoveryWindow* w = window_;
  connect(w, &RecoveryWindow::discard_clicked, this,
          [this, w] { journal_.discard(w->dir_text(), w->records()); });
  window_->show();
}

RecoveryWindow* UnsavedDescriptions::window() const { return window_; }

void UnsavedDescriptions::bring_back_offered() {
  Catalogue& c = form_.catalogue();
  // Another directory opened meanwhile: the texts are not its own.
  if (!window_ || window_->dir_text() != c.dir_text()) return;
  c.store_current_description(form_.desc_text());
  bring_back(c, window_->records());
  form_.display().show_entry_texts();
}

}  // namespace vandrel
