// The main window over a directory of damaged, oversized and awkwardly named
// pictures: every entry in every fit mode and both layouts, the thumbnail
// pages, both slide shows, search, save and the three exports. Nothing may
// crash or hang; a picture that cannot be loaded must never leave another
// picture on screen; DIR.GIL must stay well-formed and read back the same.

#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "core/display/entry_order.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "core/export/html_page.h"
#include "core/lists/image_list.h"
#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/description_check.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

const QColor kRed(230, 20, 20);
const QColor kBlue(20, 40, 220);
const QColor kGreen(20, 200, 40);

// A plain picture of one colour, in the format of the name's extension.
QByteArray solid_picture(const QByteArray& name, QColor color) {
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(color);
  const QByteArray lower = name.toLower();
  if (lower.endsWith("bmp")) return fixtures::bmp_bytes(image);
  if (lower.endsWith("gif")) return fixtures::gif_bytes(image);
  return fixtures::jpeg_bytes(image, 95);
}

QByteArray native_path(const QString& dir, const QByteArray& name) {
  return QFile::encodeName(dir) + '/' + name;
}

// Writes a file whose name is given as the bytes the file system stores, so
// that names Qt could not spell (a line break, bytes that are not UTF-8)
// can be made. False when the file system refuses the name.
bool write_raw(const QString& dir, const QByteArray& name, const QByteArray& bytes) {
  const int fd = ::open(native_path(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
  return ::close(fd) == 0 && written;
}

bool exists_raw(const QString& dir, const QByteArray& name) {
  struct stat st;
  return ::stat(native_path(dir, name).constData(), &st) == 0;
}

QByteArray read_raw(const QString& dir, const QByteArray& name) {
  const int fd = ::open(native_path(dir, name).constData(), O_RDONLY);
  if (fd < 0) return {};
  QByteArray out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fd);
  return out;
}

// Whether an image shows the red of the reference picture anywhere.
bool has_red(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (qRed(line[x]) > 150 && qGreen(line[x]) < 80 && qBlue(line[x]) < 80) return true;
  }
  return false;
}

struct HostileFile {
  QByteArray name;
  QByteArray bytes;
  bool broken = false;  // cannot be shown at all
};

// The directory: one red reference picture, six that cannot be shown, one
// half of a JPEG, and good pictures under names that break naive code.
QList<HostileFile> hostile_files() {
  using namespace fixtures;
  QList<HostileFile> files = {
      {"red.jpg", solid_picture("red.jpg", kRed)},
      {"truncated.jpg", truncated_jpeg(QSize(200, 150), 0.05), true},
      {"half.jpg", truncated_jpeg(QSize(200, 150), 0.5)},
      {"empty.gif", QByteArray(), true},
      {"huge20000.bmp", bmp_claiming(QSize(20000, 20000)), true},
      {"huge16000.bmp", bmp_claiming(QSize(16000, 16000)), true},
      {"screen.gif", gif_claiming(QSize(65535, 65535), QSize(1, 1)), true},
      {"marker.jpg", jpeg_with_corrupt_marker(QSize(200, 150)), true},
  };
  const QByteArray awkward[] = {
      "with blank.jpg", "say \"cheese\".jpg", "it's.bmp", "semi;colon.gif",
      "fish&chips.jpg", "a<b.jpg",            "caf\xc3\xa9.jpg", "Stra\xc3\x9f" "e.bmp",
      "a.jpg",          "A.JPG",              "line\nbreak.jpg", "bad\xff\xfe.jpg",
  };
  for (const QByteArray& name : awkward) files.append({name, solid_picture(name, kBlue)});
  return files;
}

enum class Fit { Ratio, Stretch, Actual, Fold };

}  // namespace

Q_DECLARE_METATYPE(Fit)

namespace {

class HostileFixture : public MainWindowFixture {
 public:
  // Names that are not UTF-8 cannot be removed through Qt: they go here.
  ~HostileFixture() {
    const QByteArray dir = QFile::encodeName(pics());
    if (DIR* handle = ::opendir(dir.constData())) {
      while (const dirent* entry = ::readdir(handle))
        if (entry->d_type == DT_REG) ::unlink((dir + '/' + entry->d_name).constData());
      ::closedir(handle);
    }
  }

  // Writes the hostile directory; names the file system refuses are left
  // out. Returns the names of the pictures that cannot be shown.
  QSet<QString> write_directory() {
    QSet<QString> broken;
    for (const HostileFile& file : hostile_files()) {
      if (!write_raw(pics(), file.name, file.bytes)) continue;
      if (file.broken) broken.insert(QString::fromUtf8(file.name).toUpper());
    }
    return broken;
  }

  Catalogue& cat() { return form().session().catalogue(); }
  QStringList names() {
    QStringList out;
    for (int k = 1; k <= cat().count(); ++k) out.append(cat().file_name(k));
    return out;
  }
  int cell_of(const QString& name) {
    for (int k = 1; k <= cat().count(); ++k)
      if (cat().file_name(k) == name) return k;
    return 0;
  }

  QPlainTextEdit* desc() { return control<QPlainTextEdit>(QStringLiteral("desc_hole")); }
  QComboBox* combo() { return control<QComboBox>(QStringLiteral("combo1")); }
  QString file_hole() { return control<QLineEdit>(QStringLiteral("file_hole"))->text(); }
  ShowCommands& shows() { return *form().findChild<ShowCommands*>(QStringLiteral("show_commands")); }

  void fire_if_armed(const char* name) {
    if (deferred(QString::fromLatin1(name))->is_armed()) deferred(QString::fromLatin1(name))->fire();
  }
  void forward() { control<QPushButton>(QStringLiteral("Command2"))->click(); }

  // A name picked from the name box's list.
  void jump(const QString& name) {
    const int index = combo()->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo()->setCurrentIndex(index);
    emit combo()->activated(index);
    QVERIFY(wait_until_drawn());
  }

  void choose_layout(bool large) {
    action(large ? QStringLiteral("eightsix") : QStringLiteral("sixfour"))->trigger();
    fire_if_armed("refresh_timer");
  }

  // Sets the fit-mode boxes by clicks, as the user would.
  void choose_fit(Fit fit) {
    auto box = [this](const char* name) { return control<QCheckBox>(QString::fromLatin1(name)); };
    auto click = [](QCheckBox* b) {
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    const bool actual = fit == Fit::Actual || fit == Fit::Fold;
    if (actual && !box("Check2")->isChecked()) click(box("Check2"));
    if (!actual && !box("Check1")->isChecked()) click(box("Check1"));
    if (box("Check4")->isChecked() != (fit != Fit::Stretch)) click(box("Check4"));
    if (box("Check3")->isChecked() != (fit == Fit::Fold)) click(box("Check3"));
    fire_if_armed("refresh_timer");
  }

  // The control that shows the picture in the fit mode in force.
  PictureControl* picture_area() {
    const bool actual = control<QCheckBox>(QStringLiteral("Check2"))->isChecked();
    return actual ? static_cast<PictureControl*>(control<PictureBox>(QStringLiteral("image_spot")))
                  : control<StretchImage>(QStringLiteral("Image_hole"));
  }
  // Paints the picture area now, so the picture is really decoded.
  // What the picture area draws once the decode its first paint asked for is in.
  QImage painted_area() {
    picture_area()->grab();
    wait_until_drawn();
    return picture_area()->grab().toImage();
  }

  // Starts a slide show through its dialog, one second a slide.
  void start_show(const char* item, const char* dialog_name) {
    action(QString::fromLatin1(item))->trigger();
    QWidget* dialog = window(QString::fromLatin1(dialog_name));
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1"));
    dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }

  // Types a description for every entry through the box, in table order.
  void type_descriptions(const std::function<QString(int, const QString&)>& text) {
    action(QStringLiteral("file_back"))->trigger();
    for (int k = 1; k <= cat().count(); ++k) {
      desc()->setPlainText(text(k, cat().file_name(k)));
      if (k < cat().count()) forward();
    }
  }

  // Saves and checks DIR.GIL against the catalogue.
  void save_and_check() {
    action(QStringLiteral("save"))->trigger();
    QCOMPARE(form().notice_text(), QStringLiteral("Your Information has been saved."));
    const QStringList all = names();
    const QString problems =
        saved_file_problems(cat().description_file_path(), QSet<QString>(all.begin(), all.end()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QHash<QString, QString> back = read_back(cat().dir_text(), all);
    for (int k = 1; k <= cat().count(); ++k)
      QCOMPARE(back.value(cat().file_name(k)), as_read_back(cat().file_desc(k)));
  }
};

// Checks that entry `cell` is on screen: its texts, and its own picture; a
// picture that cannot be shown leaves its own or none.
void check_entry_shown(HostileFixture& f, int cell, const QSet<QString>& broken) {
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(f.cat().cur_index(), cell);
  const QString name = f.cat().file_name(cell);
  QCOMPARE(f.file_hole(), name);
  QCOMPARE(f.combo()->currentText(), name);
  QCOMPARE(f.desc()->toPlainText(), f.cat().file_desc(cell));
  const auto& picture = f.picture_area()->picture();
  if (!broken.contains(name)) QVERIFY2(picture, qPrintable(name + " shows no picture"));
  if (picture) QCOMPARE(picture->path(), f.cat().disk_path_of(cell));
}

}  // namespace

class TestHostileGui : public QObject {
  Q_OBJECT

 private slots:
  void every_entry_in_every_fit_mode_data();
  void every_entry_in_every_fit_mode();
  void thumbnail_pages();
  void slide_shows();
  void search_save_and_exports();
  void awkward_name_data();
  void awkward_name();
  void names_differing_only_in_case();
};

void TestHostileGui::every_entry_in_every_fit_mode_data() {
  QTest::addColumn<bool>("large");
  QTest::addColumn<Fit>("fit");
  for (bool large : {false, true}) {
    const char* layout = large ? "800x600" : "640x480";
    QTest::addRow("%s, fit with ratio", layout) << large << Fit::Ratio;
    QTest::addRow("%s, fit stretched", layout) << large << Fit::Stretch;
    QTest::addRow("%s, actual size", layout) << large << Fit::Actual;
    QTest::addRow("%s, actual size folded", layout) << large << Fit::Fold;
  }
}

void TestHostileGui::every_entry_in_every_fit_mode() {
  QFETCH(bool, large);
  QFETCH(Fit, fit);
  HostileFixture f;
  const QSet<QString> broken = f.write_directory();
  f.load(f.pics());
  f.choose_layout(large);
  f.choose_fit(fit);

  // A name with a line break, or bytes that are no UTF-8, cannot stand on
  // a line of DIR.GIL nor be opened again by its name: left out.
  QStringList expected;
  for (const HostileFile& file : hostile_files()) {
    const QString name = QString::fromUtf8(file.name).toUpper();
    if (!QUtf8StringView(file.name).isValidUtf8() || name.contains(u'\n')) continue;
    if (!expected.contains(name)) expected.append(name);
  }
  QStringList listed = f.names();
  listed.sort();
  expected.sort();
  QCOMPARE(listed, expected);

  Catalogue& c = f.cat();
  for (int k = 1; k <= c.count(); ++k) c.set_file_desc(k, QStringLiteral("about ") + c.file_name(k));
  f.form().show_entry(c.cur_index(), entry_order::kTexts);

  f.action(QStringLiteral("file_back"))->trigger();
  for (int k = 1; k <= c.count(); ++k) {
    if (k > 1) f.forward();
    f.form().grab();  // paints every control: the pictures are decoded now
    check_entry_shown(f, k, broken);
    if (QTest::currentTestFailed()) return;
  }
  f.forward();  // past the last entry: stays
  check_entry_shown(f, c.count(), broken);

  // After the red picture, one that cannot be shown clears the area while
  // its name and description come up.
  for (const QString& name : broken) {
    f.jump(QStringLiteral("RED.JPG"));
    QVERIFY(has_red(f.painted_area()));
    f.jump(name);
    check_entry_shown(f, f.cell_of(name), broken);
    QCOMPARE(f.desc()->toPlainText(), QStringLiteral("about ") + name);
    QVERIFY2(!has_red(f.painted_area()), qPrintable(name));
  }
  // Of "Case.jpg", "case.JPG" and "CASE.jpg" one is shown; the load names
  // the others.
  const QString notice = f.form().notice_text();
  QVERIFY2(notice.isEmpty() || notice.startsWith(QStringLiteral("If image is too large")) ||
               notice.endsWith(QStringLiteral(" only in case from a picture shown.")) ||
               notice.endsWith(QStringLiteral(" only in case from pictures shown.")),
           qPrintable(notice));
}

void TestHostileGui::thumbnail_pages() {
  HostileFixture f;
  const QSet<QString> broken = f.write_directory();
  f.load(f.pics());
  const Catalogue& c = f.cat();

  f.action(QStringLiteral("thumbnail"))->trigger();
  f.deferred(QStringLiteral("Timer4"))->fire();
  ThumbnailWindow* t = f.shows().thumbnail_window();
  QVERIFY(t);
  auto check_page = [&] {
    QTRY_VERIFY(!f.shows().thumb_page_filling());
    const int base = f.shows().paging().thumb_base();
    t->grab();
    for (int k = 1; k <= ThumbnailWindow::kSlots; ++k) {
      const int cell = base + k - 1;
      if (cell > c.count()) {
        QVERIFY(!t->image(k)->isVisible());
        continue;
      }
      const QString name = c.file_name(cell);
      QCOMPARE(t->label(k)->text(), name);
      QCOMPARE(t->image(k)->pixmap().isNull(), broken.contains(name));
    }
  };
  int pages = 1;
  check_page();
  while (t->forward_button()->isEnabled()) {
    t->forward_button()->click();
    f.deferred(QStringLiteral("Timer4"))->fire();
    check_page();
    ++pages;
  }
  QCOMPARE(pages, (c.count() + ThumbnailWindow::kSlots) / ThumbnailWindow::kSlots);
  while (t->backward_button()->isEnabled()) {
    t->backward_button()->click();
    f.deferred(QStringLiteral("Timer9"))->fire();
    check_page();
  }
  QCOMPARE(f.shows().paging().thumb_base(), 1);
}

void TestHostileGui::slide_shows() {
  HostileFixture f;
  const QSet<QString> broken = f.write_directory();
  f.load(f.pics());
  Catalogue& c = f.cat();
  const int n = c.count();
  auto slide_picture = [&f]() -> std::shared_ptr<CurrentPicture> {
    SlideWindow* slide = f.shows().slide_window();
    if (!slide) return nullptr;
    slide->grab();
    if (!f.wait_until_drawn()) return nullptr;
    return slide->picture1()->picture();
  };

  // The directory show: every entry once, then it ends by itself.
  f.start_show("Slide", "slide_sec");
  DeferredAction* timer2 = f.deferred(QStringLiteral("Timer2"));
  QVERIFY(timer2->is_armed());
  int steps = 0;
  while (timer2->is_armed() && steps <= n + 1) {
    timer2->fire();
    ++steps;
    if (!timer2->is_armed()) break;
    QCOMPARE(f.file_hole(), c.file_name(c.cur_index()));
    const auto picture = slide_picture();
    if (!broken.contains(c.file_name(c.cur_index())))
      QVERIFY2(picture, qPrintable(c.file_name(c.cur_index()) + " shows no picture"));
    if (picture) QCOMPARE(picture->path(), c.disk_path_of(c.cur_index()));
  }
  QCOMPARE(steps, n);
  QVERIFY(!f.shows().slide_window());
  f.deferred(QStringLiteral("Timer3"))->fire();

  // The list show over every entry: each picture is the file that the main
  // window shows for that name.
  f.action(QStringLiteral("file_back"))->trigger();
  for (int k = 1; k <= n; ++k) {
    f.action(QStringLiteral("List_Add"))->trigger();
    f.forward();
  }
  QCOMPARE(f.form().session().image_list().list_count(), n);
  f.start_show("list_slide", "l_slide");
  DeferredAction* timer6 = f.deferred(QStringLiteral("Timer6"));
  steps = 0;
  while (timer6->is_armed() && steps <= n + 1) {
    timer6->fire();
    ++steps;
    if (!timer6->is_armed()) break;
    const QString name = f.form().session().image_list().list_file(f.shows().list_slide_pos());
    const auto picture = slide_picture();
    QCOMPARE(f.shows().slide_window()->windowTitle(), name);
    if (!broken.contains(name)) QVERIFY2(picture, qPrintable(name + " shows no picture"));
    if (picture) QCOMPARE(resolve_path(picture->path()), c.disk_path_of(f.cell_of(name)));
  }
  QCOMPARE(steps, n + 1);
  QVERIFY(!f.shows().slide_window());
  f.deferred(QStringLiteral("Timer3"))->fire();
  QCOMPARE(c.count(), n);
}

void TestHostileGui::search_save_and_exports() {
  HostileFixture f;
  f.write_directory();
  f.load(f.pics());
  Catalogue& c = f.cat();
  const int n = c.count();
  auto text = [](int k, const QString& name) {
    return QStringLiteral("Desc %1: comma, \"quoted\" & <i>%2</i> é ß 10\u00a0km\n@not a name line\n  indented;")
        .arg(k)
        .arg(name);
  };
  f.type_descriptions(text);
  // Stored as typed, the no-break space too.
  f.action(QStringLiteral("file_back"))->trigger();
  for (int k = 1; k <= n; ++k) QCOMPARE(c.file_desc(k), text(k, c.file_name(k)));

  // Search finds each entry by its own text, the one being typed included.
  for (int k = n; k >= 1; --k) {
    f.control<QLineEdit>(QStringLiteral("search_txt"))->setText(QStringLiteral("desc %1:").arg(k));
    f.control<QPushButton>(QStringLiteral("search_button"))->click();
    QCOMPARE(c.cur_index(), k);
    QCOMPARE(f.file_hole(), c.file_name(k));
    QCOMPARE(f.form().session().typed_description(), text(k, c.file_name(k)));
  }
  f.control<QLineEdit>(QStringLiteral("search_txt"))->setText(QStringLiteral("\"; <script>"));
  f.control<QPushButton>(QStringLiteral("search_button"))->click();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The search criteria was not found."));
  QCOMPARE(c.cur_index(), 1);

  f.save_and_check();
  if (QTest::currentTestFailed()) return;

  // The directory page names every file as it stands on disk.
  f.action(QStringLiteral("HTML"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The html file LIST.HTM has been created in this directory."));
  const QString page = read_text(c.dir_text() + QStringLiteral("list.htm")).value_or(QString());
  for (int k = 1; k <= n; ++k) {
    const QString file = QFileInfo(c.disk_path_of(k)).fileName();
    QVERIFY2(page.contains(u'"' + file.toHtmlEscaped() + u'"'), qPrintable(file));
    QVERIFY(page.contains(text(k, c.file_name(k)).replace(u'\n', QStringLiteral("\r\n"))));
  }

  f.action(QStringLiteral("TXT"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The html file LIST.TXT has been created in this directory."));
  const QStringList listing = read_lines(c.dir_text() + QStringLiteral("list.txt")).value_or(QStringList());
  for (int k = 1; k <= n; ++k) QVERIFY(listing.contains(c.file_name(k) + QStringLiteral(" : ")));

  // The list page copies every picture, the file the window shows.
  f.action(QStringLiteral("file_back"))->trigger();
  for (int k = 1; k <= n; ++k) {
    f.action(QStringLiteral("List_Add"))->trigger();
    f.forward();
  }
  f.action(QStringLiteral("List_HTML"))->trigger();
  const QString folder = QDir(f.work_path("VDHTML")).absolutePath() + u'/';
  QCOMPARE(f.form().notice_text(), QStringLiteral("LIST_WEB.HTM has been created in %1.").arg(folder));
  for (int k = 1; k <= n; ++k) {
    // The copy is named as the list names it, in upper case.
    QCOMPARE(read_bytes(resolve_path(folder + c.file_name(k))), read_bytes(c.disk_path_of(k)));
  }
  QVERIFY(QFile::exists(folder + kListPageName));
}

void TestHostileGui::awkward_name_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("entry");  // empty: not taken into the catalogue
  QTest::newRow("blank") << QByteArray("with blank.jpg") << "WITH BLANK.JPG";
  QTest::newRow("double quotes") << QByteArray("say \"cheese\".jpg") << "SAY \"CHEESE\".JPG";
  QTest::newRow("single quote") << QByteArray("it's.bmp") << "IT'S.BMP";
  QTest::newRow("semicolon") << QByteArray("semi;colon.gif") << "SEMI;COLON.GIF";
  QTest::newRow("ampersand") << QByteArray("fish&chips.jpg") << "FISH&CHIPS.JPG";
  QTest::newRow("less than") << QByteArray("a<b.jpg") << "A<B.JPG";
  QTest::newRow("e acute") << QByteArray("caf\xc3\xa9.jpg") << "CAFÉ.JPG";
  QTest::newRow("sharp s") << QByteArray("Stra\xc3\x9f" "e.jpg") << "STRASSE.JPG";
  QTest::newRow("line break") << QByteArray("line\nbreak.jpg") << "";
  QTest::newRow("carriage return") << QByteArray("line\rbreak.jpg") << "";
  QTest::newRow("not UTF-8") << QByteArray("bad\xff\xfe.jpg") << "";
  QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9.jpg") << "";
}

void TestHostileGui::awkward_name() {
  QFETCH(QByteArray, name);
  QFETCH(QString, entry);
  HostileFixture f;
  QVERIFY(write_raw(f.pics(), "red.jpg", solid_picture("red.jpg", kRed)));
  const QByteArray bytes = solid_picture(name, kBlue);
  if (!write_raw(f.pics(), name, bytes))
    QSKIP("The file system refuses this name; nothing to test");
  f.load(f.pics());
  Catalogue& c = f.cat();
  QStringList expected{QStringLiteral("RED.JPG")};
  if (!entry.isEmpty()) expected.append(entry);
  QStringList listed = f.names();
  listed.sort();
  expected.sort();
  QCOMPARE(listed, expected);

  if (entry.isEmpty()) {
    // Left out, and left alone by everything that writes.
    f.desc()->setPlainText(QStringLiteral("red one"));
    f.save_and_check();
    f.action(QStringLiteral("HTML"))->trigger();
    f.action(QStringLiteral("TXT"))->trigger();
    QCOMPARE(read_lines(c.description_file_path()).value(),
             (QStringList{"@RED.JPG", "red one", "@END,0"}));
    QCOMPARE(read_raw(f.pics(), name), bytes);
    return;
  }

  f.jump(entry);
  const QString on_disk = f.pics(QString::fromUtf8(name));
  QCOMPARE(f.picture_area()->picture()->path(), on_disk);
  QVERIFY(!has_red(f.painted_area()));
  f.desc()->setPlainText(QStringLiteral("about ") + entry + QStringLiteral(", \"quoted\" & <b>bold</b>"));
  f.save_and_check();
  if (QTest::currentTestFailed()) return;

  f.action(QStringLiteral("HTML"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The html file LIST.HTM has been created in this directory."));
  f.action(QStringLiteral("TXT"))->trigger();
  QVERIFY(read_lines(f.pics("list.txt"))->contains(entry + QStringLiteral(" : ")));
  f.action(QStringLiteral("List_Add"))->trigger();
  f.action(QStringLiteral("List_HTML"))->trigger();
  QCOMPARE(read_bytes(resolve_path(f.work_path("VDHTML/") + entry)), bytes);

  // Delete removes exactly this file.
  f.action(QStringLiteral("file_delete"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("This file has been deleted."));
  QVERIFY(!exists_raw(f.pics(), name));
  QVERIFY(exists_raw(f.pics(), "red.jpg"));
  f.save_and_check();
  QCOMPARE(read_lines(c.description_file_path())->first(), QStringLiteral("@RED.JPG"));
}

void TestHostileGui::names_differing_only_in_case() {
  // Pairs such as d.jpg and D.JPG are one entry. Whichever file the window
  // shows for it is the one that the page links, the list copies and
  // Delete removes. The pairs are made in both orders, so that the
  // directory lists the lower-case name first for some of them.
  HostileFixture f;
  const QString letters = QStringLiteral("bcdefghi");
  for (qsizetype i = 0; i < letters.size(); ++i) {
    const QByteArray lower = letters.mid(i, 1).toLatin1() + ".jpg";
    const QByteArray upper = lower.toUpper();
    const bool lower_first = i % 2 == 0;
    QVERIFY(write_raw(f.pics(), lower_first ? lower : upper, solid_picture("x.jpg", lower_first ? kGreen : kBlue)));
    QVERIFY(write_raw(f.pics(), lower_first ? upper : lower, solid_picture("x.jpg", lower_first ? kBlue : kGreen)));
  }
  f.load(f.pics());
  Catalogue& c = f.cat();
  QCOMPARE(c.count(), int(letters.size()));

  f.action(QStringLiteral("HTML"))->trigger();
  const QString page = read_text(f.pics("list.htm")).value_or(QString());
  for (int k = 1; k <= c.count(); ++k) {
    f.jump(c.file_name(k));
    const QString shown = f.picture_area()->picture()->path();
    const QString file = QFileInfo(shown).fileName();
    QVERIFY2(page.contains(u'"' + file + u'"'), qPrintable(file));
    f.action(QStringLiteral("List_Add"))->trigger();
  }
  f.action(QStringLiteral("List_HTML"))->trigger();

  for (int k = 1; k <= c.count(); ++k) {
    f.jump(c.file_name(k));
    const QString shown = f.picture_area()->picture()->path();
    const QString file = QFileInfo(shown).fileName();
    const QString other = f.pics(file == file.toUpper() ? file.toLower() : file.toUpper());
    QCOMPARE(read_bytes(resolve_path(f.work_path("VDHTML/") + c.file_name(k))), read_bytes(shown));
    const QByteArray kept = read_bytes(other);
    f.action(QStringLiteral("file_delete"))->trigger();
    QCOMPARE(f.form().notice_text(), QStringLiteral("This file has been deleted."));
    QVERIFY2(!QFile::exists(shown), qPrintable(file + QStringLiteral(" shown, but not deleted")));
    QCOMPARE(read_bytes(other), kept);
  }
}

QTEST_MAIN(TestHostileGui)
#include "test_hostile_gui.moc"
