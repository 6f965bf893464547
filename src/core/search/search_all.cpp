#include "core/search/search_all.h"

#include "core/catalogue/description_search.h"
#include "core/platform/path_resolver.h"
#include "core/search/directory_record.h"
#include "core/search/search_index.h"
#include "core/search/search_match.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

QList<QByteArray> split_entries(const QByteArray& blob) {
  QList<QByteArray> parts = blob.split('\0');
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  return parts;
}

// The hits among the directories reached.
IndexStatus collect_hits(SearchIndex& index, const TreeWalk& walk, const SearchWords& words,
                         QList<SearchHit>* hits) {
  QHash<qint64, QList<int>> holding;
  const QSet<qint64> wanted(walk.reached.keyBegin(), walk.reached.keyEnd());
  IndexStatus status = index.scan_upper(wanted, [&](qint64 id, const QByteArray& upper) {
    QList<int> entries = entries_holding(upper, words);
    if (!entries.isEmpty()) holding.insert(id, std::move(entries));
  });
  if (status != IndexStatus::Ok) return status;
  for (auto it = holding.constBegin(); it != holding.constEnd(); ++it) {
    QByteArray names_blob, descriptions_blob;
    if ((status = index.texts(it.key(), &names_blob, &descriptions_blob)) != IndexStatus::Ok)
      return status;
    const QList<QByteArray> names = split_entries(names_blob);
    const QList<QByteArray> descriptions = split_entries(descriptions_blob);
    const QString directory = QFile::decodeName(walk.reached.value(it.key()));
    for (int entry : *it) {
      if (entry >= names.size() || entry >= descriptions.size()) continue;
      const QString description = QString::fromUtf8(descriptions[entry]);
      // The designed rule has the last word on every candidate.
      if (!description_holds(description, words.upper)) continue;
      hits->append({directory, QString::fromUtf8(names[entry]), matching_line(description, words)});
    }
  }
  std::sort(hits->begin(), hits->end(), [](const SearchHit& a, const SearchHit& b) {
    return a.directory != b.directory ? a.directory < b.directory : a.picture < b.picture;
  });
  return IndexStatus::Ok;
}

}  // namespace

QString default_search_index_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/vandrel/search-index.sqlite");
}

QString search_root(const QString& typed) {
  if (typed.isEmpty()) return typed;
  return QDir::cleanPath(QFileInfo(resolve_path(QFileInfo(typed).absoluteFilePath())).absoluteFilePath());
}

SearchOutcome search_all_directories(const SearchRequest& request, const std::atomic<bool>* cancel,
                                     const SearchProgress& progress) {
  SearchOutcome outcome;
  outcome.root = request.root;
  const QByteArray root = QFile::encodeName(request.root);
  struct stat st;
  if (root.isEmpty() || ::stat(root.constData(), &st) != 0) {
    outcome.status = errno == ENOENT || errno == ENOTDIR || root.isEmpty()
                         ? SearchStatus::NoSuchRoot
                         : SearchStatus::RootUnreadable;
    return outcome;
  }
  if (!S_ISDIR(st.st_mode)) {
    outcome.status = SearchStatus::RootNotDirectory;
    return outcome;
  }
  if (::faccessat(AT_FDCWD, root.constData(), R_OK | X_OK, AT_EACCESS) != 0) {
    outcome.status = SearchStatus::RootUnreadable;
    return outcome;
  }

  SearchIndex index;
  if (index.open(request.index_path) != IndexStatus::Ok) {
    outcome.status = SearchStatus::IndexFailed;
    outcome.error = index.error();
    return outcome;
  }
  const FileStamp skip = stamp_of(QFile::encodeName(QFileInfo(request.index_path).absolutePath()));
  const SearchWords words(request.words);
  // A failure in use means a damaged file: once more on a new index.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0 && index.rebuild() != IndexStatus::Ok) break;
    const TreeWalk walk = walk_tree(index, root, skip, cancel, progress);
    if (walk.status != IndexStatus::Ok) continue;
    outcome.directories = int(walk.reached.size());
    outcome.reread = walk.reread;
    outcome.unreadable = walk.unreadable;
    if (walk.cancelled) {
      outcome.status = SearchStatus::Cancelled;
      return outcome;
    }
    outcome.hits.clear();
    if (collect_hits(index, walk, words, &outcome.hits) != IndexStatus::Ok) continue;
    outcome.status = outcome.hits.isEmpty() ? SearchStatus::NothingFound : SearchStatus::Found;
    return outcome;
  }
  outcome.status = SearchStatus::IndexFailed;
  outcome.error = index.error();
  return outcome;
}

}  // namespace vandrel
