#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace vandrel {

// One description typed and not yet saved: the entry's name, when it was
// kept and the text as it stood then.
struct JournalRecord {
  QString name;
  QDateTime time;  // UTC
  QString text;

  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// The text format of a journal file, one per directory, readable by a
// person:
//
//   Vandrel recovery journal: descriptions typed and not yet saved
//   directory /HOME/ME/PICS/
//   entry 2026-12-13T18:30:00.123Z SUNSET.JPG
//   | first line of the description
//   | second line
//   end
//
// Records are only ever appended; a later record of a name replaces an
// earlier one. A record without its "end" line (cut off by a power cut) and
// any line the reader does not know are passed over.
namespace journal_format {

inline const QByteArray kTitle = "Vandrel recovery journal: descriptions typed and not yet saved";

QByteArray header(const QString& dir_text);
QByteArray record(const JournalRecord& record);

struct Content {
  QString directory;
  QList<JournalRecord> records;  // the last record of each name, in order of first appearance
};
// Reads any bytes: UTF-8 or, failing that, Windows-1252; LF or CR LF.
Content parse(const QByteArray& bytes);

}  // namespace journal_format

// $XDG_STATE_HOME/vandrel, or ~/.local/state/vandrel when it is not set.
QString default_state_root();

// The journals under one state root. Each directory text has its own file,
// named by a hash of that text. Every write is appended, flushed and synced
// at once, so a killed process or a power cut loses nothing already kept.
class RecoveryJournal {
 public:
  explicit RecoveryJournal(QString state_root);

  const QString& state_root() const { return root_; }
  QString path_for(const QString& dir_text) const;

  // Keeps `text` for the entry when it is news: it differs from the text
  // last kept for that name, or, with none kept yet, from `stored_text`
  // (what the catalogue holds). False only when writing failed.
  bool keep(const QString& dir_text, const QString& name, const QString& text,
            const QString& stored_text);

  // The records kept for a directory (none when its journal is missing,
  // unreadable or another directory's).
  QList<JournalRecord> records(const QString& dir_text) const;

  // Forgets the given records of a directory, keeping any kept since.
  void discard(const QString& dir_text, const QList<JournalRecord>& records);

  // The directory's descriptions were saved: its journal goes.
  void remove(const QString& dir_text);

 private:
  bool append(const QString& dir_text, const JournalRecord& record);
  static QString key(const QString& dir_text, const QString& name) {
    return dir_text + u'\n' + name;
  }

  QString root_;
  QHash<QString, QString> last_kept_;  // by key(): the last text written this run
};

}  // namespace vandrel
