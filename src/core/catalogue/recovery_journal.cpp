/*
 * Keeps, per directory, the descriptions typed and not yet saved, in a text file that survives a
 * crash. journal_format turns a directory text and records into header and record lines, and
 * parses them back to the last record of each name. RecoveryJournal maps each directory text to a
 * file under the state root and appends records through keep. It rewrites the file through discard
 * and deletes it through remove. last_kept_ holds what this object wrote, keyed by directory text
 * and name joined by a newline, so keep can skip text it already wrote; discard and remove prune
 * it to match the file.
 */
#include "core/catalogue/recovery_journal.h"

#include "core/platform/text_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace vandrel {

namespace journal_format {

namespace {

const QString kDirectoryTag = QStringLiteral("directory ");
const QString kEntryTag = QStringLiteral("entry ");
const QString kEndTag = QStringLiteral("end");

// Header and entry lines are read back one line at a time, so a CR or LF inside a directory text
// or name would split the line; each becomes a space.
QString one_line(QString text) {
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace

QByteArray header(const QString& dir_text) {
  return kTitle + '\n' + (kDirectoryTag + one_line(dir_text)).toUtf8() + '\n';
}

QByteArray record(const JournalRecord& r) {
  QString text = r.text;
  // Every CR LF or lone CR becomes LF first, so splitting yields one body line per text line:
  // "a\r\nb\rc" gives "a", "b" and "c".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // The name runs to the end of the line, so it may hold spaces; only the first blank after the
  // tag ends the time.
  QString out = kEntryTag + r.time.toUTC().toString(Qt::ISODateWithMs) + u' ' + one_line(r.name) + u'\n';
  // Each body line starts with "| ", so a text line reading "end" or "entry ..." is never taken
  // for a tag; an empty text still writes one "| " line, which parses back as "".
  for (const QString& line : text.split(u'\n')) out += QStringLiteral("| ") + line + u'\n';
  out += kEndTag + u'\n';
  return out.toUtf8();
}

Content parse(const QByteArray& bytes) {
  Content content;
  QHash<QString, qsizetype> at;  // a name's place in content.records
  const QString text = decode_text(bytes);
  bool open = false;
  JournalRecord current;
  QStringList body;
  for (QStringView line : QStringView(text).split(u'\n')) {
    // Lines of a CR LF file lose their CR here.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.startsWith(kEntryTag)) {
      // "entry <time> <name>"; an unfinished record before it is dropped.
      const QStringView rest = line.mid(kEntryTag.size());
      // A blank at 0 or none at all means no time, so the record stays closed and its body and end
      // lines are passed over.
      const qsizetype blank = rest.indexOf(u' ');
      current = {};
      // Resetting here drops an earlier record that never reached its end line.
      body.clear();
      if (blank <= 0) {
        open = false;
        continue;
      }
      current.time =
          QDateTime::fromString(rest.left(blank).toString(), Qt::ISODateWithMs).toUTC();
      current.name = rest.mid(blank + 1).toString();
      // Only a time the writer can write again (years 1 to 9999).
      const int year = current.time.date().year();
      open = current.time.isValid() && year >= 1 && year <= 9999 && !current.name.isEmpty();
    } else if (open && line.startsWith(u'|')) {
      // "| " loses two characters and a bare "|" loses one, so a line whose space was lost still
      // reads.
      body.append(line.mid(line.startsWith(u"| ") ? 2 : 1).toString());
    } else if (open && line == kEndTag) {
      current.text = body.join(u'\n');
      // A later record of a name overwrites the earlier one in its place, so the list keeps each
      // name's first position.
      const auto found = at.constFind(current.name);
      if (found == at.constEnd()) {
        at.insert(current.name, content.records.size());
        content.records.append(current);
      } else {
        content.records[*found] = current;
      }
      open = false;
    } else if (line.startsWith(kDirectoryTag) && content.directory.isEmpty()) {
      content.directory = line.mid(kDirectoryTag.size()).toString();
    }
  }
  return content;
}

}  // namespace journal_format

QString default_state_root() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // Qt 6.4 has no state location of its own. A relative XDG_STATE_HOME is
  // ignored, as the desktop's rules for these variables ask.
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/vandrel");
}

RecoveryJournal::RecoveryJournal(QString state_root) : root_(std::move(state_root)) {}

QString RecoveryJournal::path_for(const QString& dir_text) const {
  // The first 24 hex digits of a SHA-256 give every directory text, however long, a short fixed
  // file name; records() rejects a file whose header names another directory.
  const QByteArray hash =
      QCryptographicHash::hash(dir_text.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return root_ + u'/' + QString::fromLatin1(hash) + QStringLiteral(".txt");
}

bool RecoveryJournal::keep(const QString& dir_text, const QString& name, const QString& text,
                           const QString& stored_text) {
  // With no directory or name there is nothing to keep, and that counts as success.
  if (dir_text.isEmpty() || name.isEmpty()) return true;
  const auto last = last_kept_.constFind(key(dir_text, name));
  // Example: once "abc" was kept, typing back the stored text writes a new record, because it
  // differs from "abc"; before anything was kept, the same text writes nothing.
  if (last == last_kept_.constEnd() ? text == stored_text : text == *last) return true;
  if (!append(dir_text, {name, QDateTime::currentDateTimeUtc(), text})) return false;
  // Recorded only after a successful append, so a failed write is tried again at the next keep.
  last_kept_.insert(key(dir_text, name), text);
  return true;
}

bool RecoveryJournal::append(const QString& dir_text, const JournalRecord& r) {
  // An existing root keeps whatever permissions it has; only a newly made one is set to
  // owner-only.
  if (!QFileInfo::exists(root_)) {
    // What people typed stays theirs: the directory is the user's alone.
    if (!QDir().mkpath(root_)) return false;
    QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
  }
  QFile file(path_for(dir_text));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  QByteArray bytes = journal_format::record(r);
  // A new or empty file gets the header first, so the directory line comes before every record.
  if (file.size() == 0) bytes.prepend(journal_format::header(dir_text));
  // One write of the whole record, then onto the disk.
  const bool written = file.write(bytes) == bytes.size() && file.flush() &&
                       ::fdatasync(file.handle()) == 0;
  file.close();
  return written;
}

QList<JournalRecord> RecoveryJournal::records(const QString& dir_text) const {
  QFile file(path_for(dir_text));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const journal_format::Content content = journal_format::parse(file.readAll());
  // A file without a header parses to an empty directory and so gives no records.
  if (content.directory != dir_text) return {};
  return content.records;
}

void RecoveryJournal::discard(const QString& dir_text, const QList<JournalRecord>& gone) {
  QList<JournalRecord> left;
  for (const JournalRecord& r : records(dir_text))
    if (!gone.contains(r)) left.append(r);
  if (left.isEmpty()) {
    remove(dir_text);
    return;
  }
  QByteArray bytes = journal_format::header(dir_text);
  for (const JournalRecord& r : left) bytes += journal_format::record(r);
  QSaveFile file(path_for(dir_text));
  // QSaveFile replaces the old file only on commit, so a failed write leaves it whole.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
  for (const JournalRecord& r : gone)
    if (last_kept_.value(key(dir_text, r.name)) == r.text) last_kept_.remove(key(dir_text, r.name));
}

void RecoveryJournal::remove(const QString& dir_text) {
  QFile::remove(path_for(dir_text));
  for (auto it = last_kept_.begin(); it != last_kept_.end();)
    it = it.key().startsWith(dir_text + u'\n') ? last_kept_.erase(it) : std::next(it);
}

}  // namespace vandrel
