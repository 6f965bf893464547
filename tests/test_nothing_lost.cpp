// Nothing a person typed or owns is lost: the recovery journal, Save
// merging with what another window saved, and Delete and a replaced copy
// going to the trash.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/recovery/description_recovery.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/image_copy.h"
#include "core/recovery/recovery_journal.h"
#include "core/catalogue/save_and_delete.h"
#include "support/catalogue_steps.h"
#include "support/fault_injection.h"
#include "support/outcome_string.h"
#include "support/test_files.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A directory of pictures with a DIR.GIL, and a journal of its own.
struct Scene {
  QTemporaryDir tmp;
  QString dir() const { return tmp.filePath(QStringLiteral("pics")); }
  QString pic(const QString& name) const { return dir() + u'/' + name; }
  QString gil() const { return pic(QStringLiteral("DIR.GIL")); }
  QString state() const { return tmp.filePath(QStringLiteral("state")); }

  explicit Scene(const QStringList& pictures, const QByteArray& gil_bytes = {}) {
    QDir(tmp.path()).mkdir(QStringLiteral("pics"));
    for (const QString& name : pictures) write_bytes(pic(name), name.toUtf8());
    if (!gil_bytes.isEmpty()) write_bytes(gil(), gil_bytes);
  }
  // A window's catalogue of the directory, as opening it fills it.
  std::unique_ptr<Catalogue> open(RecoveryJournal* journal = nullptr) const {
    return open_catalogue(dir(), journal);
  }
};

SaveOutcome saved(Catalogue& c) { return save_directory(c, c.file_desc(c.cur_index())); }

QHash<QString, QString> file_descriptions(const QString& gil) {
  return description_file::parse_text(read_text(gil).value_or(QString()));
}

}  // namespace

class TestNothingLost : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void journal_reader_data();
  void journal_reader();
  void journal_keeps_only_what_was_typed();
  void journal_brings_back_unsaved_texts();
  void discard_keeps_what_was_typed_since();
  void two_sessions_merge_data();
  void two_sessions_merge();
  void blocks_of_pictures_outside_the_catalogue_survive();
  void delete_and_replaced_copy_go_to_the_trash();
  void copy_onto_itself_changes_nothing();

 private:
  QTemporaryDir data_home_;
  QString data_home() const { return data_home_.filePath(QStringLiteral("share")); }
  QString trash() const { return data_home() + QStringLiteral("/Trash"); }
};

void TestNothingLost::initTestCase() {
  // The home and trash of this test's own, set before anything asks where
  // they are, on the file system of the test's pictures.
  qputenv("HOME", QFile::encodeName(data_home_.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(data_home()));
}

// Each test starts without a data directory, as a new account does: the
// trash is made where it belongs, never in the working directory.
void TestNothingLost::init() { QDir(data_home()).removeRecursively(); }

void TestNothingLost::journal_reader_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("texts");
  const QByteArray head = journal_format::kTitle + "\ndirectory /P/\n";
  QTest::newRow("lines kept as typed")
      << head + "entry 2026-01-02T03:04:05.006Z A B.JPG\n| one\n|\n| @two\n||three\nend\n"
      << QStringList{"A B.JPG"} << QStringList{"one\n\n@two\n|three"};
  QTest::newRow("a later record replaces")
      << head + "entry 2026-01-02T03:04:05.006Z A.JPG\n| old\nend\n"
                "entry 2026-01-02T03:04:06.006Z B.JPG\n| b\nend\n"
                "entry 2026-01-02T03:04:07.006Z A.JPG\n| new\nend\n"
      << QStringList{"A.JPG", "B.JPG"} << QStringList{"new", "b"};
  QTest::newRow("a cut-off record is passed over")
      << head + "entry 2026-01-02T03:04:05.006Z A.JPG\n| kept\nend\n"
                "entry 2026-01-02T03:04:06.006Z A.JPG\n| half"
      << QStringList{"A.JPG"} << QStringList{"kept"};
  QTest::newRow("CR LF, UTF-8 beside a stray byte, junk")
      << head + "junk\r\nentry 2026-01-02T03:04:05.006Z CAF\xc3\x89.JPG\r\n| \xc3\xa9t\xc3\xa9\r\nend\r\n"
                "entry nonsense\n| x\nend\nentry 2026-01-02T03:04:05Z\n| y\nend\n\xff\xfe"
      << QStringList{QStringLiteral("CAFÉ.JPG")} << QStringList{QStringLiteral("été")};
  QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{};
}

void TestNothingLost::journal_reader() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, names);
  QFETCH(QStringList, texts);
  const journal_format::Content content = journal_format::parse(bytes);
  QStringList got_names;
  QStringList got_texts;
  for (const JournalRecord& r : content.records) {
    got_names.append(r.name);
    got_texts.append(r.text);
    QVERIFY(r.time.isValid());
  }
  QCOMPARE(got_names, names);
  QCOMPARE(got_texts, texts);
  // What the writer writes, the reader reads back.
  if (!content.records.isEmpty()) {
    QByteArray again = journal_format::header(content.directory);
    for (const JournalRecord& r : content.records) again += journal_format::record(r);
    QCOMPARE(journal_format::parse(again).records, content.records);
  }
}

void TestNothingLost::journal_keeps_only_what_was_typed() {
  Scene s({"a.jpg", "b.jpg"}, "@A.JPG\r\napple\r\n@END,0\r\n");
  RecoveryJournal journal(s.state());
  auto c = s.open(&journal);
  const QString path = journal.path_for(c->journal_dir());
  QVERIFY(path.startsWith(s.state() + u'/'));

  // Stepping through without typing writes nothing.
  type(*c, "A.JPG", "apple");
  type(*c, "B.JPG", Catalogue::kDefaultDescription);
  QVERIFY(!QFileInfo::exists(path));

  type(*c, "B.JPG", "bean\nsecond line");
  type(*c, "B.JPG", "bean\nsecond line");
  const QList<JournalRecord> kept = journal.records(c->journal_dir());
  QCOMPARE(kept.size(), 1);
  QCOMPARE(kept[0].text, QStringLiteral("bean\nsecond line"));
  QVERIFY(qAbs(kept[0].time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
  const QByteArray bytes = read_bytes(path);
  QVERIFY2(bytes.count("\nentry ") == 1 && bytes.contains("| second line\n"), bytes.constData());
  // Another directory's journal is another file.
  QVERIFY(journal.path_for(QStringLiteral("/OTHER/")) != path);
  QVERIFY(journal.records(QStringLiteral("/OTHER/")).isEmpty());

  // A successful Save makes the journal go.
  QCOMPARE(saved(*c), SaveOutcome{SaveKind::Saved});
  QVERIFY(!QFileInfo::exists(path));
}

void TestNothingLost::journal_brings_back_unsaved_texts() {
  Scene s({"a.jpg", "b.jpg", "c.jpg"}, "@A.JPG\r\napple\r\n@C.JPG\r\ncherry\r\n@END,0\r\n");
  {
    RecoveryJournal journal(s.state());
    auto c = s.open(&journal);
    type(*c, "A.JPG", "apple, typed");
    type(*c, "B.JPG", "bean, typed");
    type(*c, "C.JPG", "cherry, typed");
    type(*c, "C.JPG", "cherry");  // typed back as it was
    // The window goes without a Save.
  }
  RecoveryJournal journal(s.state());
  auto c = s.open(&journal);
  const QList<JournalRecord> unsaved = unsaved_descriptions(journal, *c);
  QCOMPARE(unsaved.size(), 2);
  QCOMPARE(bring_back(*c, unsaved), 2);
  QCOMPARE(c->file_desc(cell_of(*c, "A.JPG")), QStringLiteral("apple, typed"));
  QVERIFY(edited_since_read(*c, cell_of(*c, "B.JPG")));
  c->set_cur_index(cell_of(*c, "C.JPG"));
  QCOMPARE(saved(*c), SaveOutcome{SaveKind::Saved});
  const auto file = file_descriptions(s.gil());
  QCOMPARE(file.value("A.JPG"), QStringLiteral("apple, typed"));
  QCOMPARE(file.value("B.JPG"), QStringLiteral("bean, typed"));
  QCOMPARE(file.value("C.JPG"), QStringLiteral("cherry"));
  QVERIFY(journal.records(c->journal_dir()).isEmpty());
}

void TestNothingLost::discard_keeps_what_was_typed_since() {
  Scene s({"a.jpg", "b.jpg"});
  {
    RecoveryJournal journal(s.state());
    auto c = s.open(&journal);
    type(*c, "A.JPG", "old a");
  }
  RecoveryJournal journal(s.state());
  auto c = s.open(&journal);
  const QList<JournalRecord> offered = unsaved_descriptions(journal, *c);
  QCOMPARE(offered.size(), 1);
  type(*c, "B.JPG", "new b");
  journal.discard(c->journal_dir(), offered);
  const QList<JournalRecord> left = journal.records(c->journal_dir());
  QCOMPARE(left.size(), 1);
  QCOMPARE(left[0].name, QStringLiteral("B.JPG"));
  journal.discard(c->journal_dir(), left);
  QVERIFY(!QFileInfo::exists(journal.path_for(c->journal_dir())));
}

void TestNothingLost::two_sessions_merge_data() {
  QTest::addColumn<QString>("second_entry");
  QTest::addColumn<int>("changed_elsewhere");
  QTest::newRow("different entries") << "B.JPG" << 0;
  QTest::newRow("the same entry") << "A.JPG" << 1;
}

void TestNothingLost::two_sessions_merge() {
  QFETCH(QString, second_entry);
  QFETCH(int, changed_elsewhere);
  Scene s({"a.jpg", "b.jpg", "c.jpg"},
          "@A.JPG\r\napple\r\n@B.JPG\r\nbean\r\n@C.JPG\r\ncherry\r\n@END,0\r\n");
  auto first = s.open();
  auto second = s.open();
  type(*first, "A.JPG", "apple by the first");
  QCOMPARE(saved(*first), SaveOutcome{SaveKind::Saved});
  type(*second, second_entry, "by the second");
  QCOMPARE(saved(*second), (SaveOutcome{SaveKind::Saved, {}, changed_elsewhere}));

  const auto file = file_descriptions(s.gil());
  QCOMPARE(file.value("A.JPG"),
           second_entry == u"A.JPG" ? QStringLiteral("by the second") : QStringLiteral("apple by the first"));
  QCOMPARE(file.value("B.JPG"),
           second_entry == u"B.JPG" ? QStringLiteral("by the second") : QStringLiteral("bean"));
  QCOMPARE(file.value("C.JPG"), QStringLiteral("cherry"));
  // The second window now holds what the file holds.
  QCOMPARE(second->file_desc(cell_of(*second, "A.JPG")), file.value("A.JPG"));

  // The first window saves again without touching A: the second's text stays.
  first->set_cur_index(cell_of(*first, "C.JPG"));
  QCOMPARE(saved(*first), SaveOutcome{SaveKind::Saved});
  QCOMPARE(file_descriptions(s.gil()), file);
}

void TestNothingLost::blocks_of_pictures_outside_the_catalogue_survive() {
  // café.jpg in Windows-1252 bytes: the catalogue cannot hold its name.
  Scene s({"a.jpg", "gone.jpg", "b.jpg"},
          "@A.JPG\r\napple\r\n@CAF\xc9.JPG\r\ncoffee from\r\nan old disk\r\n"
          "@GONE.JPG\r\nto be deleted\r\n@ELSEWHERE.JPG\r\nno such picture\r\n@B.JPG\r\nbean\r\n@END,0\r\n");
  // Qt cannot name that file: it is made by its bytes.
  const QByteArray raw_name = QFile::encodeName(s.dir()) + "/caf\xe9.jpg";
  const int fd = ::open(raw_name.constData(), O_CREAT | O_WRONLY, 0644);
  QVERIFY(fd >= 0);
  ::close(fd);
  // QTemporaryDir cannot remove what Qt cannot name.
  const auto unlink_raw = qScopeGuard([&] { ::unlink(raw_name.constData()); });
  auto c = s.open();
  QCOMPARE(c->count(), 3);
  c->set_cur_index(cell_of(*c, "GONE.JPG"));
  c->set_current_name("GONE.JPG");
  QCOMPARE(delete_current_image(*c).kind, DeleteKind::Deleted);
  c->set_cur_index(cell_of(*c, "A.JPG"));
  QCOMPARE(save_directory(*c, "apple, saved"), SaveOutcome{SaveKind::Saved});

  const auto file = file_descriptions(s.gil());
  QCOMPARE(file.value(QStringLiteral("CAFÉ.JPG")), QStringLiteral("coffee from\nan old disk"));
  QCOMPARE(file.value("A.JPG"), QStringLiteral("apple, saved"));
  QCOMPARE(file.value("B.JPG"), QStringLiteral("bean"));
  QVERIFY(!file.contains("GONE.JPG"));
  QVERIFY(!file.contains("ELSEWHERE.JPG"));
  QVERIFY(read_bytes(s.gil()).endsWith("@END,0\r\n"));
}

void TestNothingLost::delete_and_replaced_copy_go_to_the_trash() {
  Scene s({"a.jpg", "b.jpg"});
  auto c = s.open();
  // A name the trash must escape in its record of where a file was.
  const QString copies = s.tmp.filePath(QStringLiteral("copies 100%"));
  QDir(s.tmp.path()).mkdir(copies);
  QDir(s.tmp.path()).mkdir("cwd");
  const QString previous_dir = QDir::currentPath();
  QDir::setCurrent(s.tmp.filePath("cwd"));
  const auto back = qScopeGuard([&] { QDir::setCurrent(previous_dir); });
  const QString target = copies + QStringLiteral("/a.jpg");
  QVERIFY(write_bytes(target, "another picture of that name"));
  // The trash's record holds the path escaped as a URI path.
  auto path_line = [](const QString& path) { return "Path=" + QUrl::toPercentEncoding(path, "/") + '\n'; };

  QCOMPARE(copy_current_picture(*c, copies), (CopyOutcome{CopyKind::Copied, copies}));
  QCOMPARE(read_bytes(target), QByteArray("a.jpg"));
  QCOMPARE(read_bytes(trash() + "/files/a.jpg"), QByteArray("another picture of that name"));
  QVERIFY(read_bytes(trash() + "/info/a.jpg.trashinfo").contains(path_line(target)));

  // The same content again: nothing to put aside.
  QCOMPARE(copy_current_picture(*c, copies), (CopyOutcome{CopyKind::Copied, copies}));
  QCOMPARE(entries(trash() + "/files"), QStringList{"a.jpg"});

  QCOMPARE(delete_current_image(*c), DeleteOutcome{DeleteKind::Deleted});
  QVERIFY(!QFile::exists(s.pic("a.jpg")));
  QCOMPARE(entries(trash() + "/files").size(), 2);
  QStringList infos = entries(trash() + "/info");
  QCOMPARE(infos.size(), 2);
  bool found = false;
  for (const QString& info : infos)
    found |= read_bytes(trash() + "/info/" + info).contains(path_line(s.pic("a.jpg")));
  QVERIFY(found);
  QVERIFY(QDir(s.tmp.filePath("cwd")).isEmpty());
}

void TestNothingLost::copy_onto_itself_changes_nothing() {
  Scene s({"a.jpg"});
  auto c = s.open();
  const QByteArray before = read_bytes(s.pic("a.jpg"));
  QCOMPARE(copy_current_picture(*c, s.dir()), (CopyOutcome{CopyKind::AlreadyThere, s.dir()}));
  QCOMPARE(read_bytes(s.pic("a.jpg")), before);
  QVERIFY(!QFileInfo::exists(trash()));
}

int main(int argc, char* argv[]) {
  // A volume of the test's own where one can be mounted (a user and mount
  // namespace, entered while the process has one thread): every file the
  // test makes, its trash included, is in it, whatever file systems /tmp
  // and the home are on.
  if (::geteuid() != 0) enter_own_mount_namespace(nullptr);
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 1;
  const auto volume = std::make_unique<SmallDisk>(sandbox.path(), 64 * 1024);
  qputenv("TMPDIR", QFile::encodeName(sandbox.path()));
  int result = 0;
  {
    QCoreApplication app(argc, argv);
    TestNothingLost test;
    QTEST_SET_MAIN_SOURCE_PATH
    result = QTest::qExec(&test, argc, argv);
  }
  return result;
}
#include "test_nothing_lost.moc"
