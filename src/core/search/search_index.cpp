#include "core/search/search_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace vandrel {

namespace {

// The file says whose it is and which layout it has; any other is replaced.
constexpr int kApplicationId = 0x56445331;  // "VDS1"
constexpr int kFormatVersion = 7;

// The stamps apart from the texts, so that checking them reads a few pages;
// a directory's texts in one row, so that a search reads each once and
// finds the names and descriptions of its hits in the row it searched.
const char* const kSchema =
    "CREATE TABLE dirs("
    " id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE,"
    " dir_dev INTEGER, dir_ino INTEGER, dir_mtime INTEGER, dir_size INTEGER,"
    " gil_name BLOB, gil_dev INTEGER, gil_ino INTEGER, gil_mtime INTEGER, gil_size INTEGER,"
    " shared INTEGER, sidecars BLOB, gil_text INTEGER NOT NULL, pictures BLOB NOT NULL);"
    // Whether a DIR.GIL is still used, asked when a directory leaves one.
    "CREATE INDEX dirs_by_gil ON dirs(gil_text);"
    "CREATE TABLE texts(id INTEGER PRIMARY KEY, names BLOB NOT NULL, descriptions BLOB NOT NULL,"
    " upper BLOB NOT NULL);"
    "CREATE TABLE gils(id INTEGER PRIMARY KEY, identity BLOB NOT NULL UNIQUE, keys BLOB);"
    "CREATE TABLE gil_pieces(gil INTEGER NOT NULL, piece INTEGER NOT NULL, names BLOB NOT NULL,"
    " descriptions BLOB NOT NULL, upper BLOB NOT NULL, folded INTEGER NOT NULL,"
    " PRIMARY KEY(gil, piece));";

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  int step() { return sqlite3_step(stmt_); }
  qint64 integer(int i) const { return sqlite3_column_int64(stmt_, i); }
  QByteArray blob(int i) const {
    const void* data = sqlite3_column_blob(stmt_, i);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, i));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Each write changes one row and nothing else: an upsert, a replace or
// RETURNING makes SQLite keep a journal of the statement, a copy of every
// large page it touches, which cost more than the writing itself.
const char* const kPreparedSql[] = {
    "INSERT INTO dirs(path, dir_dev, dir_ino, dir_mtime, dir_size, gil_name,"
    " gil_dev, gil_ino, gil_mtime, gil_size, shared, sidecars, gil_text, pictures)"
    " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)",
    "UPDATE dirs SET dir_dev=?2, dir_ino=?3, dir_mtime=?4, dir_size=?5, gil_name=?6,"
    " gil_dev=?7, gil_ino=?8, gil_mtime=?9, gil_size=?10, shared=?11, sidecars=?12,"
    " gil_text=?13, pictures=?14 WHERE path=?1",
    "SELECT id FROM dirs WHERE path=?1",
    "INSERT INTO texts(id, names, descriptions, upper) VALUES(?1, ?2, ?3, ?4)",
    "UPDATE texts SET names=?2, descriptions=?3, upper=?4 WHERE id=?1",
    "SELECT names, descriptions, upper FROM texts WHERE id=?1",
    "DELETE FROM dirs WHERE id=?1",
    "DELETE FROM texts WHERE id=?1",
    "UPDATE dirs SET dir_size=-1 WHERE id=?1",
    // Every DIR.GIL kept is known to the search that adds one: a new one
    // takes a new id, which no piece holds.
    "INSERT INTO gils(identity, keys) VALUES(?1, ?2)",
    "INSERT INTO gil_pieces(gil, piece, names, descriptions, upper, folded)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
    "UPDATE gils SET keys=?2 WHERE id=?1",
    "SELECT keys FROM gils WHERE id=?1",
    "SELECT names, descriptions, upper, folded FROM gil_pieces WHERE gil=?1 ORDER BY piece",
    "SELECT id FROM gils WHERE identity=?1",
};

static_assert(std::size(kPreparedSql) == SearchIndex::kPreparedCount);

void bind_blob(sqlite3_stmt* s, int i, const QByteArray& v) {
  // Bound as a blob even when empty, never as NULL; the statement runs
  // before the bytes change.
  sqlite3_bind_blob(s, i, v.isEmpty() ? "" : v.constData(), int(v.size()), SQLITE_STATIC);
}

// Without a copy: valid until the statement steps again.
QByteArray column_view(sqlite3_stmt* s, int i) {
  const void* data = sqlite3_column_blob(s, i);
  return QByteArray::fromRawData(static_cast<const char*>(data), sqlite3_column_bytes(s, i));
}

// What a failure says of the file: damaged, or not a database at all.
bool says_damaged(int code) {
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

FileStamp read_stamp(const Statement& s, int first) {
  return {s.integer(first), s.integer(first + 1), s.integer(first + 2), s.integer(first + 3)};
}

// Sidecar stamps as one blob: for each, the name's length (4 bytes), the
// name, and the stamp's four numbers (8 bytes each), little-endian.
QByteArray sidecar_blob(const QList<SidecarStamp>& sidecars) {
  QByteArray blob;
  const auto put = [&blob](quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) blob += char((v >> (8 * i)) & 0xFF);
  };
  for (const SidecarStamp& s : sidecars) {
    put(quint64(s.name.size()), 4);
    blob += s.name;
    for (qint64 v : {s.stamp.device, s.stamp.inode, s.stamp.mtime_ns, s.stamp.size})
      put(quint64(v), 8);
  }
  return blob;
}

// Nothing when the blob is not one sidecar_blob() made.
std::optional<QList<SidecarStamp>> sidecars_of_blob(QByteArrayView blob) {
  QList<SidecarStamp> sidecars;
  qsizetype at = 0;
  const auto take = [&](int bytes, quint64* v) {
    if (blob.size() - at < bytes) return false;
    *v = 0;
    for (int i = 0; i < bytes; ++i) *v |= quint64(quint8(blob[at + i])) << (8 * i);
    at += bytes;
    return true;
  };
  while (at < blob.size()) {
    quint64 length = 0;
    if (!take(4, &length) || quint64(blob.size() - at) < length) return std::nullopt;
    SidecarStamp& s = sidecars.emplace_back();
    s.name = blob.sliced(at, qsizetype(length)).toByteArray();
    at += qsizetype(length);
    quint64 v[4];
    for (quint64& n : v)
      if (!take(8, &n)) return std::nullopt;
    s.stamp = {qint64(v[0]), qint64(v[1]), qint64(v[2]), qint64(v[3])};
  }
  return sidecars;
}

}  // namespace

SearchIndex::~SearchIndex() { close(); }

void SearchIndex::close() {
  for (sqlite3_stmt*& statement : statements_) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

IndexStatus SearchIndex::fail(const char* what) {
  error_ = QString::fromUtf8(what);
  if (db_) error_ += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
  damaged_ = db_ && says_damaged(sqlite3_errcode(db_));
  return IndexStatus::Failed;
}

IndexStatus SearchIndex::fail_damaged(const char* what) {
  fail(what);
  damaged_ = true;
  return IndexStatus::Failed;
}

IndexStatus SearchIndex::exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return IndexStatus::Ok;
  error_ = QString::fromUtf8(message ? message : "SQLite failed");
  damaged_ = says_damaged(rc);
  sqlite3_free(message);
  return IndexStatus::Failed;
}

IndexStatus SearchIndex::open(const QString& path) {
  close();
  path_ = path;
  const QString dir = QFileInfo(path).absolutePath();
  if (!QFileInfo::exists(dir)) {
    if (!QDir().mkpath(dir)) {
      error_ = QStringLiteral("cannot make %1").arg(dir);
      damaged_ = false;
      return IndexStatus::Failed;
    }
    // What was searched is nobody else's business.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  if (make_ready() == IndexStatus::Ok) return IndexStatus::Ok;
  // Damaged, foreign or of another version: a cache is simply made again.
  return damaged_ ? replace() : IndexStatus::Failed;
}

IndexStatus SearchIndex::open_for_reading(const QString& path) {
  path_ = path;
  if (connect(SQLITE_OPEN_READONLY) != IndexStatus::Ok) return IndexStatus::Failed;
  // A reader goes through its tables in order: a few pages of cache, used
  // again and again, cost a new process fewer fresh pages than SQLite's
  // usual 2 MB.
  return exec("PRAGMA cache_size=-1024");
}

IndexStatus SearchIndex::connect(int flags) {
  close();
  error_.clear();
  damaged_ = false;
  // The cache directory may be written by others: a planted link is not
  // followed. A connection is never used by two threads at once, so SQLite
  // need not lock around each call.
  flags |= SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK)
    return fail("cannot open the index");
  // Another search may hold the index for a moment: it is waited for,
  // never taken for damage.
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_extended_result_codes(db_, 1);
  return IndexStatus::Ok;
}

IndexStatus SearchIndex::replace() {
  if (connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != IndexStatus::Ok) return IndexStatus::Failed;
  // SQLite empties the file itself, under its exclusive lock: a search that
  // has it open waits, or makes this fail as busy; none loses its file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
  const IndexStatus emptied = exec("PRAGMA page_size=65536; VACUUM");
  sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
  if (emptied != IndexStatus::Ok) {
    damaged_ = false;  // still damaged, but not for this search to mend
    return IndexStatus::Failed;
  }
  return make_ready();
}

IndexStatus SearchIndex::make_ready() {
  if (connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != IndexStatus::Ok) return IndexStatus::Failed;

  qint64 app_id = -1, version = -1, tables = -1;
  {
    Statement s(db_, "SELECT (SELECT application_id FROM pragma_application_id),"
                     " (SELECT user_version FROM pragma_user_version),"
                     " (SELECT count(*) FROM sqlite_schema)");
    if (!s.ok() || s.step() != SQLITE_ROW) return fail("cannot read the index");
    app_id = s.integer(0);
    version = s.integer(1);
    tables = s.integer(2);
  }
  // A cache: a crash at the wrong moment costs a rebuild, so nothing is
  // synced. The rollback journal keeps the first index, written in one
  // go, from being written twice as a write-ahead log would. Pages are
  // read, not mapped: mapping the file anew for every search cost more in
  // page faults than the copies do. A statement's own journal holds a
  // whole large page: it is kept in memory, never in a file in $TMPDIR.
  // A search's changes stay in memory until it commits them, up to 16 MB,
  // so that writing seldom waits for the reader of the same search.
  if (exec("PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-16384") !=
      IndexStatus::Ok)
    return IndexStatus::Failed;
  if (app_id == kApplicationId && version == kFormatVersion) {
    // Still ours: its table must read. A damaged page shows here or in use.
    Statement probe(db_, "SELECT d.id, d.path, t.names, t.upper FROM dirs d, texts t LIMIT 1");
    if (!probe.ok()) return fail_damaged("the index has no table of directories");
    const int rc = probe.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("the index cannot be read");
    return IndexStatus::Ok;
  }
  if (tables != 0) return fail_damaged("not an index of this version");
  if (make_schema() != IndexStatus::Ok) return IndexStatus::Failed;
  // The cache's size in pages was counted in the pages of an empty file:
  // counted again in the large pages, or it would hold 16 times as much.
  return exec("PRAGMA cache_size=-16384");
}

IndexStatus SearchIndex::make_schema() {
  // Large pages: a search reads every text, a few directories to a page,
  // and a directory's texts take a few kilobytes.
  if (exec("PRAGMA page_size=65536; BEGIN IMMEDIATE") != IndexStatus::Ok) return IndexStatus::Failed;
  // Another search may have made it since it was looked at.
  qint64 tables = -1;
  {
    Statement s(db_, "SELECT count(*) FROM sqlite_schema");
    if (s.ok() && s.step() == SQLITE_ROW) tables = s.integer(0);
  }
  if (tables != 0) {
    rollback();
    return tables < 0 ? fail("cannot read the index") : make_ready();
  }
  const QByteArray setup = QByteArray(kSchema) +
                           "PRAGMA application_id=" + QByteArray::number(kApplicationId) +
                           "; PRAGMA user_version=" + QByteArray::number(kFormatVersion) +
                           "; COMMIT;";
  if (exec(setup.constData()) == IndexStatus::Ok) return IndexStatus::Ok;
  rollback();
  return IndexStatus::Failed;
}

IndexStatus SearchIndex::begin() { return exec("BEGIN IMMEDIATE"); }
IndexStatus SearchIndex::begin_read() {
  return exec("BEGIN; SELECT count(*) FROM sqlite_schema");
}
IndexStatus SearchIndex::commit() { return exec("COMMIT"); }
bool SearchIndex::in_transaction() const { return db_ && !sqlite3_get_autocommit(db_); }
void SearchIndex::rollback() {
  for (sqlite3_stmt* statement : statements_)
    if (statement) sqlite3_reset(statement);
  if (in_transaction()) exec("ROLLBACK");
}

IndexStatus SearchIndex::load_stamps(QList<IndexedDirectory>* out) {
  Statement s(db_,
              "SELECT id, path, dir_dev, dir_ino, dir_mtime, dir_size,"
              " gil_name, gil_dev, gil_ino, gil_mtime, gil_size, shared, sidecars, gil_text,"
              " pictures FROM dirs");
  if (!s.ok()) return fail("cannot read the index");
  QSet<qint64> gils;
  // Nearly every directory names its DIR.GIL alike: one copy of the name.
  QByteArray gil_name;
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    IndexedDirectory& d = out->emplace_back();
    d.id = s.integer(0);
    d.path = s.blob(1);
    d.dir = read_stamp(s, 2);
    if (column_view(s.get(), 6) != gil_name) gil_name = s.blob(6);
    d.gil_name = gil_name;
    d.gil = read_stamp(s, 7);
    d.shared = s.integer(11) != 0;
    if (sqlite3_column_bytes(s.get(), 12) > 0) {
      std::optional<QList<SidecarStamp>> sidecars = sidecars_of_blob(column_view(s.get(), 12));
      if (!sidecars) return fail("the index holds a damaged record");
      d.sidecars = std::move(*sidecars);
    }
    d.gil_text = s.integer(13);
    d.pictures = s.blob(14);
    if (d.gil_text != 0) gils.insert(d.gil_text);
  }
  known_rows_ = out->size();
  known_gils_ = gils.size();
  return rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

sqlite3_stmt* SearchIndex::prepared(Prepared which) {
  sqlite3_stmt*& statement = statements_[which];
  if (!statement && sqlite3_prepare_v3(db_, kPreparedSql[which], -1, SQLITE_PREPARE_PERSISTENT,
                                       &statement, nullptr) != SQLITE_OK)
    statement = nullptr;
  if (statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  return statement;
}

IndexStatus SearchIndex::put(IndexedDirectory* d, bool is_new) {
  const auto bind_record = [d](sqlite3_stmt* dir) {
    bind_blob(dir, 1, d->path);
    const qint64 numbers[] = {d->dir.device, d->dir.inode, d->dir.mtime_ns, d->dir.size};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(dir, 2 + i, numbers[i]);
    bind_blob(dir, 6, d->gil_name);
    const qint64 gil[] = {d->gil.device, d->gil.inode, d->gil.mtime_ns, d->gil.size};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(dir, 7 + i, gil[i]);
    sqlite3_bind_int64(dir, 11, d->shared ? 1 : 0);
    sqlite3_bind_int64(dir, 13, d->gil_text);
    bind_blob(dir, 14, d->pictures);
  };
  const QByteArray sidecars = sidecar_blob(d->sidecars);
  // A directory the search did not know is inserted at once; the path
  // looked up first only when another search added it meanwhile.
  qint64 id = 0;
  if (is_new) {
    sqlite3_stmt* insert = prepared(kInsertDir);
    if (!insert) return fail("cannot write the index");
    bind_record(insert);
    bind_blob(insert, 12, sidecars);
    const int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc == SQLITE_DONE) {
      d->id = sqlite3_last_insert_rowid(db_);
      // Its texts row, left out when it holds nothing (no sidecar text).
      return put_texts(*d, kInsertTexts, true) ? IndexStatus::Ok : fail("cannot write the index");
    }
    if ((rc & 0xFF) != SQLITE_CONSTRAINT) return fail("cannot write the index");
  }
  sqlite3_stmt* find = prepared(kDirOfPath);
  if (!find) return fail("cannot read the index");
  bind_blob(find, 1, d->path);
  const int found = sqlite3_step(find);
  if (found != SQLITE_ROW && found != SQLITE_DONE) return fail("cannot read the index");
  id = found == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
  sqlite3_reset(find);

  sqlite3_stmt* dir = prepared(id != 0 ? kUpdateDir : kInsertDir);
  if (!dir) return fail("cannot write the index");
  bind_record(dir);
  bind_blob(dir, 12, sidecars);
  if (sqlite3_step(dir) != SQLITE_DONE) return fail("cannot write the index");
  sqlite3_reset(dir);
  d->id = id != 0 ? id : sqlite3_last_insert_rowid(db_);

  // A directory's texts row goes and comes with its record; one with no
  // texts may have none.
  const bool ok = id != 0 ? put_texts(*d, kUpdateTexts, false) &&
                                (sqlite3_changes(db_) == 1 || put_texts(*d, kInsertTexts, true))
                          : put_texts(*d, kInsertTexts, true);
  return ok ? IndexStatus::Ok : fail("cannot write the index");
}

bool SearchIndex::put_texts(const IndexedDirectory& d, Prepared which, bool skip_empty) {
  if (skip_empty && d.names.isEmpty() && d.descriptions.isEmpty() && d.upper.isEmpty())
    return true;
  sqlite3_stmt* texts = prepared(which);
  if (!texts) return false;
  sqlite3_bind_int64(texts, 1, d.id);
  bind_blob(texts, 2, d.names);
  bind_blob(texts, 3, d.descriptions);
  bind_blob(texts, 4, d.upper);
  const bool done = sqlite3_step(texts) == SQLITE_DONE;
  sqlite3_reset(texts);
  return done;
}

IndexStatus SearchIndex::remove(const QList<qint64>& ids) {
  for (Prepared which : {kRemoveDir, kRemoveTexts}) {
    for (qint64 id : ids) {
      sqlite3_stmt* s = prepared(which);
      if (!s) return fail("cannot write the index");
      sqlite3_bind_int64(s, 1, id);
      if (sqlite3_step(s) != SQLITE_DONE) return fail("cannot write the index");
    }
  }
  return IndexStatus::Ok;
}

IndexStatus SearchIndex::mark_unlisted(const QList<qint64>& ids) {
  for (qint64 id : ids) {
    sqlite3_stmt* s = prepared(kUnlisted);
    if (!s) return fail("cannot write the index");
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) != SQLITE_DONE) return fail("cannot write the index");
  }
  return IndexStatus::Ok;
}

QByteArray gil_identity(const FileStamp& stamp) {
  QByteArray identity;
  for (qint64 v : {stamp.device, stamp.inode, stamp.mtime_ns, stamp.size})
    identity.append(reinterpret_cast<const char*>(&v), sizeof v);
  return identity;
}

IndexStatus SearchIndex::load_gils(QHash<QByteArray, qint64>* out) {
  Statement s(db_, "SELECT id, identity FROM gils");
  if (!s.ok()) return fail("cannot read the index");
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) out->insert(s.blob(1), s.integer(0));
  return rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

IndexStatus SearchIndex::find_gil(const QByteArray& identity, qint64* id) {
  sqlite3_stmt* s = prepared(kFindGil);
  if (!s) return fail("cannot read the index");
  bind_blob(s, 1, identity);
  const int rc = sqlite3_step(s);
  *id = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_reset(s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

IndexStatus SearchIndex::put_gil(const FileStamp& stamp, qint64* id, const QByteArray* keys) {
  sqlite3_stmt* s = prepared(kPutGil);
  if (!s) return fail("cannot write the index");
  const QByteArray identity = gil_identity(stamp);
  bind_blob(s, 1, identity);
  if (keys) bind_blob(s, 2, *keys);
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  if (!ok) return fail("cannot write the index");
  *id = sqlite3_last_insert_rowid(db_);
  return IndexStatus::Ok;
}

IndexStatus SearchIndex::put_gil_piece(qint64 gil, int piece, const IndexedTexts& texts) {
  sqlite3_stmt* s = prepared(kPutGilPiece);
  if (!s) return fail("cannot write the index");
  sqlite3_bind_int64(s, 1, gil);
  sqlite3_bind_int64(s, 2, piece);
  const auto bind_view = [s](int i, QByteArrayView v) {
    sqlite3_bind_blob(s, i, v.isEmpty() ? "" : v.data(), int(v.size()), SQLITE_STATIC);
  };
  bind_view(3, texts.names);
  bind_view(4, texts.descriptions);
  bind_view(5, texts.upper);
  sqlite3_bind_int64(s, 6, texts.folded ? 1 : 0);
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  return ok ? IndexStatus::Ok : fail("cannot write the index");
}

IndexStatus SearchIndex::put_gil_keys(qint64 gil, const QByteArray& keys) {
  sqlite3_stmt* s = prepared(kPutGilKeys);
  if (!s) return fail("cannot write the index");
  sqlite3_bind_int64(s, 1, gil);
  bind_blob(s, 2, keys);
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  return ok ? IndexStatus::Ok : fail("cannot write the index");
}

IndexStatus SearchIndex::gil_keys(qint64 gil, QByteArray* keys) {
  sqlite3_stmt* s = prepared(kGilKeys);
  if (!s) return fail("cannot read the index");
  sqlite3_bind_int64(s, 1, gil);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const void* data = sqlite3_column_blob(s, 0);
    *keys = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, 0));
  }
  sqlite3_reset(s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

IndexStatus SearchIndex::scan_gils(const QSet<qint64>& wanted,
                                   const std::function<void(const IndexedTexts&)>& visit) {
  if (wanted.isEmpty()) return IndexStatus::Ok;
  // As for the directories' texts: a few looked up one by one, many in
  // one pass over the table, which holds each file's pieces in order.
  if (wanted.size() * 8 >= known_gils_) {
    Statement s(db_, "SELECT gil, names, descriptions, upper, folded FROM gil_pieces");
    if (!s.ok()) return fail("cannot read the index");
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
      const qint64 id = s.integer(0);
      if (wanted.contains(id))
        visit(IndexedTexts{id, column_view(s.get(), 1), column_view(s.get(), 2),
                           column_view(s.get(), 3), s.integer(4) != 0});
    }
    return rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
  }
  QList<qint64> ids(wanted.begin(), wanted.end());
  std::sort(ids.begin(), ids.end());
  for (qint64 id : ids) {
    sqlite3_stmt* s = prepared(kGilPieces);
    if (!s) return fail("cannot read the index");
    sqlite3_bind_int64(s, 1, id);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      visit(IndexedTexts{id, column_view(s, 0), column_view(s, 1), column_view(s, 2),
                         sqlite3_column_int64(s, 3) != 0});
    if (rc != SQLITE_DONE) return fail("cannot read the index");
  }
  return IndexStatus::Ok;
}

IndexStatus SearchIndex::scan_all_gils(const std::function<void(const IndexedTexts&)>& visit,
                                       const std::atomic<bool>& stop) {
  Statement s(db_, "SELECT gil, names, descriptions, upper, folded FROM gil_pieces");
  if (!s.ok()) return fail("cannot read the index");
  int rc = SQLITE_DONE;
  while (!stop.load(std::memory_order_relaxed) && (rc = s.step()) == SQLITE_ROW)
    visit(IndexedTexts{s.integer(0), column_view(s.get(), 1), column_view(s.get(), 2),
                       column_view(s.get(), 3), s.integer(4) != 0});
  return stop.load() || rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

IndexStatus SearchIndex::remove_unused_gils(const QSet<qint64>& ids) {
  for (const char* sql : {"DELETE FROM gil_pieces WHERE gil=?1 AND"
                          " NOT EXISTS (SELECT 1 FROM dirs WHERE gil_text=?1)",
                          "DELETE FROM gils WHERE id=?1 AND"
                          " NOT EXISTS (SELECT 1 FROM dirs WHERE gil_text=?1)"}) {
    Statement s(db_, sql);
    if (!s.ok()) return fail("cannot write the index");
    for (qint64 id : ids) {
      sqlite3_reset(s.get());
      sqlite3_bind_int64(s.get(), 1, id);
      if (s.step() != SQLITE_DONE) return fail("cannot write the index");
    }
  }
  return IndexStatus::Ok;
}

IndexStatus SearchIndex::scan_texts(const QSet<qint64>& wanted,
                                    const std::function<void(const IndexedTexts&)>& visit) {
  if (wanted.isEmpty()) return IndexStatus::Ok;
  const auto texts_of = [](sqlite3_stmt* s, qint64 id, int first) {
    return IndexedTexts{id, column_view(s, first), column_view(s, first + 1),
                        column_view(s, first + 2)};
  };
  // A few directories of a large index (a search of one corner of it) are
  // looked up one by one; otherwise one pass over the table reads its
  // pages in order.
  if (wanted.size() * 8 < known_rows_) {
    QList<qint64> ids(wanted.begin(), wanted.end());
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids) {
      sqlite3_stmt* s = prepared(kTextsOf);
      if (!s) return fail("cannot read the index");
      sqlite3_bind_int64(s, 1, id);
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) visit(texts_of(s, id, 0));
      else if (rc != SQLITE_DONE) return fail("cannot read the index");
    }
    return IndexStatus::Ok;
  }
  Statement s(db_, "SELECT id, names, descriptions, upper FROM texts");
  if (!s.ok()) return fail("cannot read the index");
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    const qint64 id = s.integer(0);
    if (wanted.contains(id)) visit(texts_of(s.get(), id, 1));
  }
  return rc == SQLITE_DONE ? IndexStatus::Ok : fail("cannot read the index");
}

}  // namespace vandrel
