#include "core/search/search_job.h"

#include <utility>

namespace vandrel {

SearchJob::SearchJob(QString index_path, QObject* parent)
    : QObject(parent), index_path_(std::move(index_path)) {
  // One search at a time: a replaced one stops at its next directory and
  // the next waits for it, so the index has one writer.
  pool_.setMaxThreadCount(1);
}

SearchJob::~SearchJob() {
  if (cancel_) cancel_->store(true);
  pool_.waitForDone();
}

void SearchJob::start(const QString& root, const QString& words, bool shared) {
  if (cancel_) cancel_->store(true);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const quint64 generation = ++generation_;
  running_ = true;
  const SearchRequest request{root, words, index_path_, shared};
  std::shared_ptr<std::atomic<bool>> cancel = cancel_;
  pool_.start([this, request, cancel, generation] {
    if (cancel->load()) return;
    const SearchOutcome outcome = search_all_directories(
        request, cancel.get(), [this, cancel, generation](int done, int expected) {
          if (cancel->load()) return;
          QMetaObject::invokeMethod(
              this,
              [this, generation, done, expected] {
                if (generation == generation_ && running_) emit progress(done, expected);
              },
              Qt::QueuedConnection);
        });
    // Queued to this object's thread; dropped when the job is gone.
    QMetaObject::invokeMethod(
        this,
        [this, generation, outcome] {
          if (generation != generation_ || !running_) return;
          running_ = false;
          emit finished(outcome);
        },
        Qt::QueuedConnection);
  });
}

void SearchJob::cancel() {
  if (!running_) return;
  if (cancel_) cancel_->store(true);
  ++generation_;
  running_ = false;
  SearchOutcome outcome;
  outcome.status = SearchStatus::Cancelled;
  emit finished(outcome);
}

void SearchJob::wait_for_idle() { pool_.waitForDone(); }

}  // namespace vandrel
