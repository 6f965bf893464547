// The image list and its list files.

#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "support/outcome_string.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Both directories end in a slash because an entry's path() is the directory followed directly by
// the file name, so kDirB with "A.GIF" gives "/PICS/B/A.GIF".
const QString kDirA = QStringLiteral("/PICS/A/");
const QString kDirB = QStringLiteral("/PICS/B/");

// A list of n entries named P1.GIF, P2.GIF, ...
ImageList list_of(int n, const QString& prefix = QStringLiteral("P")) {
  ImageList list;
  // Every entry goes into kDirA with the description "<prefix> desc k", so list_of(3) holds P1.GIF
  // to P3.GIF with "P desc 1" to "P desc 3". The load tests rely on this to rebuild the same list
  // for comparison.
  for (int k = 1; k <= n; ++k)
    list.add_list_entry(kDirA, prefix + QStringLiteral(" desc %1").arg(k),
                        prefix + QStringLiteral("%1.GIF").arg(k));
  return list;
}

// Builds list-file contents as three CRLF-ended lines per entry: directory, description, file. For
// entries=2 that is /NEW/, new 1, N1.GIF, then /NEW/, new 2, N2.GIF. Each extra "/CUT/" line
// starts an entry that never gets its remaining lines.
QByteArray list_file_bytes(int entries, int extra_lines = 0) {
  QByteArray bytes;
  for (int k = 1; k <= entries; ++k)
    bytes += "/NEW/\r\nnew " + QByteArray::number(k) + "\r\nN" + QByteArray::number(k) + ".GIF\r\n";
  for (int i = 0; i < extra_lines; ++i) bytes += "/CUT/\r\n";
  return bytes;
}

}  // namespace

class TestImageList : public QObject {
  Q_OBJECT

 private slots:
  void add_refuses_without_picture_data();
  void add_refuses_without_picture();
  void add_and_erase();
  void add_stops_at_cell_1000();
  void save_writes_three_lines_an_entry_in_working_directory();
  void round_trip_data();
  void round_trip();
  void load_keeps_cells_past_those_read();
  void load_after_erase_continues_behind_loaded();
  void load_that_cannot_run_leaves_list_data();
  void load_that_cannot_run_leaves_list();
  void entry_cut_short_is_not_taken();
  void load_stops_at_cell_1000();
  void failed_save_keeps_old_file();
};

// An empty file name is refused whether or not a directory is given.
void TestImageList::add_refuses_without_picture_data() {
  QTest::addColumn<QString>("dir");
  QTest::addColumn<QString>("file");
  QTest::newRow("nothing open") << QString() << QString();
  QTest::newRow("directory without pictures") << kDirA << QString();
}

// A refused add reports NeedsPicture and no new names. It leaves the count, the empty cell 2 and
// the view names exactly as list_of(1) made them.
void TestImageList::add_refuses_without_picture() {
  QFETCH(QString, dir);
  QFETCH(QString, file);
  ImageList list = list_of(1);
  const ListChange change = list.add_list_entry(dir, QStringLiteral("typed"), file);
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::NeedsPicture));
  QVERIFY(change.new_names.isEmpty());
  QCOMPARE(list.list_count(), 1);
  QCOMPARE(list.list_file(2), QString());
  QCOMPARE(list.view_names(), QStringList{"P1.GIF"});
}

// Each add reports the added file name. A file name already in the list is still taken. Erasing
// empties the cells, the entries and the view together, and numbering starts again at cell 1.
void TestImageList::add_and_erase() {
  ImageList list;
  QVERIFY(!list.view_open());
  ListChange change = list.add_list_entry(kDirA, QStringLiteral("first"), QStringLiteral("A.GIF"));
  QCOMPARE(change.new_names, QStringList{"A.GIF"});
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::Done));
  list.add_list_entry(kDirB, QStringLiteral("-"), QStringLiteral("A.GIF"));  // same name twice
  QCOMPARE(list.list_count(), 2);
  QCOMPARE(list.entries(),
           (QList<ListEntry>{{kDirA, "first", "A.GIF"}, {kDirB, "-", "A.GIF"}}));
  QCOMPARE(list.entries().at(1).path(), QStringLiteral("/PICS/B/A.GIF"));
  QCOMPARE(list.view_names(), (QStringList{"A.GIF", "A.GIF"}));

  list.erase_list();
  QCOMPARE(list.list_count(), 0);
  QVERIFY(list.entries().isEmpty());
  QVERIFY(!list.view_open());
  QCOMPARE(list.list_dir(1), QString());
  list.add_list_entry(kDirA, QStringLiteral("again"), QStringLiteral("C.GIF"));
  QCOMPARE(list.list_file(1), QStringLiteral("C.GIF"));
  QCOMPARE(list.view_names(), QStringList{"C.GIF"});
}

// The list holds at most 1000 cells. An add past that reports Full and changes none of the cells,
// the entries or the view.
void TestImageList::add_stops_at_cell_1000() {
  ImageList list = list_of(1000);
  const ListChange change = list.add_list_entry(kDirB, QStringLiteral("x"), QStringLiteral("X.GIF"));
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::Full));
  QVERIFY(change.new_names.isEmpty());
  QCOMPARE(list.list_count(), 1000);
  QCOMPARE(list.list_file(1000), QStringLiteral("P1000.GIF"));
  QCOMPARE(list.entries().size(), 1000);
  QCOMPARE(list.view_names().size(), 1000);
}

// The proposed list-file name resolves against the current directory, so the test moves into a
// temporary directory to keep the file out of the real one.
void TestImageList::save_writes_three_lines_an_entry_in_working_directory() {
  QTemporaryDir tmp;
  const QString old_cwd = QDir::currentPath();
  QVERIFY(QDir::setCurrent(tmp.path()));
  ImageList list;
  list.add_list_entry(kDirA, QStringLiteral("Sunset"), QStringLiteral("A.GIF"));
  list.add_list_entry(kDirB, QStringLiteral("-"), QStringLiteral("B.JPG"));
  const ListSaveOutcome saved = write_list_file(list, kListFileProposedName);
  // The working directory is restored before any QCOMPARE. A failing comparison returns from the
  // function, and the tests that follow would otherwise run inside the temporary directory.
  QDir::setCurrent(old_cwd);
  QCOMPARE(saved, ListSaveOutcome(ListSaveKind::Saved));
  // Fields are written as they are, with no quoting or escaping, and every line ends in CRLF.
  QCOMPARE(read_bytes(tmp.filePath(QStringLiteral("vd_list.vdl"))),
           QByteArray("/PICS/A/\r\nSunset\r\nA.GIF\r\n/PICS/B/\r\n-\r\nB.JPG\r\n"));
}

// An empty bytes column means the file's contents are not checked. Only the entries read back are
// compared.
void TestImageList::round_trip_data() {
  QTest::addColumn<QList<ListEntry>>("written");
  QTest::addColumn<QList<ListEntry>>("read");
  QTest::addColumn<QByteArray>("bytes");  // the file, where it shows the point

  // Commas, quotes, leading blanks and an empty description all come back unchanged, because each
  // field is a whole line of its own.
  const QList<ListEntry> awkward = {
      {"/PICS/A, B/", "Sunset, at the beach", "A,1.GIF"},
      {"/PICS/\"Q\"/", "\"Quoted\" start, then more", "\"B\".GIF"},
      {"  /LEAD/", "  two blanks first", " C.GIF"},
      {"/PICS/", "", "EMPTY DESC.GIF"},
  };
  QTest::newRow("commas, quotes, leading blanks") << awkward << awkward << QByteArray();
  // A lone LF and a CRLF each become a single blank: "Summer\n1997\r\nend" reads back as "Summer
  // 1997 end".
  QTest::newRow("line break in description becomes one blank")
      << QList<ListEntry>{{"/P/", "Summer\n1997\r\nend", "A.GIF"}}
      << QList<ListEntry>{{"/P/", "Summer 1997 end", "A.GIF"}}
      << QByteArray("/P/\r\nSummer 1997 end\r\nA.GIF\r\n");
  // Saving an empty list still writes one entry of three empty lines, and loading that file yields
  // one entry whose fields are all empty.
  QTest::newRow("empty list is three empty lines")
      << QList<ListEntry>{} << QList<ListEntry>{{"", "", ""}} << QByteArray("\r\n\r\n\r\n");
}

void TestImageList::round_trip() {
  QFETCH(QList<ListEntry>, written);
  QFETCH(QList<ListEntry>, read);
  QFETCH(QByteArray, bytes);
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("round.vdl"));
  ImageList list;
  for (const ListEntry& e : written) list.add_list_entry(e.dir, e.desc, e.file);
  QCOMPARE(write_list_file(list, path), ListSaveOutcome(ListSaveKind::Saved));
  if (!bytes.isEmpty()) QCOMPARE(read_bytes(path), bytes);

  ImageList fresh;
  const ListChange change = read_list_file(fresh, path);
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::Done));
  QCOMPARE(fresh.list_count(), read.size());
  QStringList names;
  // List cells are numbered from 1, while the expected QList is indexed from 0, hence read[k - 1].
  for (int k = 1; k <= read.size(); ++k) {
    QCOMPARE((ListEntry{fresh.list_dir(k), fresh.list_desc(k), fresh.list_file(k)}), read[k - 1]);
    names.append(read[k - 1].file);
  }
  QCOMPARE(change.new_names, names);
  QCOMPARE(fresh.view_names(), names);
}

// Loading two entries into a list of five overwrites only cells 1 and 2. The count stays 5 because
// cells 3 to 5 keep their old entries. The view keeps its five old names and gains the loaded ones
// after them.
void TestImageList::load_keeps_cells_past_those_read() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("two.vdl"));
  QVERIFY(write_bytes(path, list_file_bytes(2)));
  ImageList list = list_of(5);

  const ListChange change = read_list_file(list, path);
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::Done));
  QCOMPARE(change.new_names, (QStringList{"N1.GIF", "N2.GIF"}));
  QCOMPARE(list.list_count(), 5);
  QCOMPARE(list.view_names(), (QStringList{"P1.GIF", "P2.GIF", "P3.GIF", "P4.GIF", "P5.GIF",
                                           "N1.GIF", "N2.GIF"}));
  QCOMPARE(list.entries().at(0), (ListEntry{"/NEW/", "new 1", "N1.GIF"}));
  QCOMPARE(list.entries().at(1), (ListEntry{"/NEW/", "new 2", "N2.GIF"}));
  QCOMPARE(list.entries().at(2), (ListEntry{kDirA, "P desc 3", "P3.GIF"}));
  QCOMPARE(list.entries().size(), 5);
}

// After an erase and a load of two entries, the next add lands in cell 3, right behind what was
// loaded.
void TestImageList::load_after_erase_continues_behind_loaded() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("ab.vdl"));
  ImageList list = list_of(2);
  QCOMPARE(write_list_file(list, path), ListSaveOutcome(ListSaveKind::Saved));
  list.erase_list();
  read_list_file(list, path);
  QCOMPARE(list.list_count(), 2);
  list.add_list_entry(kDirB, QStringLiteral("c"), QStringLiteral("C.GIF"));
  QCOMPARE(list.list_file(3), QStringLiteral("C.GIF"));
  QCOMPARE(list.entry_count(), 3);
}

// A missing file, an empty path or a directory gives FileUnreadable. A readable file with fewer
// than three lines gives FileNoEntry.
void TestImageList::load_that_cannot_run_leaves_list_data() {
  QTest::addColumn<QString>("name");      // of the file to load, in the temporary directory
  QTest::addColumn<QByteArray>("bytes");  // written there unless the name is empty
  QTest::addColumn<ListChangeKind>("kind");
  QTest::newRow("missing file") << QStringLiteral("none.vdl") << QByteArray()
                                << ListChangeKind::FileUnreadable;
  QTest::newRow("empty path") << QString() << QByteArray() << ListChangeKind::FileUnreadable;
  QTest::newRow("a directory") << QStringLiteral(".") << QByteArray()
                               << ListChangeKind::FileUnreadable;
  QTest::newRow("empty file") << QStringLiteral("empty.vdl") << QByteArray("")
                              << ListChangeKind::FileNoEntry;
  QTest::newRow("two lines") << QStringLiteral("short.vdl") << QByteArray("/D/\r\ndesc\r\n")
                             << ListChangeKind::FileNoEntry;
}

void TestImageList::load_that_cannot_run_leaves_list() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(ListChangeKind, kind);
  QTemporaryDir tmp;
  QString path;
  // The "empty path" row has no name, so path stays empty. The "." row resolves to the temporary
  // directory itself.
  if (!name.isEmpty()) path = QDir(tmp.path()).filePath(name);
  // QByteArray("") is empty but not null, so the "empty file" row creates a zero-byte file.
  // QByteArray() is null, so the "missing file" row writes nothing.
  if (name.endsWith(QStringLiteral(".vdl")) && !bytes.isNull()) QVERIFY(write_bytes(path, bytes));
  ImageList list = list_of(2);

  const ListChange change = read_list_file(list, path);
  QCOMPARE(change.outcome, ListOutcome(kind));
  QVERIFY(change.new_names.isEmpty());
  QCOMPARE(list.list_count(), 2);
  // list_of is deterministic, so a fresh list_of(2) shows what the list held before the failed
  // load.
  QCOMPARE(list.entries(), list_of(2).entries());
  QCOMPARE(list.view_names(), list_of(2).view_names());
}

// The file holds two whole entries followed by two lines of a third. The load reports
// FileCutShort, takes the first two entries and leaves cell 3 empty.
void TestImageList::entry_cut_short_is_not_taken() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("cut.vdl"));
  QVERIFY(write_bytes(path, list_file_bytes(2, 2)));
  ImageList list;
  const ListChange change = read_list_file(list, path);
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::FileCutShort));
  QCOMPARE(change.new_names, (QStringList{"N1.GIF", "N2.GIF"}));
  QCOMPARE(list.list_count(), 2);
  QCOMPARE(list.list_dir(3), QString());
}

// Of 1001 entries only 1000 are read, overwriting cells 1 to 1000, and the load reports LoadCut.
// The view holds the 3 old names plus the 1000 new ones, 1003 in all. The list is then full, so a
// further add reports Full.
void TestImageList::load_stops_at_cell_1000() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("big.vdl"));
  QVERIFY(write_bytes(path, list_file_bytes(1001)));
  ImageList list = list_of(3);
  const ListChange change = read_list_file(list, path);
  QCOMPARE(change.outcome, ListOutcome(ListChangeKind::LoadCut));
  QCOMPARE(change.new_names.size(), 1000);
  QCOMPARE(list.list_count(), 1000);
  QCOMPARE(list.list_file(1000), QStringLiteral("N1000.GIF"));
  QCOMPARE(list.view_names().size(), 1003);
  QCOMPARE(list.add_list_entry(kDirA, "x", "X.GIF").outcome, ListOutcome(ListChangeKind::Full));
}

// Under the guard, saving over an existing file reports Failed with the system's error text and
// leaves the old bytes in place. Saving to a name that does not exist yet reports NotCreated and
// creates no file.
void TestImageList::failed_save_keeps_old_file() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("old.vdl"));
  const QByteArray old("/OLD/\r\nkept\r\nOLD.GIF\r\n");
  QVERIFY(write_bytes(path, old));
  const ImageList list = list_of(2);
  ListSaveOutcome saved;
  ListSaveOutcome first;
  {
    // The guard lives only inside this block, so its lifetime ends before the file is checked and
    // before the temporary directory is removed.
    ReadOnlyDirectory guard(tmp.path());
    saved = write_list_file(list, path);
    first = write_list_file(list, tmp.filePath(QStringLiteral("new.vdl")));
  }
  QCOMPARE(saved.kind, ListSaveKind::Failed);
  QVERIFY(!saved.system_error.isEmpty());
  QCOMPARE(read_bytes(path), old);
  // No older file to speak of.
  QCOMPARE(first.kind, ListSaveKind::NotCreated);
  QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("new.vdl"))));
}

QTEST_GUILESS_MAIN(TestImageList)
#include "test_image_list.moc"
