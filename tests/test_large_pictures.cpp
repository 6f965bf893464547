// Phone-sized pictures of 108 and 200 megapixels: admitted by what is
// decoded for them, shown in Fit mode, at Actual Size (decoding only the part
// on screen), on a thumbnail page and in the slide window; parts decoded in
// the right place for every EXIF orientation; pictures that cannot be
// decoded small enough still refused before anything is decoded; and the
// slide window's fit of pictures larger than the screen.

#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "core/display/fit_within.h"
#include "gui/display/picture_controls.h"
#include "core/pictures/decode_budget.h"
#include "core/pictures/picture_loader.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/large_jpeg.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <thread>

using namespace vandrel;
using namespace vandrel::fixtures;
using namespace vandrel::testing;

namespace {

const QSize k108(12000, 9000);
const QSize k200(16320, 12240);

// Whether the image has something other than black inside `area`.
bool drawn_in(const QImage& image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); y += 7)
    for (int x = area.left(); x <= area.right(); x += 7)
      if (qGray(image.pixel(x, y)) > 10) return true;
  return false;
}

}  // namespace

class TestLargePictures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void admitted_by_what_is_decoded_data();
  void admitted_by_what_is_decoded();
  void refused_before_decoding_data();
  void refused_before_decoding();
  void parts_follow_the_exif_orientation_data();
  void parts_follow_the_exif_orientation();

  void fit_and_actual_size_in_the_main_window_data();
  void fit_and_actual_size_in_the_main_window();
  void thumbnail_page_of_large_pictures();
  void slide_window_fits_large_pictures_data();
  void slide_window_fits_large_pictures();
  void zoom_decodes_only_what_is_on_screen();
  void fit_within_never_enlarges();
  void decodes_share_a_memory_budget();

 private:
  QTemporaryDir tmp_;
  QString pics_;  // the two large pictures, and nothing else
};

void TestLargePictures::initTestCase() {
  QVERIFY(tmp_.isValid());
  QVERIFY(QDir(tmp_.path()).mkdir(QStringLiteral("large")));
  pics_ = tmp_.filePath(QStringLiteral("large")) + u'/';
  // A portrait phone photo is stored sideways with its orientation tag.
  QVERIFY(write_large_jpeg(pics_ + QStringLiteral("p108.jpg"), k108));
  QVERIFY(write_large_jpeg(pics_ + QStringLiteral("p200.jpg"), k200, {.exif_orientation = 6}));
}

void TestLargePictures::admitted_by_what_is_decoded_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("shown");
  QTest::newRow("108 MP") << "p108.jpg" << k108;
  QTest::newRow("200 MP, stored sideways") << "p200.jpg" << k200.transposed();
}

void TestLargePictures::admitted_by_what_is_decoded() {
  QFETCH(QString, name);
  QFETCH(QSize, shown);
  const QString path = pics_ + name;
  QString error;
  QCOMPARE(read_picture_size(path, &error), shown);

  // Whole, it would take 400 to 800 MB: refused, with the reason.
  QVERIFY(load_picture(path, &error).isNull());
  QVERIFY2(error.startsWith(QStringLiteral("The picture is too large to show at its own size")),
           qPrintable(error));

  error.clear();
  const QImage fit = load_picture_scaled(path, QSize(529, 397), &error);
  QVERIFY2(!fit.isNull(), qPrintable(error));
  QCOMPARE(fit.size(), QSize(529, 397));

  // The part of the image screen at the bottom-right corner, upright.
  const QRect corner(QPoint(shown.width() - 529, shown.height() - 537), QSize(529, 537));
  const QImage part = load_picture_part(path, corner, &error);
  QVERIFY2(!part.isNull(), qPrintable(error));
  QCOMPARE(part.size(), corner.size());
  // The same place in the scaled picture has about the same colour.
  const QImage small = load_picture_scaled(path, shown / 8);
  const QRgb in_part = part.pixel(264, 268);
  const QRgb in_small = small.pixel((corner.left() + 264) / 8, (corner.top() + 268) / 8);
  QVERIFY2(qAbs(qGray(in_part) - qGray(in_small)) < 40,
           qPrintable(QStringLiteral("%1 against %2").arg(qGray(in_part)).arg(qGray(in_small))));
}

void TestLargePictures::refused_before_decoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  // Its decoder keeps every coefficient: 600 MB for 200 megapixels.
  QTest::newRow("progressive JPEG of 200 MP")
      << progressive_jpeg_claiming(k200) << "The picture is too large (16320 x 12240 pixels): a "
                                       "progressive JPEG of that size needs";
  QTest::newRow("progressive JPEG of 65500 a side")
      << progressive_jpeg_claiming(QSize(65500, 65500)) << "The picture is too large (65500 x 65500";
  QTest::newRow("BMP of 200 MP") << bmp_claiming(k200) << "The picture is too large (16320 x 12240";
  QTest::newRow("GIF of 200 MP")
      << gif_claiming(k200, k200) << "The picture is too large (16320 x 12240";
}

void TestLargePictures::refused_before_decoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QVERIFY(!bytes.isEmpty());
  const QString path = tmp_.filePath(QStringLiteral("forged"));
  QVERIFY(write_file(path, bytes));
  QString error;
  QVERIFY(!read_picture_size(path, &error).isValid());
  QVERIFY2(error.startsWith(reason), qPrintable(error));
  // The loader's own refusal, not a decoder's failure part way.
  error.clear();
  QVERIFY(load_picture_scaled(path, QSize(89, 89), &error).isNull());
  QVERIFY2(error.startsWith(reason), qPrintable(error));
  error.clear();
  QVERIFY(load_picture_part(path, QRect(0, 0, 529, 537), &error).isNull());
  QVERIFY2(error.startsWith(reason), qPrintable(error));
  QVERIFY(!CurrentPicture::open(path));
}

void TestLargePictures::parts_follow_the_exif_orientation_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<bool>("progressive");
  for (int o = 1; o <= 8; ++o)
    QTest::addRow("orientation %d", o) << o << false;
  QTest::newRow("progressive, turned clockwise") << 6 << true;
}

void TestLargePictures::parts_follow_the_exif_orientation() {
  QFETCH(int, orientation);
  QFETCH(bool, progressive);
  const QString path = tmp_.filePath(QStringLiteral("turned%1.jpg").arg(orientation));
  if (progressive) {
    QVERIFY(write_large_jpeg(path, QSize(1000, 600),
                             {.progressive = true, .exif_orientation = orientation}));
  } else {
    QVERIFY(write_file(path, jpeg_bytes(photo_like(QSize(1000, 600)), 85, orientation)));
  }
  const QImage whole = load_picture(path);
  QVERIFY(!whole.isNull());
  // A part off every edge and off the 8-pixel blocks.
  const QRect part(131, 67, 301, 203);
  QString error;
  const QImage decoded = load_picture_part(path, part, &error);
  QVERIFY2(!decoded.isNull(), qPrintable(error));
  QCOMPARE(decoded.size(), part.size());
  QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32),
           whole.copy(part).convertToFormat(QImage::Format_RGB32));
  // A part reaching past the picture is cut to it.
  const QRect past(whole.width() - 50, whole.height() - 40, 200, 200);
  QCOMPARE(load_picture_part(path, past).size(), QSize(50, 40));
}

void TestLargePictures::fit_and_actual_size_in_the_main_window_data() {
  QTest::addColumn<bool>("actual");
  QTest::newRow("Fit") << false;
  QTest::newRow("Actual Size") << true;
}

void TestLargePictures::fit_and_actual_size_in_the_main_window() {
  QFETCH(bool, actual);
  MainWindowFixture f;
  f.load(pics_);
  f.form().show();
  Catalogue& c = f.form().session().catalogue();
  QVERIFY(c.file_name(2).size() > 0);
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  if (actual) {
    QTest::mouseClick(f.control(QStringLiteral("Check2")), Qt::LeftButton, {}, QPoint(6, 8));
    f.deferred(QStringLiteral("refresh_timer"))->fire();
  }
  PictureControl* shown = actual ? static_cast<PictureControl*>(spot) : hole;
  for (int k = 1; k <= 2; ++k) {
    if (k == 2) f.control<QPushButton>(QStringLiteral("Command2"))->click();
    QCOMPARE(c.cur_index(), k);
    QVERIFY2(shown->picture(), qPrintable(c.file_name(k)));
    const QSize size = shown->picture()->size();
    QVERIFY(size == k108 || size == k200.transposed());
    const QImage screen = f.form().grab().toImage();
    const QRect area(shown->mapTo(&f.form(), QPoint(2, 2)), QSize(300, 300));
    QVERIFY2(drawn_in(screen, area), qPrintable(c.file_name(k)));
    QVERIFY(!shown->picture()->decoded_whole());
    if (actual) QVERIFY(shown->picture()->shown_in_parts());
  }
}

void TestLargePictures::thumbnail_page_of_large_pictures() {
  MainWindowFixture f;
  f.load(pics_);
  f.action(QStringLiteral("thumbnail"))->trigger();
  ThumbnailWindow* t = f.form().shows().thumbnail_window();
  QVERIFY(t);
  f.deferred(QStringLiteral("Timer4"))->fire();
  QTRY_VERIFY(!f.form().shows().thumb_page_filling());
  for (int k = 1; k <= 2; ++k) {
    const QImage thumb = t->image(k)->pixmap().toImage();
    QVERIFY(!thumb.isNull());
    QVERIFY(drawn_in(thumb, thumb.rect()));
  }
}

void TestLargePictures::slide_window_fits_large_pictures_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("picture");
  QTest::newRow("200 MP, stored sideways") << "p200.jpg" << k200.transposed();
  QTest::newRow("4000x3000") << "p4000.jpg" << QSize(4000, 3000);
  QTest::newRow("300x200, at its own size") << "p300.jpg" << QSize(300, 200);
}

void TestLargePictures::slide_window_fits_large_pictures() {
  QFETCH(QString, name);
  QFETCH(QSize, picture);
  const QString path = name == u"p200.jpg" ? pics_ + name : tmp_.filePath(name);
  if (!QFile::exists(path)) QVERIFY(write_photo_jpeg(path, picture));

  SlideWindow window;
  window.show_picture(path);
  QTRY_VERIFY(window.drawn());
  window.size_to_picture();
  window.show();
  PictureBox* box = window.picture1();
  QVERIFY(box->picture());
  const QSize room = window.picture_room();
  const QSize drawn = box->drawn_size();
  QCOMPARE(box->size(), drawn);
  QVERIFY(drawn.width() <= room.width() && drawn.height() <= room.height());
  if (picture.width() <= room.width() && picture.height() <= room.height()) {
    QCOMPARE(drawn, picture);
  } else {
    // Scaled down to the room on one side, proportions kept.
    QVERIFY(drawn.width() == room.width() || drawn.height() == room.height());
    QVERIFY(qAbs(double(drawn.width()) / drawn.height() -
                 double(picture.width()) / picture.height()) < 0.01);
  }
  // Drawn whole from the top-left corner, black beyond it.
  const QImage shot = window.grab().toImage();
  QVERIFY(drawn_in(shot, QRect(QPoint(0, 0), drawn).adjusted(drawn.width() * 3 / 4,
                                                              drawn.height() * 3 / 4, -1, -1)));
  if (shot.width() > drawn.width() + 2)
    QVERIFY(!drawn_in(shot, QRect(drawn.width() + 1, 0, 1, shot.height())));
  QVERIFY(!box->picture()->decoded_whole() || picture.width() <= 300);
}

void TestLargePictures::zoom_decodes_only_what_is_on_screen() {
  SlideWindow window;
  window.show_picture(pics_ + QStringLiteral("p200.jpg"));
  QTRY_VERIFY(window.drawn());
  window.size_to_picture();
  window.show();
  const auto picture = window.picture1()->picture();
  QVERIFY(picture);
  const QSize shown = k200.transposed();
  // In step by step to its own size, out again through every eighth, then
  // panned to the far corner: each step ends drawn sharp (its tiles decoded
  // off the window's thread), the whole picture is never decoded, and
  // something is drawn.
  const QList<std::function<void()>> steps = {
      [&] { window.zoom_in(); },       [&] { window.zoom_in(); },
      [&] { window.actual_size(); },   [&] { window.pan_by(QPoint(-1000000, -1000000)); },
      [&] { window.zoom_out(); },      [&] { window.zoom_out(); },
      [&] { window.zoom_out(); },      [&] { window.zoom_out(); },
  };
  auto* zoomed = static_cast<ZoomedPicture*>(window.picture1());
  for (qsizetype k = 0; k < steps.size(); ++k) {
    steps[k]();
    const QString step = QStringLiteral("step %1, scale %2").arg(k).arg(window.zoom().scale());
    QTRY_VERIFY2_WITH_TIMEOUT(zoomed->drawn_sharp(), qPrintable(step), 60000);
    const QImage shot = zoomed->grab().toImage();
    QVERIFY2(!picture->decoded_whole(), qPrintable(step));
    const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
    QVERIFY2(drawn_in(shot, middle), qPrintable(step));
  }
  // At its own size and panned, the far corner is what is on screen.
  window.actual_size();
  window.pan_by(QPoint(-1000000, -1000000));
  const QRect part = window.zoom().visible_part();
  QCOMPARE(part.bottomRight(), QPoint(shown.width() - 1, shown.height() - 1));
}

void TestLargePictures::fit_within_never_enlarges() {
  QCOMPARE(fit_within(QSize(300, 200), QSize(800, 567)), QSize(300, 200));
  QCOMPARE(fit_within(QSize(800, 567), QSize(800, 567)), QSize(800, 567));
  QCOMPARE(fit_within(QSize(4000, 3000), QSize(800, 567)), QSize(756, 567));
  QCOMPARE(fit_within(QSize(30000, 2000), QSize(800, 567)), QSize(800, 53));
  QCOMPARE(fit_within(QSize(100000, 10), QSize(800, 567)), QSize(800, 1));
}

void TestLargePictures::decodes_share_a_memory_budget() {
  // Eight workers each decoding a 200-megapixel JPEG at 1/8: one at a
  // time, however many cores there are.
  const qint64 eighth_of_200mp = qint64(2040) * 1530 * 4;
  std::atomic<int> running = 0, most = 0;
  QThreadPool pool;
  pool.setMaxThreadCount(8);
  QList<QFuture<void>> jobs;
  for (int i = 0; i < 8; ++i)
    jobs << QtConcurrent::run(&pool, [&] {
      DecodeBudgetShare share(eighth_of_200mp);
      const int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --running;
    });
  for (QFuture<void>& job : jobs) job.waitForFinished();
  QCOMPARE(most.load(), 1);
  // One decode over the whole budget still runs, alone.
  DecodeBudgetShare alone(kDecodeBudgetBytes * 4);
}

QTEST_MAIN(TestLargePictures)
#include "test_large_pictures.moc"
