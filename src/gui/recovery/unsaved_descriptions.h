#pragma once

#include "core/recovery/recovery_journal.h"

#include <QObject>
#include <QPointer>

namespace vandrel {

class DeferredAction;
class MainScreen;
class RecoveryWindow;
class Session;

// Keeps what is typed into the description box in the recovery journal,
// so that a crash, a kill or Exit without a Save loses at most the last two
// seconds of typing, and offers it back when the directory is opened again.
// The catalogue writes the journal when a text is stored into it; the
// deferred action `journal_timer` writes the box's text after two seconds
// without typing, and keep_now() whenever the program ends. When the journal
// cannot be written, the person is told once a run.
class UnsavedDescriptions : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIdleMs = 2000;

  // The journal lives under `state_root`; empty means default_state_root().
  // The idle action `journal_timer` is a child of `parent`, beside the
  // window's other deferred actions.
  UnsavedDescriptions(Session& session, MainScreen& screen, QObject* parent,
                      const QString& state_root = QString());
  ~UnsavedDescriptions() override;

  RecoveryJournal& journal() { return journal_; }

  // After a directory was loaded: opens the recovery window when the
  // directory's journal holds texts its DIR.GIL does not.
  void offer();
  // Keeps the box's text at once: the program is ending.
  void keep_now();
  RecoveryWindow* window() const;

 private:
  void bring_back_offered();
  void journal_failed(const QString& error);

  Session& session_;
  MainScreen& screen_;
  RecoveryJournal journal_;
  DeferredAction* idle_;
  QPointer<RecoveryWindow> window_;
  QString offered_dir_;  // the journal directory of the window's records
  bool failure_told_ = false;
};

}  // namespace vandrel
