// A directory of damaged pictures and awkward names: loading, showing,
// search, save, both pages and the text listing run over it without a
// crash or a hang, and DIR.GIL stays one name a name line.

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/save_and_delete.h"
#include "core/display/current_picture.h"
#include "core/export/html_page.h"
#include "core/export/text_listing.h"
#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "support/outcome_string.h"
#include "support/picture_fixtures.h"
#include "support/test_files.h"

#include <QRegularExpression>
#include <QtEndian>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::fixtures;
using namespace vandrel::testing;

namespace {

// Sound pictures under names that quote, escape, or change with case.
const QStringList kAwkwardNames = {
    "with blank.gif",  "double\"quote.gif", "single'quote.jpg", "semi;colon.bmp",
    "amp&ersand.jpg",  "less<than.gif",     "greater>than.gif", "caf\u00e9.jpg",
    "Stra\u00dfe.gif", "\u00c5ngstr\u00f6m.bmp", "\u65e5\u672c.jpg", "Case.jpg",
    "case.JPG",        "CASE.jpg",          "@at.gif",          "comma, name.jpg",
    "percent%41.gif",  "hash#.jpg",         "question?.gif",    "back\\slash.gif",
    "colon:.jpg",      " leading blank.gif", "tab\tname.bmp",   "-dash.gif",
};

// Damaged or lying pictures: none may crash or stall the program, and each
// ends one known way.
enum class Damage {
  Refused,     // refused from its header: nothing to open
  HeaderOnly,  // its header is read, yet nothing of it can be drawn
  DrawnInPart  // drawn as far as it goes, at the size its header gives
};

struct Hostile {
  const char* name;
  QByteArray bytes;
  Damage damage;
  QSize header;  // for what opens: the size read from the header
};

QList<Hostile> hostile_pictures() {
  return {
      {"truncated.jpg", truncated_jpeg(QSize(200, 150), 0.5), Damage::DrawnInPart, {200, 150}},
      {"cut in header.jpg", truncated_jpeg(QSize(200, 150), 0.05), Damage::Refused, {}},
      {"empty.gif", QByteArray(), Damage::Refused, {}},
      {"claims 20000.bmp", bmp_claiming(QSize(20000, 20000)), Damage::Refused, {}},
      {"claims 16000.bmp", bmp_claiming(QSize(16000, 16000)), Damage::Refused, {}},
      // The frame's size is taken, not the screen's: one pixel with no data.
      {"huge screen.gif", gif_claiming(QSize(65535, 65535), QSize(1, 1)), Damage::HeaderOnly,
       {1, 1}},
      {"corrupt marker.jpg", jpeg_with_corrupt_marker(QSize(200, 150)), Damage::Refused, {}},
  };
}

QByteArray sound_picture(const QString& name) {
  const QImage image = photo_like(QSize(24, 16), quint32(name.size()));
  const QString type = image_type(name);
  if (type == u"GIF") return gif_bytes(image);
  if (type == u"BMP") return bmp_bytes(image);
  return jpeg_bytes(image);
}

// A sound BMP stored top down (a negative height, rows first to last), as
// many programs write them.
QByteArray top_down_bmp() {
  // The header fields are read at their BMP offsets: the pixel data offset at 10, the width at 18,
  // the height at 22 and the bits per pixel at 28 and 29, so the picture is first written bottom
  // up by bmp_bytes.
  QByteArray bytes = bmp_bytes(photo_like(QSize(24, 16), 7));
  const auto field = [&](int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
  const qint32 offset = field(10);
  const qint32 height = field(22);
  // Each stored row is padded to a multiple of four bytes; for a 24-bit picture 24 pixels wide
  // that is (24 * 24 + 31) / 32 * 4 = 72 bytes.
  const qint32 row = (field(18) * (bytes[28] | bytes[29] << 8) + 31) / 32 * 4;
  QByteArray rows;
  // Rows are taken from the last stored row back to the first, which turns bottom-up order into
  // top-down order.
  for (qint32 y = height - 1; y >= 0; --y) rows += bytes.mid(offset + y * row, row);
  // The reordered rows have the same total length, so they overwrite the pixel data in place and
  // the file size stays the same.
  bytes.replace(offset, rows.size(), rows);
  // Negating the height tells a reader that the first stored row is the top one; without it the
  // picture would come out upside down.
  qToLittleEndian<qint32>(-height, bytes.data() + 22);
  return bytes;
}

// Takes the path as raw bytes so that names with line breaks or bytes that are no UTF-8 reach the
// file system unchanged. It creates or truncates the file with mode 0644 and counts success only
// when one write call takes every byte, so an empty array succeeds with zero bytes written, as
// empty.gif needs.
bool write_raw(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
  ::close(fd);
  return ok;
}

// Decodes the bytes and discards the text, since only the decoder's error flag is wanted; empty
// input raises no error and counts as valid.
bool is_valid_utf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(bytes));
  return !utf8.hasError();
}

}  // namespace

// QtTest runs the slots in their declared order over one directory built once by initTestCase, so
// a later test sees what an earlier one saved, such as the DIR.GIL written by the save test.
class TestHostileDirectory : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void load_takes_every_name_that_fits_one_line();
  void every_picture_shows_or_is_refused();
  void search_finds_text_as_typed_data();
  void search_finds_text_as_typed();
  void save_keeps_the_description_file_well_formed();
  void pages_and_listing_hold_every_entry();
  void pipes_named_like_our_files_never_block_data();
  void pipes_named_like_our_files_never_block();
  void cleanupTestCase();

 private:
  // Reloads from disk on each call, so every test starts from what the files hold now and not from
  // a catalogue an earlier test changed.
  Catalogue loaded() const;

  // Owns the whole tree: the hostile directory and the VDHTML folder beside it are removed when
  // the test object is destroyed.
  QTemporaryDir tmp_;
  QString dir_;
  QStringList expected_;  // the catalogue's names, upper case
};

void TestHostileDirectory::initTestCase() {
  dir_ = tmp_.filePath(QStringLiteral("hostile"));
  QVERIFY(QDir().mkpath(dir_));
  // Names are joined as bytes to this prefix so that raw byte names never pass through QString.
  const QByteArray native = QFile::encodeName(dir_) + '/';
  QSet<QString> taken;
  // Adds each upper-case name to expected_ only once: Case.jpg, case.JPG and CASE.jpg all give
  // CASE.JPG, so the catalogue is expected to hold a single entry for the three.
  auto expect = [&](const QString& name) {
    if (!taken.contains(name.toUpper())) expected_.append(name.toUpper());
    taken.insert(name.toUpper());
  };
  for (const QString& name : kAwkwardNames) {
    QVERIFY(write_raw(native + QFile::encodeName(name), sound_picture(name)));
    expect(name);
  }
  // Stored top down and sound, so it is expected in the catalogue and must show upright.
  QVERIFY(write_raw(native + "top down.bmp", top_down_bmp()));
  expect(QStringLiteral("top down.bmp"));
  for (const Hostile& h : hostile_pictures()) {
    QVERIFY(write_raw(native + h.name, h.bytes));
    expect(QString::fromUtf8(h.name));
  }

  // Names that cannot stand on one line of DIR.GIL, or cannot be named again.
  QVERIFY(write_raw(native + "line\nbreak.jpg", sound_picture("x.jpg")));
  QVERIFY(write_raw(native + "carriage\rreturn.gif", sound_picture("x.gif")));
  // These two names are not valid UTF-8, so they are written as raw bytes and are never expected
  // in the catalogue.
  QVERIFY(write_raw(native + "not utf-8 \xff\xfe.jpg", sound_picture("x.jpg")));
  QVERIFY(write_raw(native + "latin-1 caf\xe9.jpg", sound_picture("x.jpg")));
  // What is no plain file: passed over, and a pipe must never be opened.
  QVERIFY(write_raw(native + ".hidden.jpg", sound_picture("x.jpg")));
  QVERIFY(QDir().mkpath(dir_ + QStringLiteral("/folder.jpg")));
  QCOMPARE(::mkfifo((native + "pipe.gif").constData(), 0644), 0);
  QCOMPARE(::symlink("nowhere.jpg", (native + "dangling.jpg").constData()), 0);
  QCOMPARE(::symlink(".", (native + "loop.bmp").constData()), 0);
  // The one link to a sound picture is the only link expected in the catalogue, and it must open
  // like its target.
  QCOMPARE(::symlink("with blank.gif", (native + "link.gif").constData()), 0);
  expect(QStringLiteral("link.gif"));

  QVERIFY(write_bytes(dir_ + QStringLiteral("/DIR.GIL"),
                      "@WITH BLANK.GIF\r\nblank in the name\r\n"
                      "@CAF\xc3\x89.JPG\r\ncaf\xc3\xa9 au lait\r\n"
                      "@LESS<THAN.GIF\r\n<b>bold</b> & \"quoted\"\r\n@END,0\r\n"));
}

Catalogue TestHostileDirectory::loaded() const {
  Catalogue c;
  c.set_dir_text(dir_);
  fill_catalogue(c);
  c.set_current_name(c.file_name(1));
  return c;
}

void TestHostileDirectory::load_takes_every_name_that_fits_one_line() {
  Catalogue c;
  c.set_dir_text(dir_);
  const DirectoryLoad load = fill_catalogue(c);
  QVERIFY(load.listed);
  QVERIFY(load.load_block.ok());
  QVERIFY(load.descriptions_read);
  // Both lists are sorted because the test fixes which names are listed, not their order;
  // descriptions are checked by name for the same reason.
  QStringList names = load.names;
  QStringList want = expected_;
  names.sort();
  want.sort();
  QCOMPARE(names, want);
  QCOMPARE(c.count(), want.size());
  for (int k = 1; k <= c.count(); ++k) {
    if (c.file_name(k) == u"WITH BLANK.GIF") QCOMPARE(c.file_desc(k), QStringLiteral("blank in the name"));
    if (c.file_name(k) == u"CAF\u00c9.JPG") QCOMPARE(c.file_desc(k), QStringLiteral("caf\u00e9 au lait"));
  }
}

void TestHostileDirectory::every_picture_shows_or_is_refused() {
  Catalogue c = loaded();
  QSet<QString> sound;
  for (const QString& name : kAwkwardNames) sound.insert(name.toUpper());
  sound.insert(QStringLiteral("LINK.GIF"));
  sound.insert(QStringLiteral("TOP DOWN.BMP"));
  const QList<Hostile> hostile = hostile_pictures();
  for (int k = 1; k <= c.count(); ++k) {
    const QString name = c.file_name(k);
    const auto picture = CurrentPicture::open(c.path_of(k));
    // Sound pictures, the link and the top-down BMP must open and draw both scaled and whole.
    if (sound.contains(name)) {
      QVERIFY2(picture, qPrintable(name + " does not open"));
      QVERIFY2(!picture->for_box(QSize(12, 8)).isNull(), qPrintable(name));
      QVERIFY2(!picture->whole().isNull(), qPrintable(name));
      if (name == u"TOP DOWN.BMP")  // upright, row for row
        QCOMPARE(picture->whole().convertToFormat(QImage::Format_RGB32),
                 photo_like(QSize(24, 16), 7).convertToFormat(QImage::Format_RGB32));
      continue;
    }
    const auto damaged = std::find_if(hostile.begin(), hostile.end(), [&](const Hostile& h) {
      return QString::fromUtf8(h.name).toUpper() == name;
    });
    // Any listed name that is neither sound nor in the hostile list fails here, which catches a
    // pipe, hidden file or link that the loader should have passed over.
    QVERIFY2(damaged != hostile.end(), qPrintable(name));
    if (damaged->damage == Damage::Refused) {
      QVERIFY2(!picture, qPrintable(name + " is not refused from its header"));
      continue;
    }
    QVERIFY2(picture, qPrintable(name + " is refused from its header"));
    QCOMPARE(picture->size(), damaged->header);
    // The box is square, and a picture drawn in part must still fill exactly 89 by 89; its whole
    // image must keep the size its header gave.
    const QImage scaled = picture->for_box(QSize(89, 89));
    const QImage whole = picture->whole();
    if (damaged->damage == Damage::HeaderOnly) {
      QVERIFY2(scaled.isNull() && whole.isNull(), qPrintable(name + " is drawn"));
    } else {
      QCOMPARE(scaled.size(), QSize(89, 89));
      QCOMPARE(whole.size(), damaged->header);
    }
  }
}

void TestHostileDirectory::search_finds_text_as_typed_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("found");
  QTest::newRow("a blank") << "blank in" << "WITH BLANK.GIF";
  QTest::newRow("any case, non-ASCII") << "CAF\u00c9 AU" << "CAF\u00c9.JPG";
  QTest::newRow("markup") << "<b>" << "LESS<THAN.GIF";
  QTest::newRow("quote and ampersand") << "& \"quoted" << "LESS<THAN.GIF";
  // No description holds this text, so the name at the index the search returns must be empty.
  QTest::newRow("nothing") << "no such words" << "";
}

void TestHostileDirectory::search_finds_text_as_typed() {
  QFETCH(QString, text);
  QFETCH(QString, found);
  const Catalogue c = loaded();
  const int k = search_descriptions(c, text);
  QCOMPARE(c.file_name(k), found);
}

void TestHostileDirectory::save_keeps_the_description_file_well_formed() {
  Catalogue c = loaded();
  const QStringList texts = {
      "line one\nline two", "@END,0", "@WITH BLANK.GIF\nstill mine", "\"quoted, with comma\"",
      "\u00e6\u00f8\u00e5 \u65e5\u672c", "<script>alert(1)</script> & more", "ends with a break\n",
      "carriage\rreturn",
  };
  // Descriptions go out by k % 8, so entry 1 gets "@END,0" and entry 2 a text that starts with a
  // forged name line, each trying to pass as a name line in DIR.GIL.
  for (int k = 1; k <= c.count(); ++k) c.set_file_desc(k, texts[k % texts.size()]);
  // The current entry is 1, and its own text is passed to the save as what is being edited.
  c.set_cur_index(1);
  QCOMPARE(save_directory(c, c.file_desc(1)), SaveOutcome{SaveKind::Saved});

  const QByteArray bytes = read_bytes(dir_ + QStringLiteral("/DIR.GIL"));
  QVERIFY(is_valid_utf8(bytes));
  const QStringList lines = read_lines(dir_ + QStringLiteral("/DIR.GIL")).value();
  QStringList name_lines;
  for (const QString& line : lines)
    if (line.startsWith(u'@')) name_lines.append(line.mid(1));
  // One name line for each entry plus the closing END,0: any description that broke out into a
  // name line of its own would raise this count.
  QCOMPARE(name_lines.size(), c.count() + 1);
  QCOMPARE(name_lines.last(), QStringLiteral("END,0"));
  name_lines.removeLast();
  QStringList names;
  for (int k = 1; k <= c.count(); ++k) names.append(c.file_name(k));
  QCOMPARE(name_lines, names);

  // Read back as written: a line that began with "@" keeps the blank the
  // writer put before it, a lone carriage return became a line break.
  const Catalogue again = loaded();
  for (int k = 1; k <= c.count(); ++k) {
    QString want = c.file_desc(k);
    // For example "carriage\rreturn" must read back as "carriage\nreturn", and "@END,0" as "
    // @END,0".
    want.replace(u'\r', u'\n');
    want.replace(QRegularExpression(QStringLiteral("^@"), QRegularExpression::MultilineOption),
                 QStringLiteral(" @"));
    QCOMPARE(again.file_desc(k), want);
  }
}

void TestHostileDirectory::pages_and_listing_hold_every_entry() {
  const Catalogue c = loaded();
  HtmlSettings html;
  // Every page option is switched on, so names, thumbnails, pictures, descriptions, links and
  // frames are all written and all need escaping.
  for (QString* flag : {&html.namecheck, &html.nailcheck, &html.piccheck, &html.desccheck,
                        &html.linkcheck, &html.framecheck})
    *flag = QStringLiteral("1");
  QCOMPARE(write_directory_page(c, html), DirectoryPageOutcome(DirectoryPageKind::Created));
  const QString page = QString::fromUtf8(read_bytes(dir_ + QStringLiteral("/list.htm")));
  // Names come out escaped; the links name the files as they are on disk.
  QVERIFY(!page.contains(QStringLiteral("LESS<THAN")));
  QVERIFY(page.contains(QStringLiteral("LESS&lt;THAN.GIF")));
  QVERIFY(page.contains(QStringLiteral("<A HREF=\"less&lt;than.gif\">")));
  QVERIFY(page.contains(QStringLiteral("<A HREF=\"double&quot;quote.gif\">")));
  QVERIFY(page.contains(QStringLiteral("<A HREF=\"Stra\u00dfe.gif\">")));
  QVERIFY(page.contains(QStringLiteral("<A HREF=\"colon%3A.jpg\">")));
  // One link for each entry shows that no awkward name was dropped or split into two.
  QCOMPARE(page.count(QStringLiteral("<A HREF=")), c.count());

  QCOMPARE(write_text_listing(c), TextListingOutcome(TextListingKind::Created));
  const QStringList listing = read_lines(dir_ + QStringLiteral("/list.txt")).value();
  QStringList headings;
  for (const QString& line : listing)
    if (line.endsWith(QStringLiteral(" : "))) headings.append(line.chopped(3));
  QStringList names;
  for (int k = 1; k <= c.count(); ++k) names.append(c.file_name(k));
  QCOMPARE(headings, names);

  ImageList list;
  for (int k = 1; k <= c.count(); ++k) list.add_list_entry(c.dir_text(), c.file_desc(k), c.file_name(k));
  // The folder lies outside the hostile directory, so the pictures it receives cannot change the
  // catalogue that later tests load.
  const QString folder = tmp_.filePath(QStringLiteral("VDHTML"));
  const ListPageOutcome written = write_list_page(list, html, folder);
  QCOMPARE(written.kind, ListPageKind::Created);
  QCOMPARE(written.count, 0);
  // The folder must hold one entry more than the catalogue has pictures.
  QCOMPARE(entries(folder).size(), c.count() + 1);
}

void TestHostileDirectory::pipes_named_like_our_files_never_block_data() {
  QTest::addColumn<QString>("pipe");
  QTest::newRow("DIR.GIL") << "DIR.GIL";
  QTest::newRow("a picture") << "a.gif";
  QTest::newRow("a list file") << "vd_list.vdl";
  QTest::newRow("setdir.dat") << "setdir.dat";
  QTest::newRow("html.dat") << "html.dat";
}

void TestHostileDirectory::pipes_named_like_our_files_never_block() {
  QFETCH(QString, pipe);
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  QVERIFY(write_bytes(dir + QStringLiteral("/b.gif"), sound_picture(QStringLiteral("b.gif"))));
  QCOMPARE(::mkfifo(QFile::encodeName(dir + u'/' + pipe).constData(), 0644), 0);

  // Opening a pipe waits for a writer that never comes; the child gives
  // up after a while, and the test then fails instead of hanging.
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    ::alarm(10);
    bool ok = true;
    if (pipe == u"DIR.GIL") {
      Catalogue c;
      c.set_dir_text(dir);
      const DirectoryLoad load = fill_catalogue(c);
      c.set_current_name(c.file_name(1));
      // The loader must read neither the block nor the descriptions from the pipe, must list b.gif
      // alone, and the save must fail instead of writing into the pipe.
      ok = !load.load_block.ok() && !load.descriptions_read && c.count() == 1 &&
           save_directory(c, QStringLiteral("x")).kind == SaveKind::Failed;
    } else if (pipe == u"a.gif") {
      ok = !CurrentPicture::open(dir + QStringLiteral("/A.GIF"));
    } else if (pipe == u"vd_list.vdl") {
      ImageList list;
      ok = read_list_file(list, dir + u'/' + pipe).outcome.is(ListChangeKind::FileUnreadable);
    } else {
      const SettingsFiles files(dir);
      // With a pipe in place of a settings file, nothing remembered may be found, and the settings
      // must come back as their defaults.
      ok = files.open_remembered_directory() == kNoDirectory && load_settings(files).html == HtmlSettings();
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // A child killed by the alarm or by a crash shows up here; an ordinary exit then needs status 0,
  // which the child gives only when every check passed.
  QVERIFY2(!WIFSIGNALED(status), "blocked on the pipe");
  QCOMPARE(WEXITSTATUS(status), 0);
}

void TestHostileDirectory::cleanupTestCase() {
  // Names that are no text cannot be removed through QDir.
  const QByteArray native = QFile::encodeName(dir_) + '/';
  // Each name is unlinked as its raw bytes, and a name that is already gone is ignored.
  for (const char* raw : {"not utf-8 \xff\xfe.jpg", "latin-1 caf\xe9.jpg"})
    ::unlink((native + raw).constData());
}

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestHostileDirectory)
#include "test_hostile_directory.moc"
