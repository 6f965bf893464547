// The recovery journal's file on its own: records survive a torn record and
// a damaged byte, several windows share a directory's journal without
// erasing each other's texts, a hostile state directory or journal path is
// refused, and every append reaches the disk before it counts.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/recovery/description_recovery.h"
#include "core/catalogue/directory_loader.h"
#include "core/recovery/recovery_journal.h"
#include "core/catalogue/save_and_delete.h"
#include "support/catalogue_steps.h"
#include "support/fault_injection.h"
#include "support/sync_trace.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

const QDateTime kTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);

JournalRecord record(const QString& name, const QString& text, int seconds = 0) {
  return {name, kTime.addSecs(seconds), text, QString()};
}

QStringList names(const QList<JournalRecord>& records) {
  QStringList out;
  for (const JournalRecord& r : records) out.append(r.name);
  return out;
}

QStringList texts(const QList<JournalRecord>& records) {
  QStringList out;
  for (const JournalRecord& r : records) out.append(r.text);
  return out;
}

mode_t mode_of(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A directory of pictures and the state root of the journals.
struct Scene {
  QTemporaryDir tmp;
  QString dir(const QString& name = QStringLiteral("pics")) const { return tmp.filePath(name); }
  QString state() const { return tmp.filePath(QStringLiteral("state")); }

  explicit Scene(const QStringList& pictures = {"a.jpg", "b.jpg"},
                 const QString& name = QStringLiteral("pics")) {
    add(name, pictures);
  }
  void add(const QString& name, const QStringList& pictures) const {
    QDir(tmp.path()).mkdir(name);
    for (const QString& p : pictures) write_bytes(dir(name) + u'/' + p, p.toUtf8());
  }
  // A window's catalogue of the directory, as opening it fills it.
  std::unique_ptr<Catalogue> open(RecoveryJournal* journal,
                                  const QString& name = QStringLiteral("pics")) const {
    return open_catalogue(dir(name), journal);
  }
};

SaveOutcome save(Catalogue& c) { return save_directory(c, c.file_desc(c.cur_index())); }

}  // namespace

class TestRecoveryJournal : public QObject {
  Q_OBJECT

 private slots:
  void reader_data();
  void reader();
  void append_after_a_torn_record();
  void directory_names_round_trip_data();
  void directory_names_round_trip();

  void save_forgets_only_what_it_saved();
  void brought_back_texts_become_this_windows();
  void directories_differing_in_case_have_their_own_journals();

  void link_or_fifo_at_the_journal_path_data();
  void link_or_fifo_at_the_journal_path();
  void state_root_must_be_private_and_own();
  void large_journal_is_read_from_its_end();

  void every_write_is_synced();
};

void TestRecoveryJournal::reader_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("texts");
  const QByteArray head = journal_format::kTitle + "\ndirectory /p/\n";
  QTest::newRow("a stray byte spoils only its own line")
      << head + "entry 2026-01-02T03:04:05.006Z A.JPG\n| bad \xff byte\nend\n"
                "entry 2026-01-02T03:04:06.006Z CAF\xc3\x89.JPG\n| \xc3\xa9t\xc3\xa9\nend\n"
      << QStringList{"A.JPG", QStringLiteral("CAFÉ.JPG")}
      << QStringList{QStringLiteral("bad \uFFFD byte"), QStringLiteral("été")};
  QTest::newRow("a record cut off before the next starts is passed over")
      << head + "entry 2026-01-02T03:04:05.006Z A.JPG\n| half\n"
                "entry 2026-01-02T03:04:06.006Z B.JPG\n| b\nend\n"
      << QStringList{"B.JPG"} << QStringList{"b"};
}

void TestRecoveryJournal::reader() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, names);
  QFETCH(QStringList, texts);
  const journal_format::Content content = journal_format::parse(bytes);
  QCOMPARE(::names(content.records), names);
  QCOMPARE(::texts(content.records), texts);
}

void TestRecoveryJournal::append_after_a_torn_record() {
  Scene s;
  RecoveryJournal journal(s.state());
  const QString dir = s.dir() + u'/';
  QVERIFY(journal.keep(dir, "A.JPG", "whole", QString()));
  // Power went in the middle of the next record.
  QFile file(journal.path_for(dir));
  QVERIFY(file.open(QIODevice::Append));
  file.write("entry 2026-01-02T03:04:05.006Z B.JPG\n| hal");
  file.close();

  RecoveryJournal next(s.state());
  QVERIFY(next.keep(dir, "C.JPG", "after the cut", QString()));
  QCOMPARE(names(next.records(dir)), (QStringList{"A.JPG", "C.JPG"}));
  QCOMPARE(texts(next.records(dir)), (QStringList{"whole", "after the cut"}));
}

void TestRecoveryJournal::directory_names_round_trip_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("look_alike");
  QTest::newRow("line break") << "a\nb" << "a b";
  QTest::newRow("carriage return") << "a\rb" << "a b";
  QTest::newRow("backslash and n") << "a\\nb" << "a\nb";
}

void TestRecoveryJournal::directory_names_round_trip() {
  QFETCH(QString, name);
  QFETCH(QString, look_alike);
  Scene s;
  RecoveryJournal journal(s.state());
  const QString dir = s.dir(name) + u'/';
  const QString other = s.dir(look_alike) + u'/';
  QVERIFY(journal.keep(dir, "A.JPG", "kept", QString()));
  QCOMPARE(texts(journal.records(dir)), QStringList{"kept"});
  // The look-alike's file would name another directory even where it is this one's.
  write_bytes(journal.path_for(other), read_bytes(journal.path_for(dir)));
  QVERIFY(journal.records(other).isEmpty());
}

void TestRecoveryJournal::save_forgets_only_what_it_saved() {
  Scene s({"a.jpg", "b.jpg", "c.jpg"});
  RecoveryJournal journal_a(s.state());  // two windows: two processes, one journal file
  RecoveryJournal journal_b(s.state());
  auto a = s.open(&journal_a);
  auto b = s.open(&journal_b);
  type(*a, "A.JPG", "typed in A, never saved");
  type(*a, "C.JPG", "the same in both");
  type(*b, "B.JPG", "typed in B, first");
  type(*b, "B.JPG", "typed in B, then saved");
  type(*b, "C.JPG", "the same in both");
  QCOMPARE(save(*b), SaveOutcome{SaveKind::Saved});

  // A dies now: its text is still offered to the next window.
  RecoveryJournal journal_c(s.state());
  auto c = s.open(&journal_c);
  const QList<JournalRecord> offered = unsaved_descriptions(journal_c, *c);
  QCOMPARE(names(offered), QStringList{"A.JPG"});
  QCOMPARE(texts(offered), QStringList{"typed in A, never saved"});
  // Nothing B typed is left, nor A's text that B's save holds too.
  QCOMPARE(names(journal_c.records(c->journal_dir())), QStringList{"A.JPG"});

  // A's own save forgets the rest.
  a->set_cur_index(cell_of(*a, "A.JPG"));
  QVERIFY(save(*a).is(SaveKind::Saved));
  QVERIFY(!QFileInfo::exists(journal_a.path_for(a->journal_dir())));
}

void TestRecoveryJournal::brought_back_texts_become_this_windows() {
  Scene s;
  {
    RecoveryJournal crashed(s.state());
    auto c = s.open(&crashed);
    type(*c, "A.JPG", "from the crash");
  }
  RecoveryJournal journal(s.state());
  auto c = s.open(&journal);
  const QList<JournalRecord> offered = unsaved_descriptions(journal, *c);
  QCOMPARE(bring_back(*c, offered), 1);
  QVERIFY(journal.take_over(c->journal_dir(), offered));
  // Edited further and saved: nothing is offered again.
  type(*c, "A.JPG", "from the crash, edited");
  QCOMPARE(save(*c), SaveOutcome{SaveKind::Saved});
  RecoveryJournal next(s.state());
  QVERIFY(unsaved_descriptions(next, *s.open(&next)).isEmpty());
  QVERIFY(!QFileInfo::exists(journal.path_for(c->journal_dir())));
}

void TestRecoveryJournal::directories_differing_in_case_have_their_own_journals() {
  Scene s({"a.jpg"}, QStringLiteral("Trip"));
  s.add(QStringLiteral("trip"), {"a.jpg"});
  RecoveryJournal journal(s.state());
  {
    auto upper = s.open(&journal, QStringLiteral("Trip"));
    QCOMPARE(upper->journal_dir(), s.dir("Trip") + u'/');
    type(*upper, "A.JPG", "for Trip");
  }
  // Trip goes; the same directory text now names trip.
  QVERIFY(QDir(s.tmp.path()).rename(QStringLiteral("Trip"), QStringLiteral("gone")));
  auto lower = s.open(&journal, QStringLiteral("Trip"));
  QCOMPARE(lower->journal_dir(), s.dir("trip") + u'/');
  QVERIFY(unsaved_descriptions(journal, *lower).isEmpty());
}

void TestRecoveryJournal::link_or_fifo_at_the_journal_path_data() {
  QTest::addColumn<bool>("fifo");
  QTest::newRow("link") << false;
  QTest::newRow("FIFO") << true;
}

void TestRecoveryJournal::link_or_fifo_at_the_journal_path() {
  QFETCH(bool, fifo);
  Scene s;
  RecoveryJournal journal(s.state());
  const QString dir = s.dir() + u'/';
  const QString target = s.tmp.filePath(QStringLiteral("precious.txt"));
  const QByteArray precious = journal_format::header(dir) + journal_format::record(record("A.JPG", "x"));
  QVERIFY(write_bytes(target, precious));
  QVERIFY(QDir().mkpath(s.state()));
  const QByteArray path = QFile::encodeName(journal.path_for(dir));
  QVERIFY(fifo ? ::mkfifo(path.constData(), 0600) == 0
               : ::symlink(QFile::encodeName(target).constData(), path.constData()) == 0);

  ::alarm(20);  // a wait on the FIFO ends the test
  QVERIFY(journal.records(dir).isEmpty());
  QVERIFY(!journal.keep(dir, "B.JPG", "typed", QString()));
  QVERIFY(!journal.error().isEmpty());
  journal.discard(dir, {record("A.JPG", "x")});
  ::alarm(0);
  QCOMPARE(read_bytes(target), precious);
  QCOMPARE(QFileInfo(journal.path_for(dir)).isSymLink(), !fifo);
}

void TestRecoveryJournal::state_root_must_be_private_and_own() {
  Scene s;
  const QString dir = s.dir() + u'/';
  // Open to others: made private before anything is written.
  QVERIFY(QDir().mkpath(s.state()));
  QVERIFY(::chmod(QFile::encodeName(s.state()).constData(), 0777) == 0);
  RecoveryJournal journal(s.state());
  QVERIFY(journal.keep(dir, "A.JPG", "typed", QString()));
  QCOMPARE(mode_of(s.state()), mode_t(0700));
  QCOMPARE(mode_of(journal.path_for(dir)), mode_t(0600));

  // A link where the state root belongs: not followed.
  const QString elsewhere = s.tmp.filePath(QStringLiteral("elsewhere"));
  QVERIFY(QDir().mkpath(elsewhere));
  const QString linked_root = s.tmp.filePath(QStringLiteral("linked"));
  QVERIFY(QFile::link(elsewhere, linked_root));
  RecoveryJournal linked(linked_root);
  QVERIFY(!linked.keep(dir, "A.JPG", "typed", QString()));
  QVERIFY(QDir(elsewhere).isEmpty());
}

void TestRecoveryJournal::large_journal_is_read_from_its_end() {
  Scene s;
  RecoveryJournal journal(s.state());
  const QString dir = s.dir() + u'/';
  QVERIFY(journal.keep(dir, "FIRST.JPG", "oldest", QString()));
  {
    QFile file(journal.path_for(dir));
    QVERIFY(file.open(QIODevice::Append));
    const QByteArray filler = journal_format::record(record("FILL.JPG", QString(1000, u'x')));
    for (qint64 written = 0; written <= RecoveryJournal::kReadLimit; written += filler.size())
      file.write(filler);
  }
  QVERIFY(journal.keep(dir, "LAST.JPG", "newest", QString()));

  bool cut = false;
  const QList<JournalRecord> read = journal.records(dir, &cut);
  QVERIFY(cut);
  QCOMPARE(names(read), (QStringList{"FILL.JPG", "LAST.JPG"}));
  // Forgetting the newest keeps the oldest, past what is read.
  journal.discard(dir, {read.last()});
  journal.discard(dir, {read.first()});
  QCOMPARE(names(journal.records(dir, &cut)), QStringList{"FIRST.JPG"});
  QVERIFY(!cut);
}

void TestRecoveryJournal::every_write_is_synced() {
  if (!can_kill_at_system_calls()) QSKIP("no seccomp filters here");
  Scene s;
  const QString dir = s.dir() + u'/';
  // The trace names files as the system does: no links on the way.
  QVERIFY(QDir().mkpath(s.state()));
  RecoveryJournal journal(QFileInfo(s.state()).canonicalFilePath());
  const QString file = journal.path_for(dir);
  // After the last write to `path`, a sync of it; after `after`, a sync of `synced`.
  auto synced_after = [](const QList<DiskCall>& calls, DiskCall::Kind kind, const QString& path,
                         const QString& synced) {
    qsizetype last = -1;
    for (qsizetype i = 0; i < calls.size(); ++i)
      if (calls[i].kind == kind && calls[i].path == path) last = i;
    if (last < 0) return false;
    for (qsizetype i = last + 1; i < calls.size(); ++i)
      if (calls[i].kind == DiskCall::Sync && calls[i].path == synced) return true;
    return false;
  };

  // A new journal: the record, then its name in the state root.
  TracedRun run = run_traced([&] { return journal.keep(dir, "A.JPG", "first", QString()); });
  QVERIFY(run.ran && run.reported);
  QVERIFY2(synced_after(run.calls, DiskCall::Write, file, file), "the record is synced");
  QVERIFY2(synced_after(run.calls, DiskCall::Write, file, QFileInfo(file).absolutePath()),
           "the new journal's name is synced");

  // The child's journal is on disk; an append to it is synced too.
  run = run_traced([&] { return journal.keep(dir, "B.JPG", "second", QString()); });
  QVERIFY(run.ran && run.reported);
  QVERIFY2(synced_after(run.calls, DiskCall::Write, file, file), "the append is synced");

  // A rewrite: the new file is synced before it is renamed over the old,
  // and the rename is synced.
  const QList<JournalRecord> kept = journal.records(dir);
  QCOMPARE(kept.size(), 2);
  run = run_traced([&] {
    journal.discard(dir, {kept[0]});
    return true;
  });
  QVERIFY(run.ran);
  qsizetype rename = -1;
  for (qsizetype i = 0; i < run.calls.size(); ++i)
    if (run.calls[i].kind == DiskCall::Rename && run.calls[i].path == file) rename = i;
  QVERIFY2(rename > 0, "the rewrite is renamed into place");
  QList<DiskCall> before = run.calls.mid(0, rename);
  QVERIFY2(!before.isEmpty() && before.last().kind == DiskCall::Sync &&
               before.last().path.startsWith(file + u'.'),
           "the rewritten journal is synced before the rename");
  bool dir_synced = false;
  for (qsizetype i = rename + 1; i < run.calls.size(); ++i)
    dir_synced |= run.calls[i].kind == DiskCall::Sync && run.calls[i].path == QFileInfo(file).absolutePath();
  QVERIFY2(dir_synced, "the rename is synced");
  QCOMPARE(names(journal.records(dir)), QStringList{"B.JPG"});
}

QTEST_GUILESS_MAIN(TestRecoveryJournal)

#include "test_recovery_journal.moc"
