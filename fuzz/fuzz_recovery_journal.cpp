// A recovery journal as found on disk, and one cut off by a power cut.
//
// The input holds, between NUL bytes: a journal file's bytes; records kept
// before the cut; records kept after it; where the file is cut and the
// directory's name. Any file is read without harm, and what it gives is
// written again and read back the same. Records kept, cut anywhere, then
// more kept by the next process: every record whole before the cut and
// every record kept after it comes back, and nothing else.

#include "core/recovery/recovery_journal.h"
#include "fuzz_support.h"

#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

// What a record keeps once written: the text's line ends made "\n".
JournalRecord as_written(JournalRecord r) {
  r.name.replace(u'\r', u' ').replace(u'\n', u' ');
  r.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return r;
}

// Records as "name \x1f text", separated by \x1e. Names are as the
// catalogue has them: never empty, on one line.
QList<JournalRecord> records_of(const QByteArray& bytes) {
  QList<JournalRecord> out;
  if (bytes.isEmpty()) return out;
  for (const QByteArray& item : bytes.split('\x1e')) {
    const qsizetype unit = item.indexOf('\x1f');
    QString name = QString::fromUtf8(unit < 0 ? item : item.left(unit));
    name.replace(u'\r', u'_').replace(u'\n', u'_');
    if (name.isEmpty()) name = QStringLiteral("A.JPG");
    out.append({name, {}, unit < 0 ? QString() : QString::fromUtf8(item.mid(unit + 1)), QString()});
    if (out.size() == 16) break;
  }
  return out;
}

qint64 size_of(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

// Keeps each record as a process of its own would; gives them with their
// times and where each ends in the file.
QList<JournalRecord> keep_all(const QString& dir, const QList<JournalRecord>& records,
                              QList<qint64>* ends) {
  QList<JournalRecord> kept;
  for (const JournalRecord& r : records) {
    RecoveryJournal journal(QStringLiteral("state"));
    check(journal.keep(dir, r.name, r.text, r.text + u'\x01'), "a record is kept");
    const QList<JournalRecord> read = journal.records(dir);
    check(!read.isEmpty(), "a kept record is read back");
    const JournalRecord want = as_written(r);
    JournalRecord written;
    for (const JournalRecord& x : read)
      if (x.name == want.name) written = x;
    check(written.text == want.text && written.time.isValid() && !written.session.isEmpty(),
          "a kept record reads back as kept");
    kept.append(written);
    if (ends) ends->append(size_of(journal.path_for(dir)));
  }
  return kept;
}

void check_any_file(const QByteArray& bytes) {
  const journal_format::Content found = journal_format::parse(bytes);
  QSet<QString> names;
  for (const JournalRecord& r : found.records) {
    check(!r.name.isEmpty() && !r.name.contains(u'\n'), "a record names one entry");
    check(r.time.isValid(), "a record has its time");
    check(!names.contains(r.name), "one record a name");
    names.insert(r.name);
  }

  // Through the files of a journal: the directory's own file is read, and
  // records written again are read back as written.
  RecoveryJournal journal(QStringLiteral("state"));
  write_file(journal.path_for(found.directory), bytes);
  const QList<JournalRecord> read = journal.records(found.directory);
  check(read.isEmpty() || read == found.records, "the journal reads its directory's file");

  QList<JournalRecord> want;
  QByteArray again = journal_format::header(found.directory);
  for (const JournalRecord& r : found.records) {
    want.append(as_written(r));
    again += journal_format::record(r);
  }
  const journal_format::Content back = journal_format::parse(again);
  check(back.records == want, "written records read back the same");
  check(back.directory == found.directory, "the directory's name reads back the same");
  journal.discard(found.directory, read);
  for (const JournalRecord& r : journal.records(found.directory))
    check(!read.contains(r), "discarded records are gone");
  QFile::remove(journal.path_for(found.directory));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  QDir().mkpath(QStringLiteral("state"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<QByteArray> part = parts(input(data, size), 4);
  check_any_file(part[0]);
  if (part.size() < 4) return 0;

  const QByteArray& cut_and_dir = part[3];
  quint32 cut_seed = 0;
  for (int i = 0; i < 4 && i < cut_and_dir.size(); ++i)
    cut_seed = cut_seed << 8 | quint8(cut_and_dir[i]);
  const QString dir = QStringLiteral("/d/") + QString::fromUtf8(cut_and_dir.mid(4)) + u'/';

  QList<qint64> ends;
  const QList<JournalRecord> before = keep_all(dir, records_of(part[1]), &ends);
  const QString path = RecoveryJournal(QStringLiteral("state")).path_for(dir);
  const qint64 cut = qint64(cut_seed % quint32(size_of(path) + 1));
  check(::truncate(QFile::encodeName(path).constData(), cut) == 0 || size_of(path) == 0,
        "the journal is cut");

  // Whole before the cut; one that lost only its last line end is whole too.
  QList<JournalRecord> want;
  for (qsizetype i = 0; i < before.size(); ++i)
    if (ends[i] - 1 <= cut) want.append(before[i]);
  want.append(keep_all(dir, records_of(part[2]), nullptr));

  const QList<JournalRecord> read = RecoveryJournal(QStringLiteral("state")).records(dir);
  check(read == journal_format::latest(want), "every whole record comes back, and only those");
  QFile::remove(path);
  return 0;
}
