#include "core/sharing/shared_description_reader.h"

#include "core/catalogue/catalogue.h"

#include <QtConcurrent/QtConcurrentMap>

namespace vandrel {

SharedDescriptionReader::SharedDescriptionReader(QObject* parent, ReadOne read_one)
    : QObject(parent), read_one_(std::move(read_one)) {
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  connect(&watcher_, &QFutureWatcher<Found>::resultsReadyAt, this,
          [this](int begin, int end) { hand_over(begin, end); });
}

SharedDescriptionReader::~SharedDescriptionReader() {
  future_.cancel();
  future_.waitForFinished();
}

void SharedDescriptionReader::start(const Catalogue& catalogue) {
  stop();
  QList<Wanted> wanted;
  const int n = catalogue.count();
  // The entry on screen first, then the ones Forward comes to.
  const int first = std::clamp(catalogue.cur_index(), 1, std::max(1, n));
  for (int i = 0; i < n; ++i) {
    const int k = (first - 1 + i) % n + 1;
    const QString name = catalogue.file_name(k);
    if (name.isEmpty() || name == Catalogue::kDeletedMarker) continue;
    if (catalogue.file_desc(k) != Catalogue::kDefaultDescription) continue;
    wanted.append({k, name, catalogue.disk_path_of(k)});
  }
  if (wanted.isEmpty()) return;
  handed_over_.assign(size_t(wanted.size()), false);
  const int generation = generation_;
  future_ = QtConcurrent::mapped(&pool_, std::move(wanted),
                                 [read = read_one_, generation](const Wanted& w) {
                                   SharedDescription found = read(w.path);
                                   if (is_boilerplate_description(found.text)) found.text.clear();
                                   return Found{generation, w.cell, w.name, found.text};
                                 });
  watcher_.setFuture(future_);
}

void SharedDescriptionReader::stop() {
  ++generation_;
  future_.cancel();
  // The watcher forgets the old reading's results that are still queued.
  watcher_.setFuture(QFuture<Found>());
  future_ = QFuture<Found>();
  handed_over_.clear();
}

void SharedDescriptionReader::finish() {
  if (handed_over_.empty()) return;
  future_.waitForFinished();
  hand_over(0, future_.resultCount());
}

bool SharedDescriptionReader::reading() const {
  for (bool done : handed_over_)
    if (!done) return true;
  return false;
}

void SharedDescriptionReader::hand_over(int begin, int end) {
  for (int i = begin; i < end && i < int(handed_over_.size()); ++i) {
    if (handed_over_[size_t(i)]) continue;
    handed_over_[size_t(i)] = true;
    const Found found = future_.resultAt(i);
    if (found.generation != generation_ || found.text.isEmpty()) continue;
    emit arrived(found.cell, found.name, found.text);
  }
}

}  // namespace vandrel
