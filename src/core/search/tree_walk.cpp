#include "core/search/tree_walk.h"

#include "core/search/directory_record.h"

#include <QSet>

#include <utility>

namespace vandrel {

namespace {

bool under(const QByteArray& path, const QByteArray& root) {
  if (!path.startsWith(root)) return false;
  return path.size() == root.size() || root.endsWith('/') || path[root.size()] == '/';
}

struct Pending {
  QByteArray path;
  qint64 parent;
};

}  // namespace

TreeWalk walk_tree(SearchIndex& index, const QByteArray& root, const FileStamp& skip,
                   const std::atomic<bool>* cancel, const SearchProgress& progress) {
  TreeWalk walk;
  QHash<QByteArray, IndexedDirectory> known;
  if ((walk.status = index.load_stamps(&known)) != IndexStatus::Ok) return walk;
  QMultiHash<qint64, QByteArray> children;
  int expected = 0;
  for (const IndexedDirectory& d : std::as_const(known)) {
    children.insert(d.parent, d.path);
    if (under(d.path, root)) ++expected;
  }

  if ((walk.status = index.begin()) != IndexStatus::Ok) return walk;
  QSet<std::pair<qint64, qint64>> seen;  // device and inode: a link loop ends here
  QList<Pending> stack{{root, 0}};
  int done = 0;
  while (!stack.isEmpty()) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      walk.cancelled = true;
      break;
    }
    const Pending at = stack.takeLast();
    const FileStamp dir = stamp_of(at.path);
    if (dir.size < 0) continue;  // gone since its parent was listed
    if (dir.device == skip.device && dir.inode == skip.inode) continue;
    if (seen.contains({dir.device, dir.inode})) continue;
    seen.insert({dir.device, dir.inode});

    const auto it = known.constFind(at.path);
    if (it != known.constEnd() && it->dir == dir && it->parent == at.parent &&
        (it->gil_name.isEmpty() || stamp_of(at.path + '/' + it->gil_name) == it->gil)) {
      // Unchanged: neither listed nor read again.
      walk.reached.insert(it->id, at.path);
      for (auto child = children.constFind(it->id); child != children.constEnd() && child.key() == it->id;
           ++child)
        stack.append({*child, it->id});
    } else {
      DirectoryRead read = read_directory(at.path);
      if (!read.listed) {
        ++walk.unreadable;
        continue;
      }
      ++walk.reread;
      read.record.path = at.path;
      read.record.parent = at.parent;
      read.record.dir = dir;
      if ((walk.status = index.put(&read.record)) != IndexStatus::Ok) break;
      walk.reached.insert(read.record.id, at.path);
      for (QByteArray& sub : read.subdirectories) stack.append({std::move(sub), read.record.id});
    }
    if (progress && (++done % 64) == 0) progress(done, expected);
  }

  if (walk.status == IndexStatus::Ok && !walk.cancelled) {
    QList<qint64> gone;
    for (const IndexedDirectory& d : std::as_const(known))
      if (under(d.path, root) && !walk.reached.contains(d.id)) gone.append(d.id);
    walk.status = index.remove(gone);
  }
  if (walk.status == IndexStatus::Ok) walk.status = index.commit();
  else index.rollback();
  if (progress) progress(done, expected);
  return walk;
}

}  // namespace vandrel
