#include "core/search/search_all.h"

#include "core/platform/path_resolver.h"
#include "core/search/directory_record.h"
#include "core/search/search_index.h"
#include "core/search/search_match.h"
#include "core/search/tree_walk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <thread>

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

// The hits of the directories under the root as the index holds them, by
// their ids, found while the walk checks them. The reader's transaction
// ends here, so that the walk's changes can be committed.
IndexStatus search_indexed(SearchIndex& reader, const QList<IndexedDirectory>& known,
                           const QByteArray& root, const SearchWords& words,
                           const std::atomic<bool>* cancel,
                           QHash<qint64, QList<SearchHit>>* hits) {
  QHash<qint64, const IndexedDirectory*> wanted;
  for (const IndexedDirectory& d : known)
    if (is_under(d.path, root)) wanted.insert(d.id, &d);
  const QSet<qint64> ids(wanted.keyBegin(), wanted.keyEnd());
  const IndexStatus status = reader.scan_texts(ids, [&](const IndexedTexts& texts) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return;
    const QList<int> entries =
        entries_holding(searched_text(texts.descriptions, texts.upper), words);
    if (!entries.isEmpty())
      add_hits(QFile::decodeName(wanted.value(texts.id)->path), texts.names, texts.descriptions,
               entries, words, &(*hits)[texts.id]);
  });
  if (status == IndexStatus::Ok) return reader.commit();
  reader.rollback();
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

  const SearchWords words(request.words);
  const FileStamp skip = stamp_of(QFile::encodeName(QFileInfo(request.index_path).absolutePath()));
  const auto finish = [&outcome](const TreeWalk& walk) {
    outcome.directories = walk.reached;
    outcome.reread = walk.reread;
    outcome.unreadable = walk.unreadable;
    if (walk.cancelled) {
      outcome.status = SearchStatus::Cancelled;
      outcome.hits.clear();
      return outcome;
    }
    std::sort(outcome.hits.begin(), outcome.hits.end(), [](const SearchHit& a, const SearchHit& b) {
      return a.directory != b.directory ? a.directory < b.directory : a.picture < b.picture;
    });
    outcome.status = outcome.hits.isEmpty() ? SearchStatus::NothingFound : SearchStatus::Found;
    return outcome;
  };
  // Directories read are searched as they are read.
  const auto search_read = [&](const IndexedDirectory& record) {
    const QList<int> entries =
        entries_holding(searched_text(record.descriptions, record.upper), words);
    if (!entries.isEmpty())
      add_hits(QFile::decodeName(record.path), record.names, record.descriptions, entries, words,
               &outcome.hits);
  };

  SearchIndex index;
  IndexStatus status = index.open(request.index_path);
  QString failure = index.error();
  // Once more on a replaced index when a failure in use says the file is
  // damaged; any other failure leaves the index as it is.
  for (int attempt = 0; attempt < 2 && status == IndexStatus::Ok; ++attempt) {
    // What the index knows is read on a connection of its own, which then
    // searches the texts of the directories under the root on a thread of
    // its own while the walk checks them.
    SearchIndex reader;
    QList<IndexedDirectory> known;
    if (reader.open_for_reading(request.index_path) != IndexStatus::Ok ||
        reader.begin_read() != IndexStatus::Ok || reader.load_stamps(&known) != IndexStatus::Ok) {
      reader.rollback();
      failure = reader.error();
      status = reader.damaged() && attempt == 0 ? index.replace() : IndexStatus::Failed;
      if (status != IndexStatus::Ok && reader.damaged()) failure = index.error();
      continue;
    }
    QHash<qint64, QList<SearchHit>> indexed_hits;
    IndexStatus indexed_status = IndexStatus::Ok;
    std::thread searching_index([&] {
      indexed_status = search_indexed(reader, known, root, words, cancel, &indexed_hits);
    });
    outcome.hits.clear();
    const TreeWalk walk = walk_tree(&index, known, root, skip, request.share_descriptions, cancel,
                                    progress, search_read);
    searching_index.join();
    if (walk.status == IndexStatus::Ok && indexed_status == IndexStatus::Ok) {
      for (auto it = walk.unchanged.constBegin(); it != walk.unchanged.constEnd(); ++it)
        outcome.hits += indexed_hits.value(it.key());
      // The hits are whole: an index that cannot take the changes costs
      // the next search time, not this one its hits.
      if (index.in_transaction() && index.commit() != IndexStatus::Ok) {
        index.rollback();
        outcome.index_error = index.error();
      }
      return finish(walk);
    }
    const SearchIndex& failed = walk.status != IndexStatus::Ok ? index : reader;
    failure = failed.error();
    const bool damaged = failed.damaged();
    if (walk.status == IndexStatus::Ok) index.rollback();
    status = damaged && attempt == 0 ? index.replace() : IndexStatus::Failed;
    if (status != IndexStatus::Ok && damaged) failure = index.error();
  }
  outcome.index_error = failure;
  outcome.hits.clear();
  return finish(walk_tree(nullptr, {}, root, skip, request.share_descriptions, cancel, progress,
                          search_read));
}

}  // namespace vandrel
