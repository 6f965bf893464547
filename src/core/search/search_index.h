#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vandrel {

struct ReadGil;

// What a directory and its DIR.GIL were when last read: enough to tell that
// neither changed without reading them again.
struct FileStamp {
  qint64 device = 0;
  qint64 inode = 0;
  qint64 mtime_ns = 0;
  qint64 size = -1;  // -1: there was no such file
  bool operator==(const FileStamp&) const = default;
};

// Texts of described pictures, one after another, each ended by a NUL:
// their names, the descriptions as read, and the descriptions upper-cased as
// the search compares them (UTF-8, so a byte search finds what a letter
// search would). Where every description is ASCII, the upper-cased text is
// left empty: the search compares their letters without case as it reads
// them, faster than it would read them twice.
//
// A DIR.GIL's texts are kept once, however many directories use the file
// (links, hard links), by its device, inode, mtime and size: a directory
// record names the pictures that take their descriptions from it. Its own
// texts are only those of sidecars (descriptions shared with other
// programs) for pictures DIR.GIL does not describe.

// A sidecar whose description a record holds, or that was read for one.
struct SidecarStamp {
  QByteArray name;  // beside the pictures
  FileStamp stamp;
  bool operator==(const SidecarStamp&) const = default;
};

struct IndexedDirectory {
  qint64 id = 0;
  QByteArray path;      // as the file system names it, as the walk reached it
  FileStamp dir;
  QByteArray gil_name;  // DIR.GIL's name on disk (its case may differ); empty when none
  FileStamp gil;
  // Read with descriptions shared with other programs: the sidecars of
  // the pictures DIR.GIL does not describe were read too.
  bool shared = false;
  QList<SidecarStamp> sidecars;
  qint64 gil_text = 0;  // the DIR.GIL's texts; 0: none
  QByteArray pictures;  // the pictures as named on disk, each ended by a NUL (one of names alike ignoring case)
  std::shared_ptr<const ReadGil> read_gil;  // its DIR.GIL, when read with the directory
  // Its own texts: sidecar descriptions.
  QByteArray names;
  QByteArray descriptions;
  QByteArray upper;
};

}  // namespace vandrel
// Moved in memory as its bytes (Qt's containers and shared_ptr hold no
// pointer to themselves): a list of thousands of records grows in place
// rather than by a copy of each.
Q_DECLARE_TYPEINFO(vandrel::IndexedDirectory, Q_RELOCATABLE_TYPE);
namespace vandrel {

// A directory's texts, or a piece of a DIR.GIL's, as a scan of the index
// sees them. The names of a DIR.GIL's texts are those of its blocks.
struct IndexedTexts {
  qint64 id = 0;  // the directory's, or the DIR.GIL's
  QByteArrayView names;
  QByteArrayView descriptions;
  QByteArrayView upper;
  bool folded = true;  // false: `upper` was not kept (it would have made the index too large)
};

// A DIR.GIL's identity in the index: its stamp's four numbers.
QByteArray gil_identity(const FileStamp& stamp);

enum class IndexStatus {
  Ok,
  Failed,  // SQLite said no: `error` says why
};

// The search index: one SQLite file holding a record of every directory a
// search went through. It is a cache: deleting it loses nothing, and a file
// that is damaged or not of this format is replaced by an empty index. One
// that is busy (another search writes it), read-only or full is not
// damaged: it is left as it is, and the search goes without it.
//
// SQLite through its C API: the index is written from the search's own
// thread, needs no Qt SQL driver package, and a few prepared statements
// are all it takes.
class SearchIndex {
 public:
  SearchIndex() = default;
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // Opens the index at `path`, making it and its directory when missing. A
  // file that SQLite cannot read, or one of another program or version, is
  // replaced by an empty index.
  IndexStatus open(const QString& path);
  // Opens the index at `path`, which open() made ready, for reading only:
  // a second connection reads it on another thread while this one writes.
  IndexStatus open_for_reading(const QString& path);
  // Empties the file and makes the index anew in it, under SQLite's own
  // lock: a file another search has open is never deleted, and one in use
  // is left alone (the call then fails as busy).
  IndexStatus replace();
  // The last failure said the file is damaged or not an index of this
  // version: replace() it. Any other failure (busy, read-only, full) is no
  // reason to.
  bool damaged() const { return damaged_; }
  QString error() const { return error_; }
  QString path() const { return path_; }

  IndexStatus begin();
  IndexStatus commit();
  void rollback();
  bool in_transaction() const;
  // Reads made in one transaction see one state of the file, which is
  // locked and checked once for all. The lock is taken at once: a second
  // connection that begins to read while this one holds it sees the same
  // state.
  IndexStatus begin_read();

  // Every directory's record, without its texts.
  IndexStatus load_stamps(QList<IndexedDirectory>* out);
  // Inserts or updates a record (by path); sets record->id. `is_new`: the
  // search knew no record of the path, so it is inserted without looking
  // it up first (and looked up still when one turns out to be there).
  IndexStatus put(IndexedDirectory* record, bool is_new = false);
  IndexStatus remove(const QList<qint64>& ids);
  // Makes the records' stamps match no directory, so that the next search
  // lists them again (their subdirectories were not all reached).
  IndexStatus mark_unlisted(const QList<qint64>& ids);
  // Calls `visit` with the texts of every directory in `wanted` (views
  // into the index, valid only during the call; `path` is left empty).
  IndexStatus scan_texts(const QSet<qint64>& wanted,
                         const std::function<void(const IndexedTexts&)>& visit);

  // The DIR.GILs kept: identity -> id.
  IndexStatus load_gils(QHash<QByteArray, qint64>* out);
  // The id of the DIR.GIL kept with this identity; 0 when there is none.
  IndexStatus find_gil(const QByteArray& identity, qint64* id);
  // A new DIR.GIL's record; its texts follow piece by piece. `keys`: the
  // names it describes, each ended by a NUL, here when known already, else
  // by put_gil_keys() once every piece is read.
  IndexStatus put_gil(const FileStamp& stamp, qint64* id, const QByteArray* keys = nullptr);
  IndexStatus put_gil_piece(qint64 gil, int piece, const IndexedTexts& texts);
  IndexStatus put_gil_keys(qint64 gil, const QByteArray& keys);
  IndexStatus gil_keys(qint64 gil, QByteArray* keys);
  // Calls `visit` with every piece of the DIR.GILs in `wanted`.
  IndexStatus scan_gils(const QSet<qint64>& wanted,
                        const std::function<void(const IndexedTexts&)>& visit);
  // Calls `visit` with every piece of every DIR.GIL kept, in one pass over
  // the table, until `stop` is set.
  IndexStatus scan_all_gils(const std::function<void(const IndexedTexts&)>& visit,
                            const std::atomic<bool>& stop);
  // Removes those of `ids` that no directory uses any more.
  IndexStatus remove_unused_gils(const QSet<qint64>& ids);

 private:
  IndexStatus make_ready();
  IndexStatus connect(int flags);
  IndexStatus make_schema();
  IndexStatus fail(const char* what);
  IndexStatus fail_damaged(const char* what);
  IndexStatus exec(const char* sql);
  void close();

  // Prepared once: a first search writes thousands of records and a
  // search reads the texts of every directory with a hit.
 public:
  enum Prepared { kInsertDir, kUpdateDir, kDirOfPath, kInsertTexts, kUpdateTexts, kTextsOf,
                  kRemoveDir, kRemoveTexts, kUnlisted, kPutGil, kPutGilPiece, kPutGilKeys,
                  kGilKeys, kGilPieces, kFindGil, kPreparedCount };

 private:
  sqlite3_stmt* prepared(Prepared which);
  bool put_texts(const IndexedDirectory& d, Prepared which, bool skip_empty);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kPreparedCount] = {};
  qsizetype known_rows_ = 0;  // as load_stamps() found them
  qsizetype known_gils_ = 0;  // DIR.GILs the directories use, as load_stamps() found them
  bool damaged_ = false;
  QString path_;
  QString error_;
};

}  // namespace vandrel
