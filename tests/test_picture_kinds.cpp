// The picture kinds a person may choose besides GIF, JPG and BMP: kinds.dat,
// which names a load takes, each kind through the windows and the exports,
// the hint for a directory of unchosen kinds, and the dialog.

#include "core/app/start_target.h"
#include "core/catalogue/description_file.h"
#include "core/display/current_picture.h"
#include "core/catalogue/directory_loader.h"
#include "core/export/html_page.h"
#include "core/export/text_listing.h"
#include "core/options/picture_kinds.h"
#include "core/options/settings.h"
#include "core/shows/slide_steps.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "gui/app/app_texts.h"
#include "gui/app/open_from_outside.h"
#include "gui/catalogue/catalogue_texts.h"
#include "gui/common/notice_window.h"
#include "gui/display/picture_controls.h"
#include "gui/options/kinds_dialog.h"
#include "gui/options/options_texts.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QCheckBox>
#include <QImageWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Splits a comma list into the lines `PictureKinds::from_lines` takes, as if they were read from
// kinds.dat. Empty parts are skipped, so "" gives no lines and so no chosen kinds, and "PNG,AVIF"
// gives two lines.
PictureKinds kinds_of(const QString& endings) {
  return PictureKinds::from_lines(endings.split(u',', Qt::SkipEmptyParts));
}

// These three kinds are written by the external heif-enc tool rather than by a Qt writer. The
// comparison is exact and case-sensitive, so callers must pass upper-case endings.
bool needs_heif(const QString& ending) {
  return ending == u"HEIC" || ending == u"HEIF" || ending == u"AVIF";
}

// A 40 by 20 picture of the kind, white in its top-left quarter, carrying
// `orientation` (EXIF numbering) where the kind's writer can say it.
bool write_kind(const QString& path, const QString& ending, int orientation) {
  // The white block covers x 0–19 and y 0–9 of the 40 by 20 picture, which is its top-left
  // quarter. The opposite corner stays blue, so a turned picture shows where the stored corner
  // went.
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(90, 140, 200));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
  // JPEG and JPE go through the fixture's JPEG encoder at quality 90, which is the only branch
  // that is handed `orientation` as such.
  if (ending == u"JPEG" || ending == u"JPE")
    return fixtures::write_file(path, fixtures::jpeg_bytes(image, 90, orientation));
  // The HEIF kinds ignore `orientation`, which is why every HEIC, HEIF and AVIF row of
  // each_kind_data uses 0.
  if (needs_heif(ending)) {
    // heif-enc reads a picture file, so a PNG is saved beside the target first. It is removed
    // whether or not the encode succeeds.
    const QString png = path + QStringLiteral(".source.png");
    if (!image.save(png, "PNG")) return false;
    QStringList args{QStringLiteral("-q"), QStringLiteral("60"), QStringLiteral("-o"), path, png};
    if (ending == u"AVIF") args.prepend(QStringLiteral("-A"));
    // `QProcess::execute` returns -2 when the program cannot be started, so a missing heif-enc
    // makes this return false.
    const int exit = QProcess::execute(QStringLiteral("heif-enc"), args);
    QFile::remove(png);
    return exit == 0;
  }
  // Any other ending falls through to TIFF, which covers both TIF and TIFF.
  const QByteArray format = ending == u"PNG" ? "png" : ending == u"WEBP" ? "webp" : "tiff";
  QImageWriter writer(path, format);
  // Only orientation 6 is carried here, as a 90-degree writer transformation. Any other value
  // writes the picture unturned.
  if (orientation == 6) writer.setTransformation(QImageIOHandler::TransformationRotate90);
  return writer.write(image);
}

}  // namespace

// Each `_data` slot feeds the slot of the same name, one run per row.
class TestPictureKinds : public QObject {
  Q_OBJECT

 private slots:
  void kinds_file_data();
  void kinds_file();
  void taken_names_data();
  void taken_names();
  void shown_itself_data();
  void shown_itself();
  void each_kind_data();
  void each_kind();
  void designed_load_without_kinds_file();
  void unchosen_kind_keeps_its_descriptions();
  void hint_once_for_a_directory();
  void hint_for_a_picture_given();
  void start_target_data();
  void start_target();
  void dialog_ok_and_cancel();
  void dialog_write_fails();
};

// A null `content` means no kinds.dat is written, while `QByteArray("")` writes a zero-byte file.
// The rows expect lines to be trimmed and case-folded. JPG, GIF, XCF and ".png" are ignored,
// repeats collapse, and the result follows the fixed list order whatever the file's order.
void TestPictureKinds::kinds_file_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("chosen");
  QTest::newRow("missing") << QByteArray() << "";
  QTest::newRow("empty") << QByteArray("") << "";
  QTest::newRow("cr lf, any case, trimmed") << QByteArray("png\r\n  Heic \r\n") << "PNG,HEIC";
  QTest::newRow("lf only, unknown lines ignored")
      << QByteArray("WEBP\nJPG\nGIF\nXCF\n.png\nTIFF\n") << "WEBP,TIFF";
  QTest::newRow("every kind, kept in list order")
      << QByteArray("AVIF\r\nHEIF\r\nHEIC\r\nTIFF\r\nTIF\r\nWEBP\r\nPNG\r\nJPE\r\nJPEG\r\n")
      << "JPEG,JPE,PNG,WEBP,TIF,TIFF,HEIC,HEIF,AVIF";
  QTest::newRow("no line end, repeated") << QByteArray("jpe\r\njpe") << "JPE";
}

// Read as the settings are, and written back as whole CR LF lines.
void TestPictureKinds::kinds_file() {
  QFETCH(QByteArray, content);
  QFETCH(QString, chosen);
  QTemporaryDir dir;
  const SettingsFiles files(dir.path());
  // `isNull` is what tells the "missing" row from the "empty" one.
  if (!content.isNull()) QVERIFY(write_bytes(files.path(QStringLiteral("kinds.dat")), content));
  const PictureKinds kinds = read_picture_kinds(files);
  QCOMPARE(kinds.chosen_endings().join(u','), chosen);
  // Loading the whole settings must give the same kinds as reading kinds.dat alone.
  QCOMPARE(load_settings(files).kinds, kinds);

  QVERIFY(write_picture_kinds(files, kinds));
  // The expected bytes are rebuilt from `chosen`: "PNG,HEIC" becomes "PNG\r\nHEIC\r\n", and no
  // chosen kind becomes an empty file.
  const QString written = chosen.isEmpty() ? QString() : chosen.split(u',').join("\r\n") + "\r\n";
  QCOMPARE(read_bytes(files.path(QStringLiteral("kinds.dat"))), written.toUtf8());
}

// The designed .jpg is taken with nothing chosen, and a dotless name is taken by its last three
// letters only for JPG, never for a chosen kind. The ending is what follows the last dot, so "x."
// has an empty ending, and a name holding a line break is refused.
void TestPictureKinds::taken_names_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<bool>("taken");
  QTest::newRow("designed .jpg, nothing chosen") << "a.jpg" << "" << true;
  QTest::newRow("designed: last three letters only") << "PHOTOJPG" << "" << true;
  QTest::newRow(".jpeg passed over by default") << "photo.jpeg" << "" << false;
  QTest::newRow(".jpeg chosen") << "photo.jpeg" << "JPEG" << true;
  QTest::newRow("any case") << "Shot.PnG" << "PNG" << true;
  QTest::newRow("after the last dot") << "a.png.txt" << "PNG" << false;
  QTest::newRow("dots before the ending") << "a.b.webp" << "WEBP" << true;
  QTest::newRow("dotless name ending in PNG") << "SCREENPNG" << "PNG" << false;
  QTest::newRow("TIF is not TIFF") << "scan.tiff" << "TIF" << false;
  QTest::newRow("TIFF chosen") << "scan.tiff" << "TIFF" << true;
  QTest::newRow("a line break keeps it out") << "two\nlines.png" << "PNG" << false;
  QTest::newRow("a bare dot") << "x." << "PNG" << false;
}

void TestPictureKinds::taken_names() {
  QFETCH(QString, name);
  QFETCH(QString, chosen);
  QFETCH(bool, taken);
  QCOMPARE(is_catalogue_name(name, kinds_of(chosen)), taken);
}

// `flags` holds one character each for BMP, GIF and JPG, in that order. For example, "110" leaves
// BMP and GIF on and turns JPG off.
void TestPictureKinds::shown_itself_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("flags");  // BMP, GIF, JPG viewing flags
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<bool>("shown");
  QTest::newRow("JPG, flag on") << "A.JPG" << "111" << "" << true;
  // The JPG flag is off here, and choosing JPEG does not cover a .JPG name, so the picture is not
  // shown.
  QTest::newRow("JPG, flag off") << "A.JPG" << "110" << "JPEG" << false;
  QTest::newRow("GIF, flag off") << "A.GIF" << "101" << "" << false;
  QTest::newRow("chosen JPEG, JPG flag off") << "A.JPEG" << "000" << "JPEG" << true;
  QTest::newRow("chosen PNG, every flag off") << "A.PNG" << "000" << "PNG" << true;
  QTest::newRow("PNG no longer chosen") << "A.PNG" << "111" << "WEBP" << false;
}

// The viewing flags govern GIF, JPG and BMP only; a chosen kind is always
// shown by the program itself.
void TestPictureKinds::shown_itself() {
  QFETCH(QString, name);
  QFETCH(QString, flags);
  QFETCH(QString, chosen);
  QFETCH(bool, shown);
  Settings settings;
  // Each flag is set as a one-character string taken by position from `flags`.
  settings.viewer.bmpshow = flags.mid(0, 1);
  settings.viewer.gifshow = flags.mid(1, 1);
  settings.viewer.jpgshow = flags.mid(2, 1);
  settings.kinds = kinds_of(chosen);
  QCOMPARE(shows_itself(settings, name), shown);
}

// Orientation 6 turns the 40 by 20 picture a quarter turn, so it is expected shown as 20 by 40.
void TestPictureKinds::each_kind_data() {
  QTest::addColumn<QString>("ending");
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QSize>("shown");
  QTest::newRow("JPEG, turned") << "JPEG" << 6 << QSize(20, 40);
  QTest::newRow("JPE") << "JPE" << 0 << QSize(40, 20);
  QTest::newRow("PNG") << "PNG" << 0 << QSize(40, 20);
  QTest::newRow("WEBP") << "WEBP" << 0 << QSize(40, 20);
  QTest::newRow("TIF, turned") << "TIF" << 6 << QSize(20, 40);
  QTest::newRow("TIFF") << "TIFF" << 0 << QSize(40, 20);
  QTest::newRow("HEIC") << "HEIC" << 0 << QSize(40, 20);
  QTest::newRow("HEIF") << "HEIF" << 0 << QSize(40, 20);
  QTest::newRow("AVIF") << "AVIF" << 0 << QSize(40, 20);
}

// Each kind, once chosen: taken by the load, shown upright on the image
// screen, thumbnailed, kept in DIR.GIL by Save, and on the HTML page and in
// the text listing.
void TestPictureKinds::each_kind() {
  QFETCH(QString, ending);
  QFETCH(int, orientation);
  QFETCH(QSize, shown);
  // The test fails rather than skips, so a missing encoder cannot pass unnoticed.
  if (needs_heif(ending) && QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty())
    QFAIL("heif-enc is missing (scripts/install-deps installs libheif-examples)");
  MainWindowFixture f;
  const QString disk_name = QStringLiteral("Pic.") + ending.toLower();
  QVERIFY(write_kind(f.pics(disk_name), ending, orientation));
  // A second, designed picture goes beside it. The rows expect the chosen kind at index 1, which
  // is 1-based, since "PIC." comes before "Z.JPG".
  QVERIFY(make_picture(f.pics(QStringLiteral("z.jpg")), 8, 8));

  Session& session = f.form().session();
  QVERIFY(session.choose_picture_kinds(kinds_of(ending)));
  f.load(f.pics());
  Catalogue& c = session.catalogue();
  const QString name = disk_name.toUpper();
  QCOMPARE(c.count(), 2);
  QCOMPARE(c.file_name(1), name);
  // Nothing is passed over in this directory, so no notice is expected.
  QCOMPARE(f.form().notice_text(), QString());

  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QVERIFY(hole->picture());
  QCOMPARE(hole->picture()->size(), shown);
  const QImage whole = hole->picture()->whole();
  QCOMPARE(whole.size(), shown);
  // The white quarter is where the file says the top-left corner goes.
  const QPoint white = orientation == 6 ? QPoint(shown.width() - 3, 3) : QPoint(3, 3);
  QVERIFY(qGray(whole.pixel(white)) > 200);
  QVERIFY(qGray(whole.pixel(shown.width() - 1 - white.x(), shown.height() - 4)) < 200);

  ThumbnailLoader thumbnails(ThumbnailSources{false, QString()});
  // The thumbnail is expected to fill the 30 by 30 slot exactly, whatever the kind.
  QCOMPARE(thumbnails.load_one(c.disk_path_of(1), QSize(30, 30)).size(), QSize(30, 30));

  c.set_file_desc(1, QStringLiteral("described"));
  // Saving must write the chosen kind's block into DIR.GIL as "@NAME", CR LF, then its
  // description.
  QVERIFY(write_descriptions(c, QStringLiteral("described")));
  QVERIFY(read_bytes(f.pics(QStringLiteral("DIR.GIL"))).contains(("@" + name + "\r\ndescribed").toUtf8()));

  HtmlSettings html;
  html.namecheck = QStringLiteral("1");
  QVERIFY(write_directory_page(c, html).is(DirectoryPageKind::Created));
  const QByteArray page = read_bytes(f.pics(kDirectoryPageName));
  QVERIFY(page.contains(name.toUtf8()));
  QVERIFY(page.contains(disk_name.toUtf8()));  // the image tag and the link
  QVERIFY(write_text_listing(c).is(TextListingKind::Created));
  // The text listing is expected to open with the upper-cased name, " : ", then the description on
  // the next CR LF line.
  QVERIFY(read_bytes(f.pics(kTextListingName)).startsWith((name + " : \r\ndescribed\r\n").toUtf8()));
}

// Without kinds.dat the load is as designed: .jpeg and .png pictures are
// passed over, a dotless name is taken by its last three letters only.
void TestPictureKinds::designed_load_without_kinds_file() {
  // Of the five files, only a.jpg and the dotless TRIPJPG are expected to be taken. The .jpeg, the
  // .png and the dotless SCREENPNG are passed over.
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics(QStringLiteral("a.jpg")), 8, 8));
  QVERIFY(write_kind(f.pics(QStringLiteral("photo.jpeg")), QStringLiteral("JPEG"), 0));
  QVERIFY(write_kind(f.pics(QStringLiteral("shot.png")), QStringLiteral("PNG"), 0));
  QVERIFY(write_kind(f.pics(QStringLiteral("SCREENPNG")), QStringLiteral("PNG"), 0));
  QVERIFY(make_picture(f.pics(QStringLiteral("TRIPJPG")), 8, 8));
  // The fixture must not have written kinds.dat, or the load would not be the designed one.
  QVERIFY(!QFile::exists(f.work_path(QStringLiteral("kinds.dat"))));
  f.load(f.pics());
  const Catalogue& c = f.form().session().catalogue();
  QCOMPARE(c.count(), 2);
  QCOMPARE(c.file_name(1), QStringLiteral("A.JPG"));
  QCOMPARE(c.file_name(2), QStringLiteral("TRIPJPG"));
  // The pictures passed over are only told of.
  QVERIFY(f.form().notice_text().contains(QStringLiteral(" also holds 2 JPEG and PNG pictures ")));

  // Choosing PNG still leaves the dotless name out.
  QVERIFY(f.form().session().choose_picture_kinds(kinds_of(QStringLiteral("PNG"))));
  // After choosing PNG, SHOT.PNG is expected between A.JPG and TRIPJPG. photo.jpeg and SCREENPNG
  // stay out.
  f.load(f.pics());
  // `c` refers to the session's catalogue, so it already holds the reloaded entries.
  QCOMPARE(c.count(), 3);
  QCOMPARE(c.file_name(2), QStringLiteral("SHOT.PNG"));
}

// A kind no longer chosen is not shown, but Save keeps its descriptions.
void TestPictureKinds::unchosen_kind_keeps_its_descriptions() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics(QStringLiteral("a.jpg")), 8, 8));
  QVERIFY(write_kind(f.pics(QStringLiteral("b.png")), QStringLiteral("PNG"), 0));
  // The B.PNG block is written before the load, while PNG is unchosen, so only A.JPG is loaded.
  QVERIFY(replace_file_lines(f.pics(QStringLiteral("DIR.GIL")),
                             {"@A.JPG", "first", "@B.PNG", "a screenshot", "@END,0"}));
  f.load(f.pics());
  Catalogue& c = f.form().session().catalogue();
  QCOMPARE(c.count(), 1);
  QVERIFY(write_descriptions(c, QStringLiteral("first, edited")));
  const QByteArray gil = read_bytes(f.pics(QStringLiteral("DIR.GIL")));
  QVERIFY(gil.contains("@A.JPG\r\nfirst, edited"));
  QVERIFY(gil.contains("@B.PNG\r\na screenshot"));
}

// Four pictures of unchosen kinds lie here, and notes.txt is not counted among them. TIFF is
// chosen, but no TIFF is present.
void TestPictureKinds::hint_once_for_a_directory() {
  MainWindowFixture f;
  QVERIFY(write_kind(f.pics(QStringLiteral("photo.jpeg")), QStringLiteral("JPEG"), 0));
  QVERIFY(write_kind(f.pics(QStringLiteral("b.webp")), QStringLiteral("WEBP"), 0));
  QVERIFY(write_kind(f.pics(QStringLiteral("c.png")), QStringLiteral("PNG"), 0));
  QVERIFY(write_kind(f.pics(QStringLiteral("d.png")), QStringLiteral("PNG"), 0));
  QVERIFY(write_bytes(f.pics(QStringLiteral("notes.txt")), "text"));
  QVERIFY(f.form().session().choose_picture_kinds(kinds_of(QStringLiteral("TIFF"))));
  f.load(f.pics());
  QCOMPARE(f.form().session().catalogue().count(), 0);
  // The directory as it is on disk, not the upper-cased directory text.
  QCOMPARE(f.form().notice_text(),
           f.pics() + QStringLiteral("/ holds no picture of the kinds shown, but holds 4 JPEG, "
                                     "PNG and WEBP pictures. To see them, choose their kinds in "
                                     "Options > Picture Kinds."));
  // It tells what to do, so it stays until its OK.
  QVERIFY(!f.form().notice_window()->close_timer()->is_armed());
  // Once the hint is closed, loading the same directory again is expected to show nothing, so the
  // hint comes once for a directory.
  f.form().notice_window()->close();
  f.load(f.pics());
  QCOMPARE(f.form().notice_text(), QString());

  // Pictures shown beside them: the hint says how many are passed over.
  QDir().mkpath(f.work_path(QStringLiteral("more")));
  // The new directory holds one PNG, still unchosen with TIFF chosen, beside a GIF and a JPG that
  // are shown. That gives a count of 2 and the singular wording.
  QVERIFY(write_kind(f.work_path(QStringLiteral("more/d.png")), QStringLiteral("PNG"), 0));
  QVERIFY(make_picture(f.work_path(QStringLiteral("more/e.gif")), 8, 8));
  QVERIFY(make_picture(f.work_path(QStringLiteral("more/f.jpg")), 8, 8));
  f.load(f.work_path(QStringLiteral("more")));
  QCOMPARE(f.form().session().catalogue().count(), 2);
  QCOMPARE(f.form().notice_text(),
           f.work_path(QStringLiteral("more/ also holds 1 PNG picture of a kind not shown. To see "
                                      "it, choose its kind in Options > Picture Kinds.")));
  QVERIFY(!f.form().notice_window()->close_timer()->is_armed());
  f.form().notice_window()->close();

  // Nothing passed over, nothing to hint; an ordinary notice closes by itself.
  QVERIFY(f.form().session().choose_picture_kinds(kinds_of(QStringLiteral("PNG"))));
  // With PNG now chosen, nothing in "more" is passed over, so no hint is expected.
  f.load(f.work_path(QStringLiteral("more")));
  QCOMPARE(f.form().notice_text(), QString());
  // An ordinary notice, unlike the hints, is expected to arm its close timer.
  f.form().show_notice(QStringLiteral("List has been saved."));
  QVERIFY(f.form().notice_window()->close_timer()->is_armed());
}

// A picture of a kind not chosen, given on the command line, says where to
// choose it and stays until read.
void TestPictureKinds::hint_for_a_picture_given() {
  MainWindowFixture f;
  QVERIFY(write_kind(f.pics(QStringLiteral("shot.webp")), QStringLiteral("WEBP"), 0));
  QVERIFY(f.form().session().choose_picture_kinds(kinds_of(QStringLiteral("PNG"))));
  // Opening is refused, and the message lists the designed kinds plus the one chosen kind, PNG.
  QVERIFY(!open_from_outside(f.form(), f.pics(QStringLiteral("shot.webp"))));
  QCOMPARE(f.form().notice_text(),
           f.pics(QStringLiteral("shot.webp is not a .GIF, .JPG, .BMP or .PNG picture. Pictures "
                                 "ending in .WEBP are shown once chosen in Options > Picture "
                                 "Kinds.")));
  QVERIFY(!f.form().notice_window()->close_timer()->is_armed());
}

// The dotless SCREENPNG counts as no picture even with PNG chosen, while a designed .JPG opens
// with nothing chosen.
void TestPictureKinds::start_target_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<StartKind>("kind");
  QTest::newRow("designed") << "a.JPG" << "" << StartKind::Opens;
  QTest::newRow("unchosen kind") << "shot.png" << "" << StartKind::UnchosenKind;
  QTest::newRow("another kind chosen") << "shot.png" << "HEIC" << StartKind::UnchosenKind;
  QTest::newRow("chosen kind") << "shot.png" << "PNG" << StartKind::Opens;
  QTest::newRow("no kind at all") << "notes.txt" << "PNG" << StartKind::NotAPicture;
  QTest::newRow("dotless") << "SCREENPNG" << "PNG" << StartKind::NotAPicture;
}

// A picture given on the command line or dropped.
void TestPictureKinds::start_target() {
  QFETCH(QString, name);
  QFETCH(QString, chosen);
  QFETCH(StartKind, kind);
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(name);
  // The file holds one byte that is no picture, so the expected outcomes rest on the name alone.
  QVERIFY(write_bytes(path, "x"));
  const StartTarget target = vandrel::start_target(path, kinds_of(chosen));
  QCOMPARE(target.outcome.kind, kind);
  // On `Opens`, `picture` is expected to be the bare name rather than the full path. Otherwise it
  // is expected to be empty.
  QCOMPARE(target.picture, kind == StartKind::Opens ? name : QString());
}

// A fresh fixture has no kinds chosen, so every box starts unchecked. PNG and AVIF are expected to
// be written in the list's order, as "PNG\r\nAVIF\r\n".
void TestPictureKinds::dialog_ok_and_cancel() {
  MainWindowFixture f;
  Session& session = f.form().session();
  const QString file = f.work_path(QStringLiteral("kinds.dat"));
  f.action(QStringLiteral("picture_kinds"))->trigger();
  // The dialog is found among the windows by its object name.
  auto* dialog = qobject_cast<KindsDialog*>(MainWindowFixture::window(QStringLiteral("kinds_dialog")));
  QVERIFY(dialog);
  for (const QString& ending : PictureKinds::endings()) QVERIFY(!dialog->box(ending)->isChecked());
  // Captioned as every other dialog's buttons.
  QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("ok"))->text(), QStringLiteral("OK"));
  QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
           QStringLiteral("Cancel"));
  dialog->box(QStringLiteral("PNG"))->setChecked(true);
  dialog->box(QStringLiteral("AVIF"))->setChecked(true);
  dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
  // OK closes the dialog once the write succeeds.
  QVERIFY(!dialog->isVisible());
  QCOMPARE(read_bytes(file), QByteArray("PNG\r\nAVIF\r\n"));
  QCOMPARE(session.settings().kinds, kinds_of(QStringLiteral("PNG,AVIF")));

  // Opened again it shows the choice; Cancel keeps it.
  f.action(QStringLiteral("picture_kinds"))->trigger();
  dialog = qobject_cast<KindsDialog*>(MainWindowFixture::window(QStringLiteral("kinds_dialog")));
  QVERIFY(dialog && dialog->box(QStringLiteral("PNG"))->isChecked());
  dialog->box(QStringLiteral("PNG"))->setChecked(false);
  // Cancel drops the unticked PNG: the file and the settings both keep PNG and AVIF.
  dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  QCOMPARE(read_bytes(file), QByteArray("PNG\r\nAVIF\r\n"));
  QCOMPARE(session.settings().kinds, kinds_of(QStringLiteral("PNG,AVIF")));
}

void TestPictureKinds::dialog_write_fails() {
  MainWindowFixture f;
  Session& session = f.form().session();
  // Choosing WEBP first writes kinds.dat, which is what lets the `QFile::remove` below succeed.
  QVERIFY(session.choose_picture_kinds(kinds_of(QStringLiteral("WEBP"))));
  // A directory where kinds.dat should be: no file can replace it.
  const QString file = f.work_path(QStringLiteral("kinds.dat"));
  // Both steps must succeed, or the test would not be exercising a failed write.
  QVERIFY(QFile::remove(file) && QDir().mkdir(file));
  f.action(QStringLiteral("picture_kinds"))->trigger();
  auto* dialog = qobject_cast<KindsDialog*>(MainWindowFixture::window(QStringLiteral("kinds_dialog")));
  QVERIFY(dialog);
  dialog->box(QStringLiteral("HEIC"))->setChecked(true);
  dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
  // Only the start of the text is checked, since the reason in parentheses depends on the system.
  QVERIFY(f.form().notice_text().startsWith(
      QStringLiteral("The picture kinds were not changed: kinds.dat could not be written (")));
  // The session keeps the kinds it had before OK.
  QCOMPARE(session.settings().kinds, kinds_of(QStringLiteral("WEBP")));
  QVERIFY(QFileInfo(file).isDir());
  // The ticks stay for another try.
  QVERIFY(dialog->isVisible() && dialog->box(QStringLiteral("HEIC"))->isChecked());
}

// The tests build windows and dialogs, so a full GUI application is made rather than a GUI-less
// one.
QTEST_MAIN(TestPictureKinds)
#include "test_picture_kinds.moc"
