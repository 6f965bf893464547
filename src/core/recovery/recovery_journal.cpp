#include "core/recovery/recovery_journal.h"

#include "core/platform/descriptor_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace journal_format {

namespace {

const QByteArray kDirectoryTag = "directory ";
const QByteArray kEntryTag = "entry ";
const QByteArray kSessionTag = "session ";
const QByteArray kEndTag = "end";

// A process's mark: a few letters and digits, never anything to escape.
bool is_session(QByteArrayView text) {
  if (text.isEmpty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

QString one_line(QString text) {
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

QString escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

QString unescaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
  }
  return out;
}

}  // namespace

QByteArray header(const QString& dir) {
  return kTitle + '\n' + kDirectoryTag + escaped(dir).toUtf8() + '\n';
}

QByteArray record(const JournalRecord& r) {
  QString text = r.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QString out = QString::fromLatin1(kEntryTag) + r.time.toUTC().toString(Qt::ISODateWithMs) + u' ' +
                one_line(r.name) + u'\n';
  if (is_session(r.session.toLatin1())) out += QString::fromLatin1(kSessionTag) + r.session + u'\n';
  for (const QString& line : text.split(u'\n')) out += QStringLiteral("| ") + line + u'\n';
  out += QString::fromLatin1(kEndTag) + u'\n';
  return out.toUtf8();
}

Content parse_all(const QByteArray& bytes) {
  Content content;
  bool open = false;
  bool have_directory = false;
  JournalRecord current;
  QStringList body;
  for (qsizetype from = 0; from <= bytes.size();) {
    qsizetype to = bytes.indexOf('\n', from);
    if (to < 0) to = bytes.size();
    QByteArrayView line = QByteArrayView(bytes).sliced(from, to - from);
    from = to + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (line.startsWith(kEntryTag)) {
      // "entry <time> <name>"; an unfinished record before it is dropped.
      const QByteArrayView rest = line.sliced(kEntryTag.size());
      const qsizetype blank = rest.indexOf(' ');
      current = {};
      body.clear();
      if (blank <= 0) {
        open = false;
        continue;
      }
      current.time =
          QDateTime::fromString(QString::fromLatin1(rest.first(blank)), Qt::ISODateWithMs).toUTC();
      current.name = QString::fromUtf8(rest.sliced(blank + 1));
      // Only a time the writer can write again (years 1 to 9999).
      const int year = current.time.date().year();
      open = current.time.isValid() && year >= 1 && year <= 9999 && !current.name.isEmpty();
    } else if (open && line.startsWith(kSessionTag) && is_session(line.sliced(kSessionTag.size()))) {
      current.session = QString::fromLatin1(line.sliced(kSessionTag.size()));
    } else if (open && line.startsWith('|')) {
      body.append(QString::fromUtf8(line.sliced(line.startsWith("| ") ? 2 : 1)));
    } else if (open && line == kEndTag) {
      current.text = body.join(u'\n');
      content.records.append(current);
      open = false;
    } else if (!open && !have_directory && line.startsWith(kDirectoryTag)) {
      content.directory = unescaped(QString::fromUtf8(line.sliced(kDirectoryTag.size())));
      have_directory = true;
    }
  }
  return content;
}

QList<JournalRecord> latest(const QList<JournalRecord>& records) {
  QList<JournalRecord> out;
  QHash<QString, qsizetype> at;  // a name's place in out
  for (const JournalRecord& r : records) {
    const auto found = at.constFind(r.name);
    if (found == at.constEnd()) {
      at.insert(r.name, out.size());
      out.append(r);
    } else {
      out[*found] = r;
    }
  }
  return out;
}

Content parse(const QByteArray& bytes) {
  Content content = parse_all(bytes);
  content.records = latest(content.records);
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

namespace {

// The header and the first records: where the directory's name is read.
constexpr qint64 kHeadBytes = 64 * 1024;

QString system_error(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The state root, made private when it is the user's own directory and
// open to others; -1 with `error` set when it is missing (and not to be
// made), a link, not a directory or another user's.
int open_state_root(const QString& root, bool create, QString* error) {
  if (create) QDir().mkpath(QFileInfo(root).absolutePath());
  PrivateDirectoryFault fault = PrivateDirectoryFault::None;
  int e = 0;
  const int fd = open_private_directory(AT_FDCWD, QFile::encodeName(root), create, &fault, &e);
  switch (fault) {
    case PrivateDirectoryFault::None:
      return fd;
    case PrivateDirectoryFault::NotMade:
      *error = QStringLiteral("%1 cannot be made: %2").arg(root, system_error(e));
      break;
    case PrivateDirectoryFault::NotDirectory:
      *error = QStringLiteral("%1 is not a directory").arg(root);
      break;
    case PrivateDirectoryFault::Unopened:
      *error = QStringLiteral("%1: %2").arg(root, system_error(e));
      break;
    case PrivateDirectoryFault::OtherUser:
      *error = QStringLiteral("%1 belongs to another user").arg(root);
      break;
    case PrivateDirectoryFault::NotPrivate:
      *error = QStringLiteral("%1 is open to other users and cannot be made private: %2")
                   .arg(root, system_error(e));
      break;
  }
  return -1;
}

// Another process appending or rewriting waits its turn; past two seconds
// the caller goes on without the lock (an append) or leaves the file as
// it is (a rewrite).
bool lock_state_root(int fd) {
  for (int tries = 0; tries < 200; ++tries) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    ::usleep(10 * 1000);
  }
  return false;
}

// A journal file of the state root, opened without following a link and
// without waiting on a FIFO; only a regular file is kept open.
int open_regular(int dir_fd, const QByteArray& name, int flags, QString* error,
                 mode_t mode = 0600) {
  const int fd = ::openat(dir_fd, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    const int e = errno;
    *error = e == ELOOP ? QStringLiteral("the journal is a link") : system_error(e);
    errno = e;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = QStringLiteral("the journal is not a regular file");
    errno = EINVAL;
    return -1;
  }
  return fd;
}

qint64 file_size(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray read_range(int fd, qint64 offset, qint64 length) {
  QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
  qint64 got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, bytes.data() + got, size_t(length - got), off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  bytes.truncate(qsizetype(got));
  return bytes;
}

// The pieces of a journal of at most kReadLimit bytes each, cut where a
// record starts, so that each is parsed on its own.
template <typename Piece>
void for_each_piece(int fd, qint64 size, Piece piece) {
  qint64 offset = 0;
  while (offset < size) {
    QByteArray bytes = read_range(fd, offset, std::min(size - offset, RecoveryJournal::kReadLimit));
    if (bytes.isEmpty()) return;
    if (offset + bytes.size() < size) {
      const qsizetype start = bytes.lastIndexOf("\nentry ");
      if (start > 0) bytes.truncate(start + 1);
    }
    offset += bytes.size();
    piece(bytes);
  }
}

}  // namespace

RecoveryJournal::RecoveryJournal(QString state_root)
    : root_(std::move(state_root)),
      session_(QString::number(QRandomGenerator::system()->generate64(), 16)) {}

QString RecoveryJournal::path_for(const QString& dir) const {
  const QByteArray hash =
      QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return root_ + u'/' + QString::fromLatin1(hash) + QStringLiteral(".txt");
}

bool RecoveryJournal::keep(const QString& dir, const QString& name, const QString& text,
                           const QString& stored_text) {
  if (dir.isEmpty() || name.isEmpty()) return true;
  const auto last = last_kept_.constFind(key(dir, name));
  if (last == last_kept_.constEnd() ? text == stored_text : text == *last) return true;
  return keep_own(dir, name, text);
}

bool RecoveryJournal::keep_own(const QString& dir, const QString& name, const QString& text) {
  // Whole milliseconds: the time as the file holds it.
  const QDateTime now =
      QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
  if (!append(dir, {name, now, text, session_})) return false;
  last_kept_.insert(key(dir, name), text);
  return true;
}

bool RecoveryJournal::take_over(const QString& dir, const QList<JournalRecord>& records) {
  for (const JournalRecord& r : records)
    if (!keep_own(dir, r.name, r.text)) return false;
  discard(dir, records);
  return true;
}

bool RecoveryJournal::fail(const QString& error) {
  error_ = error;
  if (on_failure_) on_failure_(error_);
  return false;
}

bool RecoveryJournal::append(const QString& dir, const JournalRecord& r) {
  QString error;
  const Descriptor root(open_state_root(root_, true, &error));
  if (!root.valid()) return fail(error);
  lock_state_root(root.get());
  const QByteArray name = QFile::encodeName(QFileInfo(path_for(dir)).fileName());
  bool created = false;
  int fd = open_regular(root.get(), name, O_RDWR | O_APPEND, &error);
  if (fd < 0 && errno == ENOENT) {
    fd = open_regular(root.get(), name, O_RDWR | O_APPEND | O_CREAT | O_EXCL, &error);
    created = fd >= 0;
  }
  const Descriptor file(fd);
  if (!file.valid()) return fail(error);

  const QByteArray header = journal_format::header(dir);
  qint64 size = file_size(fd);
  QByteArray bytes = journal_format::record(r);
  if (size == 0) {
    bytes.prepend(header);
  } else {
    const QByteArray head = read_range(fd, 0, std::min(size, kHeadBytes));
    if (!head.startsWith(header) && journal_format::parse_all(head).directory != dir) {
      // A header cut off before any record was kept starts again; a file
      // that holds another directory's records is left alone.
      if (size > kHeadBytes || !journal_format::parse_all(head).records.isEmpty())
        return fail(QStringLiteral("the journal holds another directory's descriptions"));
      if (::ftruncate(fd, 0) != 0) return fail(system_error(errno));
      size = 0;
      bytes.prepend(header);
    } else if (!read_range(fd, size - 1, 1).startsWith('\n')) {
      // The last record was cut off: this one starts on a line of its own.
      bytes.prepend('\n');
    }
  }
  // One write of the whole record, then onto the disk; a new file's name too.
  if (!write_all(fd, bytes) || ::fdatasync(fd) != 0) {
    const int e = errno;
    // What a failed write left is cut off again where it can be.
    if (::ftruncate(fd, size) == 0) ::fdatasync(fd);
    return fail(system_error(e));
  }
  if (created && ::fsync(root.get()) != 0) return fail(system_error(errno));
  return true;
}

QList<JournalRecord> RecoveryJournal::records(const QString& dir, bool* cut) const {
  if (cut) *cut = false;
  QString error;
  const Descriptor root(open_state_root(root_, false, &error));
  if (!root.valid()) return {};
  const QByteArray name = QFile::encodeName(QFileInfo(path_for(dir)).fileName());
  const Descriptor file(open_regular(root.get(), name, O_RDONLY, &error));
  if (!file.valid()) return {};
  const qint64 size = file_size(file.get());
  if (size <= kReadLimit) {
    const journal_format::Content content = journal_format::parse(read_range(file.get(), 0, size));
    return content.directory == dir ? content.records : QList<JournalRecord>();
  }
  // Too large to read whole: its header, then its newest records.
  if (journal_format::parse_all(read_range(file.get(), 0, kHeadBytes)).directory != dir) return {};
  QByteArray tail = read_range(file.get(), size - kReadLimit, kReadLimit);
  const qsizetype start = tail.indexOf("\nentry ");
  tail.remove(0, start < 0 ? tail.size() : start + 1);
  if (cut) *cut = true;
  return journal_format::parse(tail).records;
}

void RecoveryJournal::drop_records(const QString& dir, const RecordScan& scan,
                                   const RecordFilter& drop) {
  QString error;
  const Descriptor root(open_state_root(root_, false, &error));
  if (!root.valid() || !lock_state_root(root.get())) return;
  const QByteArray name = QFile::encodeName(QFileInfo(path_for(dir)).fileName());
  const Descriptor file(open_regular(root.get(), name, O_RDONLY, &error));
  if (!file.valid()) return;
  const qint64 size = file_size(file.get());
  if (journal_format::parse_all(read_range(file.get(), 0, std::min(size, kHeadBytes))).directory != dir)
    return;
  if (scan) {
    qsizetype ordinal = 0;
    for_each_piece(file.get(), size, [&](const QByteArray& piece) {
      for (const JournalRecord& r : journal_format::parse_all(piece).records) scan(r, ordinal++);
    });
  }

  const QByteArray temp_name = name + ".new";
  ::unlinkat(root.get(), temp_name.constData(), 0);
  const Descriptor temp(open_regular(root.get(), temp_name, O_WRONLY | O_CREAT | O_EXCL, &error));
  if (!temp.valid()) return;
  bool ok = write_all(temp.get(), journal_format::header(dir));
  bool dropped = false;
  bool kept = false;
  qsizetype ordinal = 0;
  for_each_piece(file.get(), size, [&](const QByteArray& piece) {
    QByteArray out;
    for (const JournalRecord& r : journal_format::parse_all(piece).records) {
      if (drop(r, ordinal++)) {
        dropped = true;
      } else {
        kept = true;
        out += journal_format::record(r);
      }
    }
    ok = ok && write_all(temp.get(), out);
  });
  if (ok && !kept) {
    ::unlinkat(root.get(), temp_name.constData(), 0);
    if (::unlinkat(root.get(), name.constData(), 0) == 0) ::fsync(root.get());
    return;
  }
  // Nothing to forget, or the new file is not whole: the old one stays.
  if (!ok || !dropped || ::fdatasync(temp.get()) != 0 ||
      ::renameat(root.get(), temp_name.constData(), root.get(), name.constData()) != 0) {
    ::unlinkat(root.get(), temp_name.constData(), 0);
    return;
  }
  ::fsync(root.get());
}

void RecoveryJournal::discard(const QString& dir, const QList<JournalRecord>& gone) {
  // A record forgotten takes the earlier ones of its name with it: they
  // were replaced by it. A record kept later, by anyone, stays, and so
  // does any this process kept.
  QHash<QString, QDateTime> until;
  for (const JournalRecord& r : gone)
    if (!until.contains(r.name) || until.value(r.name) < r.time) until.insert(r.name, r.time);
  drop_records(dir, {}, [&](const JournalRecord& r, qsizetype) {
    const auto found = until.constFind(r.name);
    if (found == until.constEnd()) return false;
    return gone.contains(r) || (r.time <= *found && r.session != session_);
  });
  for (const JournalRecord& r : gone)
    if (last_kept_.value(key(dir, r.name)) == r.text) last_kept_.remove(key(dir, r.name));
}

void RecoveryJournal::saved(const QString& dir,
                            const std::function<bool(const JournalRecord&)>& is_saved) {
  // Another process's record whose text is saved goes, with the earlier
  // records of that process it replaced; its later ones stay.
  QHash<QString, qsizetype> replaced_until;  // by process and name
  const auto by = [](const JournalRecord& r) { return r.session + QChar(0) + r.name; };
  drop_records(
      dir,
      [&](const JournalRecord& r, qsizetype ordinal) {
        if (r.session != session_ && is_saved(r)) replaced_until.insert(by(r), ordinal);
      },
      [&](const JournalRecord& r, qsizetype ordinal) {
        return r.session == session_ || ordinal <= replaced_until.value(by(r), -1);
      });
  const QString prefix = dir + QChar(0);
  for (auto it = last_kept_.begin(); it != last_kept_.end();)
    it = it.key().startsWith(prefix) ? last_kept_.erase(it) : std::next(it);
}

}  // namespace vandrel
