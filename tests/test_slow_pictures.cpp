// A picture slow to read never stops the window: with the reads of one file
// held by the decode gate, the window's thread goes on answering, the
// picture control shows the stand-in under the busy pointer, a new step
// gives the held picture up, and once the read ends everything shown is
// what it is when the picture reads at once. A slide's interval runs from
// when its picture is drawn.

#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "core/display/entry_order.h"
#include "core/lists/image_list.h"
#include "core/thumbnails/shared_thumbnail_cache.h"
#include "gui/app/open_from_outside.h"
#include "gui/display/picture_controls.h"
#include "support/exif_fixtures.h"
#include "support/held_gate.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// What the main window shows and holds, to compare a slow read with a quick one.
QStringList shown_state(MainWindowFixture& f) {
  const Catalogue& c = f.form().session().catalogue();
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  auto rect = [](const QWidget* w) {
    return QStringLiteral("%1,%2 %3x%4 %5")
        .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()).arg(w->isHidden() ? "hidden" : "shown");
  };
  return {QString::number(c.cur_index()),
          f.control<QLineEdit>(QStringLiteral("file_hole"))->text(),
          f.control<QComboBox>(QStringLiteral("combo1"))->currentText(),
          f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->toPlainText(),
          hole->picture() ? QFileInfo(hole->picture()->path()).fileName() : QString(),
          rect(hole),
          rect(spot),
          f.form().notice_text()};
}

bool queued_call_runs() {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  return QTest::qWaitFor([&ran] { return ran; }, 5000);
}

// a.jpg, b.jpg (blue and wide, its EXIF preview a red block), c.jpg, each with a
// description of its own, loaded.
void load_three(MainWindowFixture& f) {
  QVERIFY(fixtures::write_photo_jpeg(f.pics(QStringLiteral("a.jpg")), QSize(800, 600)));
  QImage blue(1200, 600, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  QImage red(160, 80, QImage::Format_RGB32);
  red.fill(Qt::red);
  QVERIFY(fixtures::write_file(f.pics(QStringLiteral("b.jpg")), fixtures::jpeg_with_preview(blue, red, 1)));
  QVERIFY(fixtures::write_photo_jpeg(f.pics(QStringLiteral("c.jpg")), QSize(600, 800)));
  f.load(f.pics() + u'/');
  Catalogue& c = f.form().session().catalogue();
  for (int k = 1; k <= 3; ++k) c.set_file_desc(k, QStringLiteral("about %1").arg(c.file_name(k)));
}

// Forward until the entry is shown, each picture drawn.
void go_to(MainWindowFixture& f, const QString& name) {
  for (int k = 0; k < 3 && f.control<QLineEdit>(QStringLiteral("file_hole"))->text().compare(
                               name, Qt::CaseInsensitive) != 0;
       ++k) {
    f.control<QPushButton>(QStringLiteral("Command2"))->click();
    QVERIFY(f.wait_until_drawn());
  }
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text().toLower(), name);
  f.form().image_display().prefetch().wait_until_ready();
}

}  // namespace

class TestSlowPictures : public QObject {
  Q_OBJECT

 private slots:
  void window_answers_and_ends_as_designed_data();
  void window_answers_and_ends_as_designed();
  void stand_in_under_the_busy_pointer_until_the_decode_data();
  void stand_in_under_the_busy_pointer_until_the_decode();
  void a_step_gives_the_held_picture_up();
  void slide_interval_counts_from_the_picture_drawn_data();
  void slide_interval_counts_from_the_picture_drawn();
};

void TestSlowPictures::window_answers_and_ends_as_designed_data() {
  QTest::addColumn<QString>("path");
  QTest::newRow("Forward") << QStringLiteral("forward");
  QTest::newRow("Back") << QStringLiteral("back");
  QTest::newRow("name box") << QStringLiteral("name box");
  QTest::newRow("search hit") << QStringLiteral("search");
  QTest::newRow("View") << QStringLiteral("view");
  QTest::newRow("opened from outside") << QStringLiteral("outside");
}

void TestSlowPictures::window_answers_and_ends_as_designed() {
  QFETCH(QString, path);
  // The same path driven twice, the picture quick and then slow; both end
  // in the same state.
  QStringList ends[2];
  for (int slow = 0; slow <= 1; ++slow) {
    MainWindowFixture f;
    load_three(f);
    HeldGate files(false);
    go_to(f, path == u"back" ? QStringLiteral("c.jpg")
             : path == u"view" ? QStringLiteral("b.jpg")
                               : QStringLiteral("a.jpg"));
    if (slow) files.hold(QStringLiteral("b.jpg"));

    if (path == u"forward") {
      f.control<QPushButton>(QStringLiteral("Command2"))->click();
    } else if (path == u"back") {
      f.control<QPushButton>(QStringLiteral("Command1"))->click();
    } else if (path == u"name box") {
      auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
      const int target = combo->findText(QStringLiteral("B.JPG"), Qt::MatchFixedString);
      combo->setCurrentIndex(target);
      emit combo->activated(target);
    } else if (path == u"search") {
      f.control<QLineEdit>(QStringLiteral("search_txt"))->setText(QStringLiteral("about B.JPG"));
      f.control<QPushButton>(QStringLiteral("search_button"))->click();
    } else if (path == u"view") {
      f.action(QStringLiteral("file_view"))->trigger();
    } else if (path == u"outside") {
      // As the command line or a drop: the directory loads, then its picture.
      QVERIFY(open_from_outside(f.form(), f.pics(QStringLiteral("b.jpg"))));
      f.deferred(QStringLiteral("Timer1"))->fire();
    }
    if (slow) {
      QTRY_VERIFY(files.waiting() >= 1);
      QVERIFY(queued_call_runs());
      QVERIFY(files.waiting() >= 1);
      const auto* control = path == u"view"
                                ? static_cast<QWidget*>(f.form().findChild<ShowCommands*>(QStringLiteral("show_commands"))->slide_window()->picture1())
                                : f.control(QStringLiteral("Image_hole"));
      QCOMPARE(control->cursor().shape(), Qt::BusyCursor);
      files.open();
    }
    QVERIFY(f.wait_until_drawn());
    ends[slow] = shown_state(f);
    if (path == u"view") {
      const SlideWindow* view = f.form().findChild<ShowCommands*>(QStringLiteral("show_commands"))->slide_window();
      QVERIFY(view->picture1()->picture());
      ends[slow] << view->windowTitle() << QString::number(view->width()) << QString::number(view->height())
                 << QFileInfo(view->picture1()->picture()->path()).fileName();
    }
  }
  QCOMPARE(ends[1], ends[0]);
  QVERIFY(ends[0].join(u' ').contains(QStringLiteral("b.jpg"), Qt::CaseInsensitive));
}

void TestSlowPictures::stand_in_under_the_busy_pointer_until_the_decode_data() {
  QTest::addColumn<bool>("from_cache");
  QTest::newRow("the JPEG's EXIF preview") << false;
  QTest::newRow("the desktop's cached thumbnail") << true;
}

void TestSlowPictures::stand_in_under_the_busy_pointer_until_the_decode() {
  QFETCH(bool, from_cache);
  MainWindowFixture f;
  f.form().show();
  load_three(f);
  const QFileInfo b(f.pics(QStringLiteral("b.jpg")));
  const SharedThumbnailCache cache(SharedThumbnailCache::default_root());
  if (from_cache) {
    // The same picture without a preview of its own, and a red entry in the cache.
    QImage blue(1200, 600, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(b.filePath(), "JPEG"));
    QImage red(256, 128, QImage::Format_RGB32);
    red.fill(Qt::red);
    cache.store(QFileInfo(b.filePath()), red);
  }
  const auto forget_entry = qScopeGuard([&] {
    QFile::remove(cache.root() + QStringLiteral("/normal/") +
                  SharedThumbnailCache::entry_name(SharedThumbnailCache::file_uri(b)));
  });
  go_to(f, QStringLiteral("c.jpg"));
  HeldGate files(false);
  files.hold(QStringLiteral("b.jpg"), HeldGate::Reads::ThroughHeldFile);
  // Back: the picture before is not decoded ahead, so its own decode is held.
  f.control<QPushButton>(QStringLiteral("Command1"))->click();
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QTRY_COMPARE(files.waiting(), 1);
  QVERIFY(hole->picture() && hole->picture()->path().endsWith(QStringLiteral("b.jpg"), Qt::CaseInsensitive));
  // The stand-in drawn at the picture's place and size, under the busy pointer.
  QCOMPARE(hole->cursor().shape(), Qt::BusyCursor);
  QImage drawn = hole->grab().toImage();
  QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)).red() > 200, true);
  const QSize stand_in_size = hole->size();
  QCOMPARE(stand_in_size.width(), 369);  // fitted to the screen's width

  files.open();
  QVERIFY(f.wait_until_drawn());
  drawn = hole->grab().toImage();
  QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)).blue() > 200, true);
  QCOMPARE(hole->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(hole->size(), stand_in_size);
}

void TestSlowPictures::a_step_gives_the_held_picture_up() {
  MainWindowFixture f;
  load_three(f);
  HeldGate files(false);
  files.hold(QStringLiteral("b.jpg"));
  auto* forward = f.control<QPushButton>(QStringLiteral("Command2"));
  forward->click();
  QTRY_VERIFY(files.waiting() >= 1);
  // Taken while the slow picture is held, and shown without waiting for it.
  forward->click();
  QVERIFY(f.wait_until_drawn());
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QVERIFY(hole->picture()->path().endsWith(QStringLiteral("c.jpg"), Qt::CaseInsensitive));
  QVERIFY(files.waiting() >= 1);
  const QStringList before = shown_state(f);
  // The held picture, read at last, is put up nowhere.
  files.open();
  QTRY_COMPARE(files.waiting(), 0);
  QVERIFY(queued_call_runs());
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(shown_state(f), before);
}

void TestSlowPictures::slide_interval_counts_from_the_picture_drawn_data() {
  QTest::addColumn<bool>("list_show");
  QTest::newRow("directory show") << false;
  QTest::newRow("list show") << true;
}

void TestSlowPictures::slide_interval_counts_from_the_picture_drawn() {
  QFETCH(bool, list_show);
  MainWindowFixture f;
  load_three(f);
  if (list_show) {
    ImageList& list = f.form().session().image_list();
    const Catalogue& c = f.form().session().catalogue();
    for (int k = 1; k <= 3; ++k) list.add_list_entry(c.dir_text(), c.file_desc(k), c.file_name(k));
  }
  f.action(QString::fromLatin1(list_show ? "list_slide" : "Slide"))->trigger();
  QWidget* dialog = MainWindowFixture::window(QString::fromLatin1(list_show ? "l_slide" : "slide_sec"));
  QVERIFY(dialog);
  dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("3"));
  dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(f.wait_until_drawn());
  DeferredAction* step = f.deferred(QString::fromLatin1(list_show ? "Timer6" : "Timer2"));
  QTRY_VERIFY(step->is_armed() && !step->is_held());
  if (list_show) {  // its first step shows a.jpg
    step->fire();
    QVERIFY(f.wait_until_drawn());
  }

  HeldGate files(false);
  files.hold(QStringLiteral("b.jpg"));
  step->fire();  // onto b.jpg
  QTRY_VERIFY(files.waiting() >= 1);
  // The clock waits while the picture is read.
  QVERIFY(step->is_armed());
  QVERIFY(step->is_held());
  files.open();
  QVERIFY(f.wait_until_drawn());
  // Drawn: the whole interval from now.
  QVERIFY(step->is_armed());
  QVERIFY(!step->is_held());
  QCOMPARE(step->interval(), 3000);
}

QTEST_MAIN(TestSlowPictures)
#include "test_slow_pictures.moc"
