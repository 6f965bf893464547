#include "core/search/search_all.h"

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

// The hits among the entries at `positions` of one directory's texts.
void add_hits(const QString& directory, QByteArrayView names, QByteArrayView descriptions,
              const QList<int>& positions, const SearchWords& words, QList<SearchHit>* hits) {
  const QList<QByteArrayView> picture_names = entries_at(names, positions);
  const QList<QByteArrayView> texts = entries_at(descriptions, positions);
  for (qsizetype i = 0; i < picture_names.size() && i < texts.size(); ++i) {
    std::optional<QString> line = matching_line(QString::fromUtf8(texts[i]), words);
    if (line) hits->append({directory, QString::fromUtf8(picture_names[i]), std::move(*line)});
  }
}

// The hits among the directories the walk found unchanged, whose texts the
// index holds.
IndexStatus add_indexed_hits(SearchIndex& index, const TreeWalk& walk, const SearchWords& words,
                             QList<SearchHit>* hits) {
  QList<std::pair<qint64, QList<int>>> holding;
  const QSet<qint64> wanted(walk.unchanged.keyBegin(), walk.unchanged.keyEnd());
  IndexStatus status = index.begin_read();
  if (status != IndexStatus::Ok) return status;
  status = index.scan_upper(wanted, [&](qint64 id, const QByteArray& upper) {
    QList<int> entries = entries_holding(upper, words);
    if (!entries.isEmpty()) holding.append({id, std::move(entries)});
  });
  QByteArray names, descriptions;
  for (qsizetype i = 0; i < holding.size() && status == IndexStatus::Ok; ++i) {
    const auto& [id, entries] = holding[i];
    status = index.texts(id, &names, &descriptions);
    if (status == IndexStatus::Ok)
      add_hits(QFile::decodeName(walk.unchanged.value(id)), names, descriptions, entries, words, hits);
  }
  if (status == IndexStatus::Ok) return index.commit();
  index.rollback();
  return status;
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
    outcome.hits.clear();
    // Directories read again are searched as they are read.
    const TreeWalk walk =
        walk_tree(index, root, skip, cancel, progress, [&](const IndexedDirectory& record) {
          const QList<int> entries = entries_holding(record.upper, words);
          if (!entries.isEmpty())
            add_hits(QFile::decodeName(record.path), record.names, record.descriptions, entries,
                     words, &outcome.hits);
        });
    if (walk.status != IndexStatus::Ok) continue;
    outcome.directories = walk.reached;
    outcome.reread = walk.reread;
    outcome.unreadable = walk.unreadable;
    if (walk.cancelled) {
      outcome.status = SearchStatus::Cancelled;
      return outcome;
    }
    if (add_indexed_hits(index, walk, words, &outcome.hits) != IndexStatus::Ok) continue;
    std::sort(outcome.hits.begin(), outcome.hits.end(), [](const SearchHit& a, const SearchHit& b) {
      return a.directory != b.directory ? a.directory < b.directory : a.picture < b.picture;
    });
    outcome.status = outcome.hits.isEmpty() ? SearchStatus::NothingFound : SearchStatus::Found;
    return outcome;
  }
  outcome.status = SearchStatus::IndexFailed;
  outcome.error = index.error();
  return outcome;
}

}  // namespace vandrel
