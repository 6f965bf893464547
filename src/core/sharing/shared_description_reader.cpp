#include "core/sharing/shared_description_reader.h"

#include "core/catalogue/catalogue.h"

#include <QtConcurrent/QtConcurrentMap>

#include <utility>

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

void SharedDescriptionReader::start(const Catalogue& catalogue, const SeenSharedTexts& seen) {
  stop();
  QList<Wanted> wanted;
  const int n = catalogue.count();
  // The entry on screen first, then the ones Forward comes to.
  const int first = std::clamp(catalogue.cur_index(), 1, std::max(1, n));
  for (int i = 0; i < n; ++i) {
    const int k = (first - 1 + i) % n + 1;
    const QString name = catalogue.file_name(k);
    if (name.isEmpty() || name == Catalogue::kDeletedMarker) continue;
    const SeenSharedText* before = seen.find(name);
    wanted.append({k, name, catalogue.disk_path_of(k), catalogue.file_desc(k),
                   before ? std::optional(*before) : std::nullopt});
  }
  start(std::move(wanted));
}

void SharedDescriptionReader::start_changed(const Catalogue& catalogue,
                                            const SeenSharedTexts& seen) {
  stop();
  QList<Wanted> wanted;
  for (int k = 1, n = catalogue.count(); k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    if (name.isEmpty() || name == Catalogue::kDeletedMarker) continue;
    const SeenSharedText* before = seen.find(name);
    // A text typed here wins, and one never seen is of unknown age.
    if (!before || before->ours != text_key(catalogue.file_desc(k))) continue;
    const QString picture = catalogue.disk_path_of(k);
    if (before->stamp == source_stamp(picture)) continue;
    wanted.append({k, name, picture, catalogue.file_desc(k), *before, true});
  }
  start(std::move(wanted));
}

void SharedDescriptionReader::start(QList<Wanted> wanted) {
  if (wanted.isEmpty()) return;
  handed_over_.assign(size_t(wanted.size()), false);
  const int generation = generation_;
  future_ = QtConcurrent::mapped(&pool_, std::move(wanted),
                                 [read = read_one_, generation](const Wanted& w) {
                                   Found found = check(read, w);
                                   found.generation = generation;
                                   return found;
                                 });
  watcher_.setFuture(future_);
}

SharedDescriptionReader::Found SharedDescriptionReader::check(const ReadOne& read,
                                                              const Wanted& w) {
  Found found{0, w.cell, w.name, w.held, {}, {}};
  const QByteArray stamp = source_stamp(w.path);
  const QByteArray ours = text_key(w.held);
  const bool described = w.only_newer || w.held != Catalogue::kDefaultDescription;
  if (described && (!w.before || w.before->stamp == stamp)) {
    // Nothing changed since it was seen; or it never was, and DIR.GIL,
    // the master, is not overruled by a text of unknown age: a Save
    // leaves such a text where it is unless ours is edited.
    found.seen = w.before ? *w.before : SeenSharedText{stamp, {}, ours};
    return found;
  }
  QString text = read(w.path).text;
  if (is_boilerplate_description(text)) text.clear();
  const QByteArray outside = text_key(text);
  if (!described || (!text.isEmpty() && outside != w.before->outside && outside != ours)) {
    // Another program's text for a picture DIR.GIL leaves blank, or one
    // written since we last saw the picture: newer than ours.
    found.text = text;
    found.seen = {stamp, outside, outside};
  } else {
    // Only touched, emptied, or saying what we say.
    found.seen = {stamp, outside, outside == ours ? ours : w.before->ours};
  }
  return found;
}

void SharedDescriptionReader::stop() {
  ++generation_;
  future_.cancel();
  // The watcher forgets the old reading's results that are still queued.
  watcher_.setFuture(QFuture<Found>());
  // A finished reading holds a result for every picture, thousands of small
  // texts: they are freed on a worker, not on the thread that is about to
  // load the next directory.
  QFuture<Found> old = std::exchange(future_, QFuture<Found>());
  if (old.resultCount() > 0) pool_.start([old = std::move(old)]() mutable { old = {}; });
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
    if (found.generation != generation_) continue;
    emit seen(found.name, found.seen);
    if (!found.text.isEmpty()) emit arrived(found.cell, found.name, found.held, found.text);
  }
}

}  // namespace vandrel
