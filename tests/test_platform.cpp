// The platform layers: case-insensitive paths, directory listing, text files
// and the leading-number helper.

#include "core/platform/directory_listing.h"
#include "core/platform/directory_names.h"
#include "core/platform/file_operations.h"
#include "core/platform/leading_number.h"
#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

class TestPlatform : public QObject {
  Q_OBJECT

 private slots:
  void resolves_names_regardless_of_case_data();
  void resolves_names_regardless_of_case();
  void creating_reuses_an_entry_of_another_case();
  void listing_passes_over_hidden_files_and_directories();
  void reads_line_ends_and_code_pages_data();
  void reads_line_ends_and_code_pages();
  void writes_utf8_with_crlf();
  void appended_line_starts_a_line_of_its_own_data();
  void appended_line_starts_a_line_of_its_own();
  void replace_in_read_only_directory_keeps_old_file();
  void write_to_a_file_held_open_reports_it();
  void copy_and_delete_report_failure();
  void leading_number_data();
  void leading_number();
};

// Each row gives a path as asked and the path resolve_path must return inside the tree built by
// the test. Parts found on disk take their on-disk spelling. Parts with no match keep the spelling
// asked, so "PICS/NEW.GIF" gives "Pics/NEW.GIF".
void TestPlatform::resolves_names_regardless_of_case_data() {
  QTest::addColumn<QString>("asked");
  QTest::addColumn<QString>("expected");
  QTest::newRow("exact") << "Pics/photo.jpg" << "Pics/photo.jpg";
  QTest::newRow("upper-case file") << "Pics/PHOTO.JPG" << "Pics/photo.jpg";
  QTest::newRow("upper-case directory") << "PICS/Photo.JPG" << "Pics/photo.jpg";
  // The trailing slash of a directory survives resolution, and only the name before it is
  // corrected.
  QTest::newRow("directory with slash") << "PICS/" << "Pics/";
  QTest::newRow("missing file keeps its name") << "PICS/NEW.GIF" << "Pics/NEW.GIF";
  // Once a directory is missing, nothing below it can match, so the rest of the path is returned
  // exactly as asked.
  QTest::newRow("below a missing directory") << "NONE/A.GIF" << "NONE/A.GIF";
  // Twins holds both a.gif and A.gif. The expected A.gif is the one whose name sorts first by code
  // point, because 'A' comes before 'a'.
  QTest::newRow("several matches: first in code order") << "Twins/A.GIF" << "Twins/A.gif";
  // The program's upper case of "ß" is "SS", which plain folding misses.
  QTest::newRow("upper case of sharp s") << "Pics/STRASSE.JPG" << "Pics/Straße.jpg";
  // Street holds strasse.jpg and Straße.jpg. "STRASSE" reaches the first by folding and the second
  // by upper case. Straße wins because 'S' sorts before 's'.
  QTest::newRow("matched by upper case or folding: first in code order")
      << "Street/STRASSE.JPG" << "Street/Straße.jpg";
  // "STRASSE" has seven characters against six in "Straße", so the match cannot rest on equal
  // lengths; here both the directory and the file need it.
  QTest::newRow("upper case longer than the name, directory too")
      << "STRASSE/GRÜSSE.JPG" << "Straße/grüße.jpg";
}

// The same tree is built for every row, so each row runs against identical names, including the
// case-twin and sharp-s entries.
void TestPlatform::resolves_names_regardless_of_case() {
  QFETCH(QString, asked);
  QFETCH(QString, expected);
  QTemporaryDir tmp;
  QDir root(tmp.path());
  root.mkpath(QStringLiteral("Pics"));
  root.mkpath(QStringLiteral("Twins"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Pics/photo.jpg")), "x"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Twins/a.gif")), "x"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Twins/A.gif")), "x"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Pics/Straße.jpg")), "x"));
  root.mkpath(QStringLiteral("Street"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Street/strasse.jpg")), "x"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Street/Straße.jpg")), "x"));
  root.mkpath(QStringLiteral("Straße"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("Straße/grüße.jpg")), "x"));
  QCOMPARE(resolve_path(root.filePath(asked)), root.filePath(expected));

  // Names of many files of one directory follow the same rule.
  const QFileInfo want(root.filePath(expected));
  // The per-directory lookup needs an existing directory and a file name. Rows ending in a slash
  // are skipped, and so are rows below a missing directory. For "PICS/NEW.GIF",
  // real_file_name("NEW.GIF") must return "NEW.GIF" unchanged.
  if (!expected.endsWith(u'/') && want.dir().exists())
    QCOMPARE(DirectoryNames(want.path()).real_file_name(QFileInfo(asked).fileName()),
             want.fileName());
}

// The file is written as dir.gil, then appended to as DIR.GIL and replaced as Dir.Gil. The
// directory must still hold the single lower-case entry. Its content must be only "new\r\n", so
// replacing drops both the old lines and the appended one.
void TestPlatform::creating_reuses_an_entry_of_another_case() {
  QTemporaryDir tmp;
  const QString lower = tmp.filePath(QStringLiteral("dir.gil"));
  QVERIFY(write_bytes(lower, "@A.GIF\r\nold\r\n"));
  QVERIFY(append_line(tmp.filePath(QStringLiteral("DIR.GIL")), QStringLiteral("@END,0")));
  QVERIFY(replace_file_lines(tmp.filePath(QStringLiteral("Dir.Gil")), {QStringLiteral("new")}));
  QCOMPARE(entries(tmp.path()), QStringList{QStringLiteral("dir.gil")});
  QCOMPARE(read_bytes(lower), QByteArray("new\r\n"));
}

// The directory sub.gif and the dot-file .hidden.gif are left out. A link and files of any
// extension are listed. The names are sorted before comparing because the listing order is not
// checked.
void TestPlatform::listing_passes_over_hidden_files_and_directories() {
  QTemporaryDir tmp;
  QDir root(tmp.path());
  root.mkdir(QStringLiteral("sub.gif"));
  for (const char* name : {"b.gif", "A.JPG", ".hidden.gif", "notes.txt"})
    QVERIFY(write_bytes(root.filePath(QString::fromLatin1(name)), "x"));
  // link.bmp points at b.gif, and the expected list shows that the listing counts it as a plain
  // file.
  QFile::link(root.filePath(QStringLiteral("b.gif")), root.filePath(QStringLiteral("link.bmp")));
  bool ok = false;
  QStringList names = list_plain_files(tmp.path(), &ok);
  QVERIFY(ok);
  names.sort();
  QCOMPARE(names, (QStringList{"A.JPG", "b.gif", "link.bmp", "notes.txt"}));

  // A directory that does not exist reports failure through ok, rather than giving an empty list
  // with ok set.
  list_plain_files(tmp.filePath(QStringLiteral("gone")), &ok);
  QVERIFY(!ok);
}

// Each row pairs the bytes on disk with the lines read_lines must return. Line ends are removed,
// and empty lines in the middle are kept.
void TestPlatform::reads_line_ends_and_code_pages_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
  QTest::newRow("lf, no final end") << QByteArray("one\ntwo") << QStringList{"one", "two"};
  QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
  QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\r\n") << QStringList{QStringLiteral("café")};
  // These bytes are not valid UTF-8, so the expected text shows them read as windows-1252, as the
  // row name says.
  QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80\x35\r\n")
                                << QStringList{QStringLiteral("café €5")};
  // An empty file reads as no lines at all, not as one empty line.
  QTest::newRow("empty file") << QByteArray() << QStringList{};
  // Line ends of older systems; the writer makes a line break of a lone CR
  // too, so a text that held one never comes back joined to a name line.
  QTest::newRow("cr only") << QByteArray("@A.GIF\rsea\r@END,0\r")
                           << QStringList{"@A.GIF", "sea", "@END,0"};
  // A lone CR splits a line even when the file otherwise uses CR LF.
  QTest::newRow("lone cr inside a line") << QByteArray("sea\r@B.GIF\r\n")
                                         << QStringList{"sea", "@B.GIF"};
}

// A missing file gives no value, which is different from the empty list an empty file gives.
void TestPlatform::reads_line_ends_and_code_pages() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, lines);
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("f.txt"));
  QVERIFY(write_bytes(path, bytes));
  QCOMPARE(read_lines(path).value(), lines);
  QVERIFY(!read_lines(tmp.filePath(QStringLiteral("missing.txt"))).has_value());
}

// piece adds text with no line end, and line ends its text with CR LF. A newline inside a line is
// also written as CR LF. "é" is stored as the UTF-8 bytes c3 a9, and append_line adds "end\r\n"
// after.
void TestPlatform::writes_utf8_with_crlf() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("f.txt"));
  TextBuilder text;
  text.piece(QStringLiteral("<A>"));
  text.line(QStringLiteral("é"));
  text.line(QStringLiteral("two\nlines"));
  QVERIFY(replace_file(path, text.bytes()));
  QVERIFY(append_line(path, QStringLiteral("end")));
  QCOMPARE(read_bytes(path), QByteArray("<A>\xc3\xa9\r\ntwo\r\nlines\r\nend\r\n"));
}

// old is the file before the append, and after is the whole file once "@0" is appended. An empty
// old means the file is never created.
void TestPlatform::appended_line_starts_a_line_of_its_own_data() {
  QTest::addColumn<QByteArray>("old");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("missing file") << QByteArray() << QByteArray("@0\r\n");
  QTest::newRow("ends in CR LF") << QByteArray("@A.GIF\r\nsea\r\n")
                                 << QByteArray("@A.GIF\r\nsea\r\n@0\r\n");
  // A file ending in a bare LF already ends its last line, so nothing is inserted before the new
  // CR LF line.
  QTest::newRow("ends in LF") << QByteArray("/pics/\n") << QByteArray("/pics/\n@0\r\n");
  // Written by hand: the last description must not run on into the name line.
  QTest::newRow("last line without line end")
      << QByteArray("@A.GIF\r\nsea") << QByteArray("@A.GIF\r\nsea\r\n@0\r\n");
}

void TestPlatform::appended_line_starts_a_line_of_its_own() {
  QFETCH(QByteArray, old);
  QFETCH(QByteArray, after);
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("DIR.GIL"));
  // Writing nothing for an empty old makes the "missing file" row check that append_line creates
  // the file.
  if (!old.isEmpty()) QVERIFY(write_bytes(path, old));
  QVERIFY(append_line(path, QStringLiteral("@0")));
  QCOMPARE(read_bytes(path), after);
}

// The replace runs only while the guard lives. The result is kept outside the block so the checks
// run after the guard is gone. The single entry left afterwards shows that no second file stays
// beside DIR.GIL.
void TestPlatform::replace_in_read_only_directory_keeps_old_file() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("DIR.GIL"));
  QVERIFY(write_bytes(path, "old\r\n"));
  WriteResult result;
  {
    ReadOnlyDirectory guard(tmp.path());
    result = replace_file_lines(path, {QStringLiteral("new")});
  }
  QCOMPARE(result.status, WriteStatus::Failed);
  QVERIFY(!result.error.isEmpty());
  QCOMPARE(read_bytes(path), QByteArray("old\r\n"));
  QCOMPARE(entries(tmp.path()), QStringList{QStringLiteral("DIR.GIL")});
}

// While held keeps the file open, the replace reports AlreadyOpen instead of plain failure. Once
// the guard is gone, the same call succeeds.
void TestPlatform::write_to_a_file_held_open_reports_it() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("setscrn.dat"));
  {
    OpenFileGuard held(path);
    QCOMPARE(replace_file_lines(path, {QStringLiteral("800x600")}).status,
             WriteStatus::AlreadyOpen);
  }
  QVERIFY(replace_file_lines(path, {QStringLiteral("800x600")}));
}

// The copy resolves case on both sides, so "A.GIF" to "OUT/A.GIF" overwrites out/a.gif. Copying a
// file onto itself succeeds and keeps its content, and a missing source fails.
void TestPlatform::copy_and_delete_report_failure() {
  QTemporaryDir tmp;
  QDir root(tmp.path());
  root.mkdir(QStringLiteral("out"));
  const QString source = root.filePath(QStringLiteral("a.gif"));
  QVERIFY(write_bytes(source, "picture"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("out/a.gif")), "older"));

  QVERIFY(copy_file_over(root.filePath(QStringLiteral("A.GIF")), root.filePath(QStringLiteral("OUT/A.GIF"))));
  QCOMPARE(read_bytes(root.filePath(QStringLiteral("out/a.gif"))), QByteArray("picture"));
  QVERIFY(copy_file_over(source, source));
  QCOMPARE(read_bytes(source), QByteArray("picture"));
  QVERIFY(!copy_file_over(root.filePath(QStringLiteral("none.gif")), root.filePath(QStringLiteral("out/x.gif"))));

  // make_directory creates the missing parent and the child. Asking for "NEW" after "new" exists
  // still succeeds.
  QVERIFY(make_directory(root.filePath(QStringLiteral("new/deeper"))));
  QVERIFY(make_directory(root.filePath(QStringLiteral("NEW"))));
}

// The number at the start is read after leading blanks, and any tail is ignored. Text that starts
// with no number gives 0, and so do "" and "." alone.
void TestPlatform::leading_number_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  QTest::newRow("integer") << "5" << 5.0;
  QTest::newRow("decimal") << "2.5" << 2.5;
  QTest::newRow("blanks and tail") << "  1.5 seconds" << 1.5;
  QTest::newRow("negative") << "-3" << -3.0;
  QTest::newRow("word") << "five" << 0.0;
  QTest::newRow("empty") << "" << 0.0;
  QTest::newRow("point only") << "." << 0.0;
}

void TestPlatform::leading_number() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QCOMPARE(vandrel::leading_number(text), value);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
