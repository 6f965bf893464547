#include "core/search/tree_walk.h"

#include "core/search/directory_record.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vandrel {

namespace {

// A level smaller than this is done on the calling thread alone.
constexpr int kParallelFrom = 16;
// How far the helpers may read ahead of the records written: a bound on
// the memory a large level takes.
constexpr int kReadAhead = 256;
// The most directories one thread takes at a time.
constexpr int kLongestRun = 32;
// Directories of a level kept open for the next: two levels' worth stay
// well under the usual limit of 1024 descriptors.
constexpr int kOpenPerLevel = 256;
// Checking stamps waits on system calls more than on the processor, so a
// few more threads than cores help.
constexpr int kLeastThreads = 4;

QByteArray parent_of(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {};
  return slash == 0 ? QByteArray("/") : path.left(slash);
}

using Inode = std::pair<qint64, qint64>;

// A directory to look at, with the directory above it when that is open:
// stat() relative to it does not look the whole path up again.
struct Pending {
  QByteArray path;
  int parent_fd = -1;
  qsizetype name_at = 0;  // where its name starts in `path`
};

// One directory of a level, looked at by whichever thread claims it.
struct Visit : Pending {
  int fd = -1;                              // open when unchanged and it has subdirectories
  FileStamp dir;                            // size -1: gone
  bool passed = false;                      // the index's own directory, or one reached before
  const IndexedDirectory* known = nullptr;  // its record, when unchanged
  std::unique_ptr<DirectoryRead> read;      // otherwise
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// What the threads of a level share; apart from the counters, it is only
// read while the level is being done.
struct Level {
  const QHash<QByteArray, const IndexedDirectory*>& by_path;
  const QHash<QByteArray, QList<const IndexedDirectory*>>& children;
  const QSet<Inode>& seen;  // by the levels before
  FileStamp skip;
  bool shared;
  const std::atomic<bool>* cancel;

  std::vector<Visit> visits;
  std::unique_ptr<std::atomic<int>[]> done;
  std::atomic<int> fds_left{kOpenPerLevel};
  std::atomic<int> claimed{0};
  std::atomic<int> written{0};  // visits the calling thread has taken up
  // Who sleeps, so that a thread that lets them on wakes them only then:
  // a wake is a system call.
  std::atomic<int> awaited{-1};         // the visit the calling thread waits for
  std::atomic<int> helpers_waiting{0};  // helpers waiting for `written`

  bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }

  // The next visits to do, `*count` of them from the one returned, or -1
  // when there is none to do now. Directories with one parent are taken
  // together: two threads looking up names in one directory at once slow
  // each other down.
  int claim(int* count) {
    int k = claimed.load();
    while (k < int(visits.size()) && k < written.load() + kReadAhead) {
      const int end = end_of_run(k, std::min<int>(int(visits.size()), written.load() + kReadAhead));
      if (claimed.compare_exchange_weak(k, end)) {
        *count = end - k;
        return k;
      }
    }
    return -1;
  }

  int end_of_run(int k, int limit) const {
    const Visit& first = visits[size_t(k)];
    const QByteArrayView parent = parent_part(first);
    int end = k + 1;
    limit = std::min(limit, k + kLongestRun);
    while (end < limit && parent_part(visits[size_t(end)]) == parent) ++end;
    return end;
  }

  static QByteArrayView parent_part(const Visit& v) {
    const qsizetype slash = v.path.lastIndexOf('/');
    return QByteArrayView(v.path.constData(), slash < 0 ? 0 : slash);
  }

  void look_at(int k) {
    Visit& v = visits[size_t(k)];
    const int base = v.parent_fd >= 0 ? v.parent_fd : AT_FDCWD;
    const char* name = v.parent_fd >= 0 ? v.path.constData() + v.name_at : v.path.constData();
    const auto it = by_path.constFind(v.path);
    const IndexedDirectory* known = it == by_path.constEnd() ? nullptr : *it;
    // A directory whose subdirectories come next stays open for them.
    if (known && children.contains(v.path) && fds_left.fetch_sub(1) > 0) {
      v.fd = ::openat(base, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (v.fd >= 0) v.dir = stamp_of_fd(v.fd);
      if (v.dir.size < 0) close_fd(v.fd);
    }
    if (v.fd < 0) v.dir = stamp_at(base, name);
    if (v.dir.size >= 0) {
      const Inode inode{v.dir.device, v.dir.inode};
      if ((v.dir.device == skip.device && v.dir.inode == skip.inode) || seen.contains(inode)) {
        v.passed = true;
      } else if (known && known->dir == v.dir && known->shared == shared &&
                 unchanged(v, base, name, *known)) {
        v.known = known;
      } else {
        close_fd(v.fd);
        v.read = std::make_unique<DirectoryRead>(read_directory(v.path, shared));
      }
    }
    if (!v.known) close_fd(v.fd);
    done[size_t(k)].store(1);
    if (awaited.load() == k) done[size_t(k)].notify_all();
  }

  // Whether the files of a directory whose own stamp is unchanged are
  // too: its DIR.GIL and the sidecars its record holds descriptions of.
  static bool unchanged(const Visit& v, int base, const char* name, const IndexedDirectory& known) {
    if (!known.gil_name.isEmpty() && file_stamp(v, base, name, known.gil_name) != known.gil)
      return false;
    for (const SidecarStamp& sidecar : known.sidecars)
      if (file_stamp(v, base, name, sidecar.name) != sidecar.stamp) return false;
    return true;
  }

  static FileStamp file_stamp(const Visit& v, int base, const char* name, const QByteArray& file) {
    if (v.fd >= 0) return stamp_at(v.fd, file.constData());
    // name/file, built without allocating
    char path[512];
    const size_t length = std::strlen(name);
    const size_t tail = size_t(file.size());
    if (length + 1 + tail < sizeof path) {
      std::memcpy(path, name, length);
      path[length] = '/';
      std::memcpy(path + length + 1, file.constData(), tail + 1);
      return stamp_at(base, path);
    }
    return stamp_of(v.path + '/' + file);
  }

  // A helper thread: claims visits until none is left.
  void help() {
    while (!cancelled()) {
      int count = 0;
      const int k = claim(&count);
      if (k >= 0) {
        for (int i = 0; i < count; ++i) look_at(k + i);
        continue;
      }
      const int w = written.load();
      if (claimed.load() >= int(visits.size())) return;
      helpers_waiting.fetch_add(1);
      if (claim_possible(w)) {
        helpers_waiting.fetch_sub(1);
        continue;
      }
      written.wait(w);
      helpers_waiting.fetch_sub(1);
    }
  }

  bool claim_possible(int w) const {
    const int k = claimed.load();
    return k >= int(visits.size()) || k < w + kReadAhead || written.load() != w;
  }

  // Waits until visit k is done, doing others meanwhile.
  void wait_for(int k) {
    while (!done[size_t(k)].load()) {
      int count = 0;
      const int other = claim(&count);
      if (other >= 0) {
        for (int i = 0; i < count; ++i) look_at(other + i);
        continue;
      }
      awaited.store(k);
      done[size_t(k)].wait(0);
      awaited.store(-1);
    }
  }

  void taken_up(int k) {
    written.store(k + 1);
    if (helpers_waiting.load() > 0) written.notify_all();
  }
};

}  // namespace

bool is_under(const QByteArray& path, const QByteArray& root) {
  if (!path.startsWith(root)) return false;
  return path.size() == root.size() || root.endsWith('/') || path[root.size()] == '/';
}

TreeWalk walk_tree(SearchIndex* index, const QList<IndexedDirectory>& known, const QByteArray& root,
                   const FileStamp& skip, bool shared, const std::atomic<bool>* cancel,
                   const SearchProgress& progress, const ReadAgain& read_again) {
  TreeWalk walk;
  QHash<QByteArray, const IndexedDirectory*> by_path;
  QHash<QByteArray, QList<const IndexedDirectory*>> children;
  by_path.reserve(known.size());
  int expected = 0;
  for (const IndexedDirectory& d : known) {
    if (!is_under(d.path, root)) continue;
    by_path.insert(d.path, &d);
    ++expected;
    if (d.path != root) children[parent_of(d.path)].append(&d);
  }

  const int threads = std::max(kLeastThreads, QThread::idealThreadCount());
  QSet<Inode> seen;  // device and inode: a link loop ends here
  QSet<qint64> reached_ids;
  // Directories read again whose subdirectories are in the level being
  // done or the next: if the walk stops there, the next search lists them
  // again, or it would take the subdirectories written so far for all.
  QList<qint64> read_before, read_here;
  QList<Pending> paths{{root}};
  // Directories left open for the level being done, and for the next.
  std::vector<int> parents, opened;
  const auto close_all = [](std::vector<int>& fds) {
    for (int& fd : fds) close_fd(fd);
    fds.clear();
  };
  // DIR.GILs a directory stopped using: kept only while another uses them.
  QSet<qint64> left_gils;
  // Each record read goes into the index, when there is one to keep.
  const auto put = [&](IndexedDirectory* record) {
    if (!index) return IndexStatus::Ok;
    const IndexedDirectory* before = by_path.value(record->path);
    if (before && before->gil_text != 0 && before->gil_text != record->gil_text)
      left_gils.insert(before->gil_text);
    if (!index->in_transaction() && index->begin() != IndexStatus::Ok) return IndexStatus::Failed;
    return index->put(record, before == nullptr);
  };
  int done = 0;
  while (!paths.isEmpty() && walk.status == IndexStatus::Ok && !walk.cancelled) {
    // Mostly in order already: the index keeps its records as the levels
    // were written.
    const auto by_path_order = [](const Pending& a, const Pending& b) { return a.path < b.path; };
    if (!std::is_sorted(paths.cbegin(), paths.cend(), by_path_order))
      std::sort(paths.begin(), paths.end(), by_path_order);
    Level level{by_path, children, seen, skip, shared, cancel, {}, {}};
    level.visits.resize(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
      static_cast<Pending&>(level.visits[size_t(i)]) = std::move(paths[i]);
    paths.clear();
    level.done.reset(new std::atomic<int>[level.visits.size()]());

    std::vector<std::thread> helpers;
    if (int(level.visits.size()) >= kParallelFrom)
      for (int t = 0; t < threads; ++t) helpers.emplace_back([&level] { level.help(); });

    QSet<Inode> seen_here;
    for (int k = 0; k < int(level.visits.size()); ++k) {
      if (level.cancelled()) {
        walk.cancelled = true;
        break;
      }
      level.wait_for(k);
      Visit& v = level.visits[size_t(k)];
      const Inode inode{v.dir.device, v.dir.inode};
      const bool take = v.dir.size >= 0 && !v.passed && !seen_here.contains(inode);
      if (take) {
        seen_here.insert(inode);
        if (v.known) {
          ++walk.reached;
          walk.unchanged.insert(v.known->id, v.path);
          reached_ids.insert(v.known->id);
          const qsizetype name_at = v.path.endsWith('/') ? v.path.size() : v.path.size() + 1;
          for (const IndexedDirectory* child : children.value(v.path))
            paths.append({child->path, v.fd, name_at});
          if (v.fd >= 0) opened.push_back(std::exchange(v.fd, -1));
        } else if (!v.read->listed) {
          ++walk.unreadable;
          // Kept as unread, with a stamp no directory has: every search
          // reads it again, as its parent, unchanged, is not listed.
          IndexedDirectory& record = v.read->record;
          record.path = v.path;
          record.dir = {};
          if ((walk.status = put(&record)) != IndexStatus::Ok) break;
          reached_ids.insert(record.id);
        } else {
          ++walk.reached;
          ++walk.reread;
          IndexedDirectory& record = v.read->record;
          record.path = v.path;
          if (read_again && (walk.status = read_again(record)) != IndexStatus::Ok) break;
          if ((walk.status = put(&record)) != IndexStatus::Ok) break;
          reached_ids.insert(record.id);
          read_here.append(record.id);
          // Its own texts were searched as it was read: only names stay.
          record.descriptions.clear();
          record.upper.clear();
          record.read_gil.reset();
          walk.read.append(std::move(record));
          for (QByteArray& sub : v.read->subdirectories) paths.append({std::move(sub)});
        }
      }
      close_fd(v.fd);
      v = Visit();
      level.taken_up(k);
      if (progress && (++done % 64) == 0) progress(done, expected);
    }
    // Helpers stop at once when the level ends early.
    level.claimed.store(int(level.visits.size()));
    level.taken_up(int(level.visits.size()));
    for (std::thread& helper : helpers) helper.join();
    for (Visit& v : level.visits) close_fd(v.fd);
    close_all(parents);
    std::swap(parents, opened);
    seen.unite(seen_here);
    if (!walk.cancelled) read_before = std::exchange(read_here, {});
  }

  close_all(parents);
  close_all(opened);
  if (!index) {
    if (progress) progress(done, expected);
    return walk;
  }
  if (walk.cancelled && walk.status == IndexStatus::Ok)
    walk.status = index->mark_unlisted(read_before + read_here);
  if (walk.status == IndexStatus::Ok && !walk.cancelled) {
    QList<qint64> gone;
    for (const IndexedDirectory& d : known)
      if (is_under(d.path, root) && !reached_ids.contains(d.id)) {
        gone.append(d.id);
        if (d.gil_text != 0) left_gils.insert(d.gil_text);
      }
    if (!gone.isEmpty()) {
      if (!index->in_transaction()) walk.status = index->begin();
      if (walk.status == IndexStatus::Ok) walk.status = index->remove(gone);
    }
    // A DIR.GIL no directory uses any more goes with the last of them.
    if (walk.status == IndexStatus::Ok && !left_gils.isEmpty())
      walk.status = index->remove_unused_gils(left_gils);
  }
  if (walk.status != IndexStatus::Ok) index->rollback();
  if (progress) progress(done, expected);
  return walk;
}

}  // namespace vandrel
