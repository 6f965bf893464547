#pragma once

#include "core/search/search_all.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace vandrel {

// Runs searches off the GUI thread, one at a time. A new search replaces a
// running one and Cancel ends one at once: what a replaced or cancelled
// search still finds is never reported. Signals come on the thread the job
// lives on.
class SearchJob : public QObject {
  Q_OBJECT

 public:
  explicit SearchJob(QString index_path, QObject* parent = nullptr);
  ~SearchJob() override;

  // `root` as search_root() gives it; `shared`: descriptions shared with
  // other programs count (share.dat).
  void start(const QString& root, const QString& words, bool shared = false);
  // Reports `finished` with SearchStatus::Cancelled now; the search itself
  // stops before its next directory.
  void cancel();
  bool running() const { return running_; }
  // Blocks until no search runs in the background (for tests and the end).
  void wait_for_idle();

 signals:
  // At most every 50 ms while a search runs.
  void progress(int done, int expected);
  void finished(const vandrel::SearchOutcome& outcome);

 private:
  QString index_path_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  quint64 generation_ = 0;
  bool running_ = false;
};

}  // namespace vandrel
