// The catalogue tables and the description file DIR.GIL.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/save_and_delete.h"
#include "support/outcome_string.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Builds a catalogue over `dir` with the names appended in order and entry 1 as the current index;
// no current name is set, so it is not yet viewing.
Catalogue catalogue_of(const QString& dir, const QStringList& names) {
  Catalogue c;
  c.set_dir_text(dir);
  for (const QString& name : names) c.append_entry(name);
  c.set_cur_index(1);
  return c;
}

// Collects the descriptions of entries 1 to count in order, so a whole table can be compared in
// one QCOMPARE.
QStringList descriptions_of(const Catalogue& c) {
  QStringList out;
  for (int k = 1; k <= c.count(); ++k) out.append(c.file_desc(k));
  return out;
}

}  // namespace

class TestDescriptionFile : public QObject {
  Q_OBJECT

 private slots:
  void catalogue_tables_stop_at_cell_1000();
  void directory_text_is_upper_case_with_slash();
  void round_trip_keeps_every_description();
  void reader_data();
  void reader();
  void reader_line_ends_data();
  void reader_line_ends();
  void writer_lines_are_exact();
  void loads_without_save_pile_up_load_blocks();
  void lower_case_file_is_replaced_in_place();
  void failed_save_keeps_old_file();
  void failed_save_says_whether_there_was_a_file();
  void unreadable_file_is_never_replaced();
  void save_carries_over_blocks_of_images_past_the_table_data();
  void save_carries_over_blocks_of_images_past_the_table();
};

// The table holds exactly 1000 entries: the 1001st append returns false and leaves the count
// unchanged.
void TestDescriptionFile::catalogue_tables_stop_at_cell_1000() {
  Catalogue c;
  for (int k = 1; k <= 1000; ++k) QVERIFY(c.append_entry(QStringLiteral("P%1.GIF").arg(k)));
  QVERIFY(!c.append_entry(QStringLiteral("LAST.GIF")));
  QCOMPARE(c.count(), 1000);
  // Indexes outside 1 to 1000, including 0, are ignored by the setters and read back as empty
  // strings.
  c.set_file_name(1001, QStringLiteral("X.GIF"));
  c.set_file_desc(0, QStringLiteral("x"));
  QCOMPARE(c.file_name(1001), QString());
  QCOMPARE(c.file_desc(0), QString());

  c.set_cur_index(2);
  // Deleting the current entry puts kDeletedMarker in place of its name instead of removing the
  // cell.
  c.mark_current_deleted();
  QCOMPARE(c.file_name(2), Catalogue::kDeletedMarker);
  QCOMPARE(c.count(), 1000);  // a marker is no empty name
}

void TestDescriptionFile::directory_text_is_upper_case_with_slash() {
  Catalogue c;
  QVERIFY(!c.is_viewing());
  // The directory text is upper-cased and given a trailing slash; the root "/" is kept as it is
  // rather than doubled.
  c.set_dir_text(QStringLiteral("/home/ann/Pics"));
  QCOMPARE(c.dir_text(), QStringLiteral("/HOME/ANN/PICS/"));
  QCOMPARE(c.description_file_path(), QStringLiteral("/HOME/ANN/PICS/DIR.GIL"));
  c.set_dir_text(QStringLiteral("/"));
  QCOMPARE(c.dir_text(), QStringLiteral("/"));
  // Setting a directory is not enough to view; only a current name makes is_viewing true.
  QVERIFY(!c.is_viewing());
  c.set_current_name(QStringLiteral("A.GIF"));
  QVERIFY(c.is_viewing());
}

void TestDescriptionFile::round_trip_keeps_every_description() {
  QTemporaryDir tmp;
  // The names include a comma, and the descriptions cover a blank line, a leading quote, a line
  // starting with @, an empty text and leading blanks.
  const QStringList names = {"A.GIF", "B,C.JPG", "D.BMP", "E.GIF", "F.GIF"};
  const QStringList descs = {QStringLiteral("Sunset, at the beach"),
                             QStringLiteral("Summer\n1997\n\nafter the gap"),
                             QStringLiteral("\"Quoted\" first line\n@home, second line"),
                             QString(), QStringLiteral("  leading blanks")};
  Catalogue c = catalogue_of(tmp.path(), names);
  for (int k = 1; k <= descs.size(); ++k) c.set_file_desc(k, descs[k - 1]);
  // The text passed to write_descriptions is stored for the current entry, here E.GIF, whose
  // description starts out empty.
  c.set_cur_index(4);
  QVERIFY(write_descriptions(c, QStringLiteral("typed, not yet stored")));

  // A load block appended as a load would append it must not change what the next read finds.
  QVERIFY(append_load_block(c.dir_text()));
  Catalogue fresh = catalogue_of(tmp.path(), names);
  read_descriptions(fresh);
  // A line starting with @ comes back with a leading blank, because the writer escapes it that way
  // (see the exact bytes in writer_lines_are_exact); the quotes and leading blanks come back as
  // they were.
  QCOMPARE(descriptions_of(fresh),
           (QStringList{descs[0], descs[1],
                        QStringLiteral("\"Quoted\" first line\n @home, second line"),
                        QStringLiteral("typed, not yet stored"), descs[4]}));
}

// Each row is a DIR.GIL given as lines, read into a catalogue of A.GIF and B.GIF.
void TestDescriptionFile::reader_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("description");  // of A.GIF
  QTest::newRow("lines joined with breaks")
      << QStringList{"@A.GIF", "Summer", "1997", "@END,0"} << "Summer\n1997";
  QTest::newRow("quote does not hide later name lines")
      << QStringList{"@B.GIF", "\"open quote", "@A.GIF", "found", "@END,0"} << "found";
  QTest::newRow("blocks apart are joined in file order")
      << QStringList{"@A.GIF", "one", "@B.GIF", "b", "@A.GIF", "two", "@END,0"} << "one\ntwo";
  QTest::newRow("blocks side by side are joined")
      << QStringList{"@A.GIF", "one", "@A.GIF", "two"} << "one\ntwo";
  // A description made only of empty or blank lines, in one block or several, reads as the default
  // text; a tab counts as text.
  QTest::newRow("empty description") << QStringList{"@A.GIF", "", "@END,0"}
                                     << "Enter Description Here";
  QTest::newRow("single blank") << QStringList{"@A.GIF", " ", "@END,0"}
                                << "Enter Description Here";
  QTest::newRow("two empty blocks") << QStringList{"@A.GIF", "", "@A.GIF", "", "@END,0"}
                                    << "Enter Description Here";
  QTest::newRow("blank blocks apart")
      << QStringList{"@A.GIF", " ", "@B.GIF", "b", "@A.GIF", "", "@A.GIF", " ", "@END,0"}
      << "Enter Description Here";
  QTest::newRow("empty lines only") << QStringList{"@A.GIF", "", " ", "", "@END,0"}
                                    << "Enter Description Here";
  // Once any block has text, the empty blocks still count: "" followed by " x" joins to "\n x".
  QTest::newRow("text after empty blocks kept")
      << QStringList{"@A.GIF", "", "@A.GIF", " x", "@END,0"} << "\n x";
  QTest::newRow("a tab is text") << QStringList{"@A.GIF", "\t", "@END,0"} << "\t";
  // A name line needs the leading @, and the name must match with its case: "A.GIF" alone and
  // "@a.gif" both leave the default.
  QTest::newRow("no block") << QStringList{"A.GIF", "@0", "This will be deleted.", "@END,0"}
                            << "Enter Description Here";
  QTest::newRow("name must match exactly") << QStringList{"@a.gif", "lower", "@END,0"}
                                           << "Enter Description Here";
  QTest::newRow("commas are plain text") << QStringList{"@A.GIF", "x, \"y\", z", "@END,0"}
                                         << "x, \"y\", z";
}

// The lines are written with replace_file_lines, then read back through the real reader.
void TestDescriptionFile::reader() {
  QFETCH(QStringList, lines);
  QFETCH(QString, description);
  QTemporaryDir tmp;
  QVERIFY(replace_file_lines(tmp.filePath(QStringLiteral("DIR.GIL")), lines));
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF", "B.GIF"});
  read_descriptions(c);
  QCOMPARE(c.file_desc(1), description);
}

void TestDescriptionFile::reader_line_ends_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("description");  // of A.GIF
  // A final empty line before the next name stays in the description as a trailing break: "x", ""
  // gives "x\n".
  QTest::newRow("lf, empty line before the next name") << QByteArray("@A.GIF\nx\n\n@B.GIF\n") << "x\n";
  QTest::newRow("crlf, empty line before the next name")
      << QByteArray("@A.GIF\r\nx\r\n\r\n@B.GIF\r\n") << "x\n";
  QTest::newRow("last block, no final line end") << QByteArray("@B.GIF\r\nb\r\n@A.GIF\r\nx\r\ny") << "x\ny";
  QTest::newRow("last block, empty last line") << QByteArray("@A.GIF\r\nx\r\n\r\n") << "x\n";
  // A name line with no body contributes an empty line, so the block that follows joins as
  // "\ntwo".
  QTest::newRow("no body, next name at once") << QByteArray("@A.GIF\r\n@A.GIF\r\ntwo\r\n") << "\ntwo";
  // A name line that ends the file has no body and leaves the default.
  QTest::newRow("name line last") << QByteArray("@B.GIF\r\nb\r\n@A.GIF") << "Enter Description Here";
  QTest::newRow("text before the first block")
      << QByteArray("stray\r\n@ not first\r\n@A.GIF\r\nx\r\n") << "x";
  // CR LF, LF, and a CR on its own each end a line.
  QTest::newRow("a lone carriage return ends a line") << QByteArray("@A.GIF\r\na\rb\r\n") << "a\nb";
  QTest::newRow("empty file") << QByteArray() << "Enter Description Here";
  QTest::newRow("only the load block")
      << QByteArray("@0\r\nThis will be deleted.\r\n@END,0\r\n") << "Enter Description Here";
  QTest::newRow("at sign inside a line") << QByteArray("@A.GIF\r\nmail me @ home\r\n@END,0\r\n")
                                         << "mail me @ home";
  // Name lines with bytes outside ASCII, before and after A.GIF's block, must not change A.GIF's
  // description.
  QTest::newRow("name not in Latin-1 before")
      << QByteArray("@\xce\xa9.GIF\r\nomega\r\n@A.GIF\r\nx\r\n@\xce\xa9.GIF\r\nmore") << "x";
}

void TestDescriptionFile::reader_line_ends() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, description);
  QTemporaryDir tmp;
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("DIR.GIL")), bytes));
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF", "B.GIF"});
  read_descriptions(c);
  QCOMPARE(c.file_desc(1), description);

  // The text parsed once and looked up by view finds what the table of
  // every block finds.
  const QString text = decode_text(bytes);
  // The whole-table parse and the lookup by name must agree for every name, including C.GIF, which
  // has no block; QHash::value gives an empty string for it.
  const QHash<QString, QString> every = description_file::parse_text(text);
  const description_file::ParsedText parsed(text);
  for (const QString& name : QStringList{"A.GIF", "B.GIF", QStringLiteral(u"\u03a9.GIF"), "C.GIF"})
    QCOMPARE(parsed.description(name), every.value(name));
}

// The writer skips deleted entries, ends each line with CR LF, puts a blank before a line starting
// with @, and closes with @END,0.
void TestDescriptionFile::writer_lines_are_exact() {
  QTemporaryDir tmp;
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF", "B.JPG", "C.BMP"});
  c.set_file_desc(1, QStringLiteral("first"));
  c.set_file_desc(3, QStringLiteral("third\n@not a name"));
  c.set_cur_index(2);
  c.mark_current_deleted();
  QVERIFY(write_descriptions(c, QString()));
  QCOMPARE(read_bytes(tmp.filePath(QStringLiteral("DIR.GIL"))),
           QByteArray("@A.GIF\r\nfirst\r\n@C.BMP\r\nthird\r\n @not a name\r\n@END,0\r\n"));

  c.set_cur_index(1);
  c.mark_current_deleted();
  c.set_cur_index(3);
  c.mark_current_deleted();
  QVERIFY(write_descriptions(c, QString()));
  // With every entry deleted, only the closing line is written.
  QCOMPARE(read_bytes(tmp.filePath(QStringLiteral("DIR.GIL"))), QByteArray("@END,0\r\n"));
}

void TestDescriptionFile::loads_without_save_pile_up_load_blocks() {
  QTemporaryDir tmp;
  Catalogue c;
  c.set_dir_text(tmp.path());
  for (int i = 0; i < 3; ++i) QVERIFY(append_load_block(c.dir_text()));
  const QStringList lines = read_lines(tmp.filePath(QStringLiteral("DIR.GIL"))).value();
  QCOMPARE(lines.size(), 9);
  QCOMPARE(lines.mid(6), (QStringList{"@0", "This will be deleted.", "@END,0"}));
}

void TestDescriptionFile::lower_case_file_is_replaced_in_place() {
  QTemporaryDir tmp;
  // The description file exists only under a lower-case name.
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("dir.gil")), "@A.GIF\r\nfrom lower\r\n@END,0\r\n"));
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("a.gif")), "x"));
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF"});
  QVERIFY(append_load_block(c.dir_text()));
  read_descriptions(c);
  QCOMPARE(c.file_desc(1), QStringLiteral("from lower"));
  QVERIFY(write_descriptions(c, QStringLiteral("edited")));
  // The save writes back into dir.gil rather than adding a DIR.GIL beside it, and the load block
  // appended before the read is gone from the result.
  QCOMPARE(entries(tmp.path()), (QStringList{"a.gif", "dir.gil"}));
  QCOMPARE(read_bytes(tmp.filePath(QStringLiteral("dir.gil"))),
           QByteArray("@A.GIF\r\nedited\r\n@END,0\r\n"));
}

void TestDescriptionFile::failed_save_keeps_old_file() {
  QTemporaryDir tmp;
  const QByteArray old("@A.GIF\r\nkept\r\n@END,0\r\n");
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("DIR.GIL")), old));
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF"});
  WriteResult result;
  {
    // The write is made inside the guard's scope, and the old file must come through byte for
    // byte.
    ReadOnlyDirectory guard(tmp.path());
    result = write_descriptions(c, QStringLiteral("lost?"));
  }
  QVERIFY(!result.ok());
  QCOMPARE(read_bytes(tmp.filePath(QStringLiteral("DIR.GIL"))), old);
}

// Only a DIR.GIL that was there can be said to be unchanged.
void TestDescriptionFile::failed_save_says_whether_there_was_a_file() {
  for (const bool was_there : {true, false}) {
    QTemporaryDir tmp;
    if (was_there) QVERIFY(write_bytes(tmp.filePath(QStringLiteral("dir.gil")), "@END,0\r\n"));
    Catalogue c = catalogue_of(tmp.path(), {"A.GIF"});
    c.set_current_name(c.file_name(1));
    SaveOutcome saved;
    {
      ReadOnlyDirectory guard(tmp.path());
      saved = save_directory(c, QStringLiteral("lost?"));
    }
    // The outcome is Failed if a file was there and NotCreated if none was; both carry the
    // system's error text.
    QCOMPARE(saved.kind, was_there ? SaveKind::Failed : SaveKind::NotCreated);
    QVERIFY(!saved.system_error.isEmpty());
  }
}

void TestDescriptionFile::unreadable_file_is_never_replaced() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("DIR.GIL"));
  const QByteArray old("@A.GIF\r\nyears of writing\r\n@END,0\r\n");
  QVERIFY(write_bytes(path, old));
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("a.gif")), "x"));
  Catalogue c;
  c.set_dir_text(tmp.path());
  SaveOutcome saved;
  {
    // While the guard is in scope, the load reports the descriptions unread and falls back to the
    // default, and the save is refused rather than allowed to overwrite the file.
    UnreadableFile guard(path);
    const DirectoryLoad load = fill_catalogue(c);
    QVERIFY(!load.descriptions_read);
    QCOMPARE(c.file_desc(1), Catalogue::kDefaultDescription);
    c.set_current_name(c.file_name(1));
    saved = save_directory(c, QStringLiteral("typed over"));
  }
  QCOMPARE(saved, (SaveOutcome{SaveKind::Failed, {}, 0,
                               QStringLiteral("DIR.GIL could not be read when this directory was opened")}));
  QCOMPARE(read_bytes(path), old);

  // Readable again: the next load takes its descriptions and saves go on.
  QVERIFY(fill_catalogue(c).descriptions_read);
  QCOMPARE(c.file_desc(1), QStringLiteral("years of writing"));
  QCOMPARE(save_directory(c, QStringLiteral("more")), SaveOutcome{SaveKind::Saved});
}

// Columns: files put on disk, names given to the catalogue as past its table, the DIR.GIL lines,
// and the lines expected after a save with "a2" typed for A.GIF.
void TestDescriptionFile::save_carries_over_blocks_of_images_past_the_table_data() {
  QTest::addColumn<QStringList>("on_disk");
  QTest::addColumn<QStringList>("overflow");
  QTest::addColumn<QStringList>("file");
  QTest::addColumn<QStringList>("saved");
  const QStringList load_block = {"@0", "This will be deleted.", "@END,0"};
  // A name past the table keeps its block whatever its case.
  QTest::newRow("pictures past the table")
      << QStringList{} << QStringList{"Z1.GIF", "Z2.GIF", "Mixed.GiF"}
      << QStringList{"@A.GIF", "a", "@Z1.GIF", "z one", "two", "@Mixed.GiF", "kept too",
                     "@GONE.GIF", "dropped", "@END,0"} + load_block
      << QStringList{"@A.GIF", "a2", "@Z1.GIF", "z one", "two", "@Mixed.GiF", "kept too",
                     "@END,0"};
  // Files the load never takes as pictures keep no block, though they are
  // in the directory: a file named like the load block would otherwise make
  // DIR.GIL grow by a block at every load and save.
  QTest::newRow("files that are no pictures")
      << QStringList{"0", "NOTES.TXT", "B.JPG"} << QStringList{"B.JPG"}
      << QStringList{"@A.GIF", "a", "@NOTES.TXT", "notes", "@B.JPG", "b", "@END,0"} + load_block
      << QStringList{"@A.GIF", "a2", "@B.JPG", "b", "@END,0"};
}

void TestDescriptionFile::save_carries_over_blocks_of_images_past_the_table() {
  QFETCH(QStringList, on_disk);
  QFETCH(QStringList, overflow);
  QFETCH(QStringList, file);
  QFETCH(QStringList, saved);
  QTemporaryDir tmp;
  // Each file on disk gets the single byte "x" as content.
  for (const QString& name : on_disk) QVERIFY(write_bytes(tmp.filePath(name), "x"));
  QVERIFY(replace_file_lines(tmp.filePath(QStringLiteral("DIR.GIL")), file));
  Catalogue c = catalogue_of(tmp.path(), {"A.GIF"});
  // The names past the table are set before the read, so the read and the save both know them.
  c.set_overflow_names(overflow);
  read_descriptions(c);
  QVERIFY(write_descriptions(c, QStringLiteral("a2")));
  QCOMPARE(read_lines(tmp.filePath(QStringLiteral("DIR.GIL"))).value(), saved);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed for this file.
QTEST_GUILESS_MAIN(TestDescriptionFile)
#include "test_description_file.moc"
