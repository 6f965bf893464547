#pragma once

#include "core/catalogue/typed_text_keeper.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace vandrel {

// One description typed and not yet saved: the entry's name, when it was
// kept, the text as it stood then and the process that kept it.
struct JournalRecord {
  QString name;
  QDateTime time;  // UTC
  QString text;
  QString session;  // letters and digits; empty in records of older files

  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// The text format of a journal file, one per directory, readable by a
// person:
//
//   Vandrel recovery journal: descriptions typed and not yet saved
//   directory /home/me/Pics/
//   entry 2026-12-13T18:30:00.123Z SUNSET.JPG
//   session 3f9a0c11d2e4b7a5
//   | first line of the description
//   | second line
//   end
//
// Records are only ever appended, each on a line of its own; a later record
// of a name replaces an earlier one. Each process marks its records with a
// session of its own, so that its Save forgets only its own. A record without its "end" line (cut
// off by a power cut) and any line the reader does not know are passed
// over. The directory line escapes "\", line feed and carriage return as
// "\\", "\n" and "\r".
namespace journal_format {

inline const QByteArray kTitle = "Vandrel recovery journal: descriptions typed and not yet saved";

QByteArray header(const QString& dir);
QByteArray record(const JournalRecord& record);

struct Content {
  QString directory;
  QList<JournalRecord> records;
};
// Every whole record in file order. The file is ours and UTF-8: each line
// is decoded on its own, so a damaged byte spoils one line, never the rest.
// LF or CR LF.
Content parse_all(const QByteArray& bytes);
// The last record of each name, in order of the name's first appearance.
Content parse(const QByteArray& bytes);
QList<JournalRecord> latest(const QList<JournalRecord>& records);

}  // namespace journal_format

// $XDG_STATE_HOME/vandrel, or ~/.local/state/vandrel when it is not set.
QString default_state_root();

// The journals under one state root. Each directory, as named on disk, has
// its own file, named by a hash of that name. Every write is appended on a
// fresh line, flushed and synced at once (the state root too when the file
// is new), so a killed process or a power cut loses nothing already kept.
//
// The state root must be the user's own directory: one open to others is
// made private, one that is not the user's, or not a directory, is not
// used. Journals are opened without following links or waiting on special
// files, and only regular files are read. Several processes share the
// files: appends and rewrites hold a lock on the state root.
class RecoveryJournal : public TypedTextKeeper {
 public:
  // A journal larger than this is read from its end: its newest records.
  static constexpr qint64 kReadLimit = 16 * 1024 * 1024;

  explicit RecoveryJournal(QString state_root);

  const QString& state_root() const { return root_; }
  QString path_for(const QString& dir) const;

  // Keeps `text` for the entry when it is news: it differs from the text
  // last kept for that name, or, with none kept yet, from `stored_text`
  // (what the catalogue holds). False only when writing failed; then
  // error() says why and the failure listener hears it.
  bool keep(const QString& dir, const QString& name, const QString& text,
            const QString& stored_text) override;
  const QString& error() const { return error_; }
  void set_failure_listener(std::function<void(const QString& error)> listener) {
    on_failure_ = std::move(listener);
  }

  // The last record of each name kept for a directory (none when its
  // journal is missing, unreadable or another directory's). `cut` tells
  // whether the journal was too large and only its newest records are given.
  QList<JournalRecord> records(const QString& dir, bool* cut = nullptr) const;

  // Forgets the given records of a directory and the earlier ones of their
  // names, keeping any kept since.
  void discard(const QString& dir, const QList<JournalRecord>& records);

  // The records were brought back into this process's catalogue: they are
  // kept again as its own, so that its Save forgets them, then the
  // originals are discarded. False when keeping them failed (the originals
  // then stay).
  bool take_over(const QString& dir, const QList<JournalRecord>& records);

  // The directory's descriptions were saved by this process: forgets the
  // records it kept itself, and those of other processes whose text is
  // saved too (`is_saved`) with the earlier ones they replaced. Another
  // process's unsaved text stays.
  void saved(const QString& dir, const std::function<bool(const JournalRecord&)>& is_saved);
  void forget_saved(const QString& dir, const SavedCheck& is_saved) override {
    saved(dir, [&is_saved](const JournalRecord& r) { return is_saved(r.name, r.text); });
  }

 private:
  bool keep_own(const QString& dir, const QString& name, const QString& text);
  bool append(const QString& dir, const JournalRecord& record);
  // Rewrites a directory's journal without the records `drop` picks, given
  // each record and its place in the file; `scan`, when set, sees them all
  // first.
  using RecordFilter = std::function<bool(const JournalRecord&, qsizetype ordinal)>;
  using RecordScan = std::function<void(const JournalRecord&, qsizetype ordinal)>;
  void drop_records(const QString& dir, const RecordScan& scan, const RecordFilter& drop);
  bool fail(const QString& error);
  static QString key(const QString& dir, const QString& name) { return dir + QChar(0) + name; }

  QString root_;
  QString session_;  // the mark of this process's records
  QString error_;
  std::function<void(const QString&)> on_failure_;
  QHash<QString, QString> last_kept_;  // by key(): the last text written this run
};

}  // namespace vandrel
