#include "core/search/search_all.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/platform/path_resolver.h"
#include "core/search/directory_record.h"
#include "core/search/gil_text.h"
#include "core/search/search_index.h"
#include "core/search/search_match.h"
#include "core/search/tree_walk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>

#include <algorithm>
#include <latch>
#include <optional>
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
    std::optional<QString> line = matching_line(texts[i], words);
    if (line) hits->append({directory, QString::fromUtf8(picture_names[i]), std::move(*line)});
  }
}

// The entries of a text of entries ended by NUL, all of them.
QList<QByteArrayView> all_entries(QByteArrayView text) {
  QList<QByteArrayView> out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '\0') continue;
    out.append(text.sliced(start, i - start));
    start = i + 1;
  }
  return out;
}

// The lines that match in a DIR.GIL's texts: each block name with its
// line, as found. Most files have none or one, so a list, not a table a
// file: a piece names a block once, and only a file of several pieces
// needs its names looked up.
struct GilMatches {
  QList<std::pair<QString, QString>> lines;
  QSet<QString> names;  // those of `lines`, once a second piece is searched
  int pieces = 0;
  bool isEmpty() const { return lines.isEmpty(); }
};

// Finds the matches among one piece of a DIR.GIL's texts (the first block
// of a name is kept when two pieces hold one).
void match_piece(const IndexedTexts& texts, const SearchWords& words, GilMatches* out) {
  const bool several = ++out->pieces > 1;
  if (out->pieces == 2)
    for (const auto& match : std::as_const(out->lines)) out->names.insert(match.first);
  QByteArray upper;
  QByteArrayView searched = searched_text(texts.descriptions, texts.upper);
  if (!texts.folded) {
    // Not kept, to keep the index small: upper-cased now.
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (QByteArrayView entry : all_entries(texts.descriptions))
      append_entry(upper, utf8, QString::fromUtf8(entry), true);
    searched = upper;
  }
  const QList<int> entries = entries_holding(searched, words);
  if (entries.isEmpty()) return;
  const QList<QByteArrayView> names = entries_at(texts.names, entries);
  const QList<QByteArrayView> descriptions = entries_at(texts.descriptions, entries);
  for (qsizetype i = 0; i < names.size() && i < descriptions.size(); ++i) {
    QString name = QString::fromUtf8(names[i]);
    if (several && out->names.contains(name)) continue;
    std::optional<QString> line = matching_line(descriptions[i], words);
    if (!line) continue;
    if (several) out->names.insert(name);
    out->lines.append({std::move(name), std::move(*line)});
  }
}

// Whether the name on disk `picture` (UTF-8) is the block name `key`
// (upper_name()), without making strings of the ASCII names nearly every
// picture has.
bool names_block(QByteArrayView picture, const QString& key, const QByteArray& key_utf8) {
  bool ascii = true;
  for (const char c : picture) ascii = ascii && uchar(c) < 0x80;
  if (!ascii) return upper_name(QString::fromUtf8(picture)) == key;
  if (picture.size() != key_utf8.size()) return false;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != key_utf8[i]) return false;
  }
  return true;
}

// The hits a directory takes from its DIR.GIL's matches: the pictures it
// holds that a matching block names, unless a sidecar's text stands in for
// the block (the directory's own texts). A directory has a match or two
// among many pictures: each picture is held against the matched names.
void add_gil_hits(const IndexedDirectory& d, const GilMatches& matches, QList<SearchHit>* hits) {
  if (matches.isEmpty()) return;
  QList<std::pair<const std::pair<QString, QString>*, QByteArray>> keys;
  for (const auto& match : matches.lines) keys.append({&match, match.first.toUtf8()});
  const QList<QByteArrayView> own = all_entries(d.names);
  const QString directory = QFile::decodeName(d.path);
  const QByteArrayView pictures = d.pictures;
  for (qsizetype start = 0, end; start < pictures.size(); start = end + 1) {
    end = pictures.indexOf('\0', start);
    if (end < 0) end = pictures.size();
    const QByteArrayView entry = pictures.sliced(start, end - start);
    for (const auto& [match, utf8] : std::as_const(keys)) {
      if (!names_block(entry, match->first, utf8)) continue;
      if (!own.contains(entry)) hits->append({directory, QString::fromUtf8(entry), match->second});
      break;
    }
  }
}

// The matches of every DIR.GIL the index keeps, found on a connection and
// a thread of their own while the records are loaded, so that searching
// the texts need not wait for the records. Its read begins while the
// reader's holds the file's lock, so both see one state of the file.
// Stopped where the search covers too little of the index for a pass over
// all of it to pay.
class EarlyGilScan {
 public:
  EarlyGilScan(const QString& path, const SearchWords& words, const std::atomic<bool>* cancel)
      : thread_([this, path, &words, cancel] {
          status_ = connection_.open_for_reading(path);
          if (status_ == IndexStatus::Ok) status_ = connection_.begin_read();
          reading_.count_down();
          if (status_ == IndexStatus::Ok)
            status_ = connection_.scan_all_gils(
                [&](const IndexedTexts& texts) {
                  if (cancel && cancel->load(std::memory_order_relaxed)) stop_.store(true);
                  match_piece(texts, words, &matches_[texts.id]);
                },
                stop_);
          connection_.rollback();
        }) {}
  ~EarlyGilScan() { discard(); }
  EarlyGilScan(const EarlyGilScan&) = delete;
  EarlyGilScan& operator=(const EarlyGilScan&) = delete;

  // Returns once its read has begun (or failed): the walk may write then.
  void wait_reading() { reading_.wait(); }
  // Stops it and waits for its end.
  void discard() {
    stop();
    join();
  }
  // The matches, once all are found; null when it failed or was stopped.
  QHash<qint64, GilMatches>* take() {
    join();
    return status_ == IndexStatus::Ok && !stop_.load() ? &matches_ : nullptr;
  }

 private:
  void stop() { stop_.store(true); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

  SearchIndex connection_;
  QHash<qint64, GilMatches> matches_;
  IndexStatus status_ = IndexStatus::Failed;
  std::atomic<bool> stop_{false};
  std::latch reading_{1};
  std::thread thread_;  // last: it starts once the rest is made
};

// The hits of the directories under the root as the index holds them, by
// their ids, and the matches of the DIR.GILs they use, found while the walk
// checks them (or taken from the early scan when it went through them
// all). The reader's transaction ends here, so that the walk's changes can
// be committed.
IndexStatus search_indexed(SearchIndex& reader, const QList<IndexedDirectory>& known,
                           const QByteArray& root, const SearchWords& words,
                           const std::atomic<bool>* cancel, EarlyGilScan* early,
                           QHash<qint64, QList<SearchHit>>* hits,
                           QHash<qint64, GilMatches>* gil_matches) {
  QHash<qint64, const IndexedDirectory*> wanted;
  QSet<qint64> gils;
  qsizetype under = 0;
  for (const IndexedDirectory& d : known) {
    if (!is_under(d.path, root)) continue;
    ++under;
    if (d.shared) wanted.insert(d.id, &d);
    if (d.gil_text != 0) gils.insert(d.gil_text);
  }
  // Most of the index is searched: the early scan's matches serve.
  QHash<qint64, GilMatches>* found = nullptr;
  if (under * 8 >= known.size())
    found = early->take();
  else
    early->discard();
  const QSet<qint64> ids(wanted.keyBegin(), wanted.keyEnd());
  const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
  IndexStatus status = reader.scan_texts(ids, [&](const IndexedTexts& texts) {
    if (cancelled()) return;
    const QList<int> entries =
        entries_holding(searched_text(texts.descriptions, texts.upper), words);
    if (!entries.isEmpty())
      add_hits(QFile::decodeName(wanted.value(texts.id)->path), texts.names, texts.descriptions,
               entries, words, &(*hits)[texts.id]);
  });
  for (qint64 gil : std::as_const(gils)) {
    GilMatches& matches = (*gil_matches)[gil];
    if (!found) continue;
    if (const auto it = found->find(gil); it != found->end()) matches = std::move(*it);
  }
  if (status == IndexStatus::Ok && !found)
    status = reader.scan_gils(gils, [&](const IndexedTexts& texts) {
      if (!cancelled()) match_piece(texts, words, &(*gil_matches)[texts.id]);
    });
  // Their hits too, here rather than on the walk's thread.
  for (const IndexedDirectory& d : known) {
    if (d.gil_text == 0 || !is_under(d.path, root)) continue;
    const auto matches = gil_matches->constFind(d.gil_text);
    if (matches != gil_matches->constEnd() && !matches->isEmpty())
      add_gil_hits(d, *matches, &(*hits)[d.id]);
  }
  if (status == IndexStatus::Ok) return reader.commit();
  reader.rollback();
  return status;
}

// The DIR.GILs a search comes across: each read once, by its device and
// inode (and mtime and size), its texts kept once in the index and its
// matches found as it is read.
class GilReading {
 public:
  GilReading(SearchIndex* index, const SearchWords& words, bool shared)
      : index_(index), words_(words), shared_(shared) {}


  // Finds the texts of the record's DIR.GIL, reading it when no record
  // names it yet, and drops the record's own texts where DIR.GIL describes
  // the picture.
  IndexStatus take(IndexedDirectory& record) {
    record.gil_text = 0;
    if (record.gil_name.isEmpty() || record.gil.size < 0) return IndexStatus::Ok;
    qint64 kept = 0;
    if (find(gil_identity(record.gil), &kept) != IndexStatus::Ok) return IndexStatus::Failed;
    if (kept != 0) {
      record.gil_text = kept;
    } else if (const IndexStatus status = record.read_gil ? keep(record) : read(record);
               status != IndexStatus::Ok) {
      return status;
    }
    if (record.gil_text == 0 || record.names.isEmpty()) return IndexStatus::Ok;
    return drop_described(record);
  }

  // Matches of the DIR.GILs read by this search.
  const QHash<qint64, GilMatches>& matches() const { return matches_; }

 private:
  // The id of the kept DIR.GIL of this identity, 0 when none is kept. A
  // search that reads a few directories again looks each one up; one that
  // reads many loads every identity once.
  IndexStatus find(const QByteArray& identity, qint64* id) {
    *id = 0;
    if (const auto it = ids_.constFind(identity); it != ids_.constEnd()) {
      *id = *it;
      return IndexStatus::Ok;
    }
    if (!index_ || loaded_) return IndexStatus::Ok;
    if (++lookups_ > kLookupsBeforeLoading) {
      loaded_ = true;
      if (index_->load_gils(&ids_) != IndexStatus::Ok) return IndexStatus::Failed;
      *id = ids_.value(identity);
      return IndexStatus::Ok;
    }
    if (index_->find_gil(identity, id) != IndexStatus::Ok) return IndexStatus::Failed;
    if (*id != 0) ids_.insert(identity, *id);
    return IndexStatus::Ok;
  }

  static constexpr int kLookupsBeforeLoading = 32;

  IndexStatus read(IndexedDirectory& record) {
    const QByteArray path = record.path + '/' + record.gil_name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return IndexStatus::Ok;  // no texts; read again once it changes
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return IndexStatus::Ok;
    }
    // The stamp of the bytes read.
    record.gil = stamp_of_fd(fd);
    const QByteArray identity = gil_identity(record.gil);
    qint64 kept = 0;
    if (find(identity, &kept) != IndexStatus::Ok || kept != 0) {
      ::close(fd);
      record.gil_text = kept;
      return kept != 0 ? IndexStatus::Ok : IndexStatus::Failed;
    }
    qint64 id = --local_ids_;
    IndexStatus status = IndexStatus::Ok;
    if (index_) {
      if (!index_->in_transaction()) status = index_->begin();
      if (status == IndexStatus::Ok) status = index_->put_gil(record.gil, &id);
    }
    GilMatches& matches = matches_[id];
    QByteArray keys;
    int piece = 0;
    const bool read = status == IndexStatus::Ok &&
                      read_gil_pieces(fd, st.st_size, [&](const QHash<QString, QString>& blocks,
                                                          qint64 bytes) {
      const GilPiece kept = gil_piece_of(blocks, bytes, &keys);
      const IndexedTexts texts{id, kept.names, kept.descriptions, kept.upper, kept.folded};
      match_piece(texts, words_, &matches);
      if (index_ && status == IndexStatus::Ok) status = index_->put_gil_piece(id, piece++, texts);
    });
    ::close(fd);
    if (status == IndexStatus::Ok && index_) status = index_->put_gil_keys(id, keys);
    if (status != IndexStatus::Ok) return status;
    if (!read)  // read again once it changes; what it left goes
      return index_ ? index_->remove_unused_gils({id}) : IndexStatus::Ok;
    ids_.insert(identity, id);
    record.gil_text = id;
    if (shared_) standing_.insert(id, keys_of(keys));
    return IndexStatus::Ok;
  }

  // Keeps the DIR.GIL read with the directory.
  IndexStatus keep(IndexedDirectory& record) {
    const ReadGil& read = *record.read_gil;
    qint64 id = --local_ids_;
    IndexStatus status = IndexStatus::Ok;
    if (index_) {
      if (!index_->in_transaction()) status = index_->begin();
      if (status == IndexStatus::Ok) status = index_->put_gil(read.stamp, &id, &read.keys);
    }
    const IndexedTexts texts{id, read.piece.names, read.piece.descriptions, read.piece.upper,
                             read.piece.folded};
    if (index_ && status == IndexStatus::Ok) status = index_->put_gil_piece(id, 0, texts);
    if (status != IndexStatus::Ok) return status;
    match_piece(texts, words_, &matches_[id]);
    ids_.insert(gil_identity(read.stamp), id);
    record.gil_text = id;
    if (shared_) standing_.insert(id, keys_of(read.keys));
    return IndexStatus::Ok;
  }

  static QSet<QString> keys_of(const QByteArray& keys) {
    QSet<QString> set;
    for (QByteArrayView key : all_entries(keys)) set.insert(QString::fromUtf8(key));
    return set;
  }

  IndexStatus drop_described(IndexedDirectory& record) {
    auto it = standing_.constFind(record.gil_text);
    if (it == standing_.constEnd()) {
      QByteArray keys;
      if (index_ && index_->gil_keys(record.gil_text, &keys) != IndexStatus::Ok)
        return IndexStatus::Failed;
      it = standing_.insert(record.gil_text, keys_of(keys));
    }
    QByteArray names, descriptions, upper;
    QStringEncoder utf8(QStringEncoder::Utf8);
    const QList<QByteArrayView> own_names = all_entries(record.names);
    const QList<QByteArrayView> own_texts = all_entries(record.descriptions);
    const QList<QByteArrayView> own_upper = all_entries(record.upper);
    for (qsizetype i = 0; i < own_names.size() && i < own_texts.size(); ++i) {
      if (it->contains(upper_name(QString::fromUtf8(own_names[i])))) continue;
      (names += own_names[i]) += '\0';
      (descriptions += own_texts[i]) += '\0';
      if (i < own_upper.size()) (upper += own_upper[i]) += '\0';
    }
    record.names = names;
    record.descriptions = descriptions;
    record.upper = upper;
    return IndexStatus::Ok;
  }

  SearchIndex* index_;
  const SearchWords& words_;
  bool shared_;
  QHash<QByteArray, qint64> ids_;
  QHash<qint64, GilMatches> matches_;
  QHash<qint64, QSet<QString>> standing_;  // the blocks that stand, of the DIR.GILs looked at
  qint64 local_ids_ = 0;  // without an index: ids below 0, for this search only
  bool loaded_ = false;  // every identity kept is in ids_
  int lookups_ = 0;
};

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
  // Directories read are searched as they are read: their own texts, and
  // their DIR.GIL's when this search reads it.
  const auto search_read = [&](const IndexedDirectory& record) {
    const QList<int> entries =
        entries_holding(searched_text(record.descriptions, record.upper), words);
    if (!entries.isEmpty())
      add_hits(QFile::decodeName(record.path), record.names, record.descriptions, entries, words,
               &outcome.hits);
  };
  // The DIR.GIL hits of the directories read again, once the walk is done
  // (those of the others were found with the index's texts).
  const auto add_read_gil_hits = [&](SearchIndex* index, const TreeWalk& walk,
                                     QHash<qint64, GilMatches>& matches) {
    QSet<qint64> unscanned;
    for (const IndexedDirectory& d : walk.read)
      if (d.gil_text != 0 && !matches.contains(d.gil_text)) unscanned.insert(d.gil_text);
    if (index && !unscanned.isEmpty()) {
      for (qint64 gil : std::as_const(unscanned)) matches[gil];
      const IndexStatus scanned = index->scan_gils(unscanned, [&](const IndexedTexts& texts) {
        match_piece(texts, words, &matches[texts.id]);
      });
      if (scanned != IndexStatus::Ok) return scanned;
    }
    for (const IndexedDirectory& d : walk.read)
      if (d.gil_text != 0) add_gil_hits(d, matches.value(d.gil_text), &outcome.hits);
    return IndexStatus::Ok;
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
    GilReading gils(&index, words, request.share_descriptions);
    std::optional<EarlyGilScan> early;
    bool loaded = reader.open_for_reading(request.index_path) == IndexStatus::Ok &&
                  reader.begin_read() == IndexStatus::Ok;
    if (loaded) {
      early.emplace(request.index_path, words, cancel);
      loaded = reader.load_stamps(&known) == IndexStatus::Ok;
    }
    if (!loaded) {
      early.reset();
      reader.rollback();
      failure = reader.error();
      status = reader.damaged() && attempt == 0 ? index.replace() : IndexStatus::Failed;
      if (status != IndexStatus::Ok && reader.damaged()) failure = index.error();
      continue;
    }
    QHash<qint64, QList<SearchHit>> indexed_hits;
    QHash<qint64, GilMatches> indexed_matches;
    IndexStatus indexed_status = IndexStatus::Ok;
    early->wait_reading();
    std::thread searching_index([&] {
      indexed_status = search_indexed(reader, known, root, words, cancel, &*early, &indexed_hits,
                                      &indexed_matches);
    });
    outcome.hits.clear();
    const TreeWalk walk = walk_tree(&index, known, root, skip, request.share_descriptions, cancel,
                                    progress, [&](IndexedDirectory& record) {
                                      const IndexStatus taken = gils.take(record);
                                      if (taken == IndexStatus::Ok) search_read(record);
                                      return taken;
                                    });
    searching_index.join();
    IndexStatus joined = IndexStatus::Ok;
    if (walk.status == IndexStatus::Ok && indexed_status == IndexStatus::Ok && !walk.cancelled) {
      for (auto it = walk.unchanged.constBegin(); it != walk.unchanged.constEnd(); ++it)
        outcome.hits += indexed_hits.value(it.key());
      indexed_matches.insert(gils.matches());
      joined = add_read_gil_hits(&index, walk, indexed_matches);
    }
    if (walk.status == IndexStatus::Ok && indexed_status == IndexStatus::Ok &&
        joined == IndexStatus::Ok) {
      // The hits are whole: an index that cannot take the changes costs
      // the next search time, not this one its hits.
      if (index.in_transaction() && index.commit() != IndexStatus::Ok) {
        index.rollback();
        outcome.index_error = index.error();
      }
      return finish(walk);
    }
    const SearchIndex& failed = indexed_status != IndexStatus::Ok ? reader : index;
    failure = failed.error();
    const bool damaged = failed.damaged();
    index.rollback();
    status = damaged && attempt == 0 ? index.replace() : IndexStatus::Failed;
    if (status != IndexStatus::Ok && damaged) failure = index.error();
  }
  outcome.index_error = failure;
  outcome.hits.clear();
  GilReading gils(nullptr, words, request.share_descriptions);
  const TreeWalk walk = walk_tree(nullptr, {}, root, skip, request.share_descriptions, cancel,
                                  progress, [&](IndexedDirectory& record) {
                                    gils.take(record);
                                    search_read(record);
                                    return IndexStatus::Ok;
                                  });
  if (!walk.cancelled) {
    QHash<qint64, GilMatches> matches = gils.matches();
    add_read_gil_hits(nullptr, walk, matches);
  }
  return finish(walk);
}

}  // namespace vandrel
