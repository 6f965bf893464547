/*
 * Ties the recovery journal to the catalogue and the description box. The catalogue gets the
 * journal at construction and loses it in the destructor, and each typed change re-arms the idle
 * action that calls keep_now(). offer() asks unsaved_descriptions() for records and opens a
 * RecoveryWindow. Bring Back stores the box's text, passes the records to bring_back() and
 * journal_.take_over(), then redraws the current entry; Discard passes them to journal_.discard()
 * for the directory they were offered for.
 */
#include "gui/recovery/unsaved_descriptions.h"

#include "gui/recovery/recovery_texts.h"
#include "core/common/deferred_action.h"
#include "gui/common/main_screen.h"
#include "core/app/session.h"
#include "core/recovery/description_recovery.h"
#include "gui/recovery/recovery_window.h"
#include "core/display/entry_order.h"

namespace vandrel {

UnsavedDescriptions::UnsavedDescriptions(Session& session, MainScreen& screen, QObject* parent,
                                         const QString& state_root)
    : QObject(parent),
      session_(session),
      screen_(screen),
      journal_(state_root.isEmpty() ? default_state_root() : state_root) {
  setObjectName(QStringLiteral("unsaved_descriptions"));
  session_.catalogue().set_journal(&journal_);
  journal_.set_failure_listener([this](const QString& error) { journal_failed(error); });
  idle_ = new DeferredAction(QStringLiteral("journal_timer"), kIdleMs, parent,
                             [this] { keep_now(); });
  connect(&session_, &Session::typed_description_changed, this, [this] { idle_->arm(); });
}

// Clears the catalogue's pointer to journal_, a member that dies with this object.
UnsavedDescriptions::~UnsavedDescriptions() { session_.catalogue().set_journal(nullptr); }

void UnsavedDescriptions::keep_now() {
  // Disarmed first, so a pending idle run does not keep the same text again.
  idle_->disarm();
  const Catalogue& c = session_.catalogue();
  const QString name = c.file_name(c.cur_index());
  // Only a text the box shows for a live entry; nothing when it was not typed.
  if (!c.is_viewing() || name.isEmpty() || name == Catalogue::kDeletedMarker) return;
  journal_.keep(c.journal_dir(), name, session_.typed_description(), c.file_desc(c.cur_index()));
}

void UnsavedDescriptions::offer() {
  // An earlier offer's window is closed, so only one is open at a time.
  if (window_) window_->close();
  const Catalogue& c = session_.catalogue();
  bool cut = false;
  const QList<JournalRecord> unsaved = unsaved_descriptions(journal_, c, &cut);
  if (cut)
    screen_.show_notice(journal_cut_text(c.journal_dir()));
  if (unsaved.isEmpty()) return;
  offered_dir_ = c.journal_dir();
  window_ = new RecoveryWindow(c.journal_dir(), unsaved, screen_.window());
  connect(window_, &RecoveryWindow::bring_back_clicked, this,
          &UnsavedDescriptions::bring_back_offered);
  RecoveryWindow* w = window_;
  connect(w, &RecoveryWindow::discard_clicked, this,
          [this, w, dir = offered_dir_] { journal_.discard(dir, w->records()); });
  window_->show();
}

RecoveryWindow* UnsavedDescriptions::window() const { return window_; }

void UnsavedDescriptions::bring_back_offered() {
  Catalogue& c = session_.catalogue();
  // Another directory opened meanwhile: the texts are not its own.
  if (!window_ || offered_dir_ != c.journal_dir()) return;
  c.store_current_description(session_.typed_description());
  bring_back(c, window_->records());
  // Its own now: this window's Save forgets them, whatever they become.
  journal_.take_over(offered_dir_, window_->records());
  screen_.show_entry(c.cur_index(), entry_order::kTexts);
}

void UnsavedDescriptions::journal_failed(const QString& error) {
  // failure_told_ is never reset, so only the first failure in this object's life is told.
  if (failure_told_) return;
  failure_told_ = true;
  screen_.show_notice(journal_failed_text(error));
}

}  // namespace vandrel
