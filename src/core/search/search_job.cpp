#include "core/search/search_job.h"

#include <QElapsedTimer>

#include <utility>

namespace vandrel {

namespace {

// A report for every directory checked would queue thousands of events to
// the window's thread; the eye needs one every so often.
constexpr qint64 kProgressEveryMs = 50;

}  // namespace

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
    QElapsedTimer clock;
    clock.start();
    // The walk reports from several threads: one of them takes each turn.
    // The first report comes after the same while: a search over by then
    // never has the window draw its progress.
    std::atomic<qint64> last_report = 0;
    const SearchOutcome outcome = search_all_directories(
        request, cancel.get(),
        [this, cancel, generation, &clock, &last_report](int done, int expected) {
          if (cancel->load()) return;
          const qint64 now = clock.elapsed();
          qint64 last = last_report.load();
          if (now - last < kProgressEveryMs || !last_report.compare_exchange_strong(last, now))
            return;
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
