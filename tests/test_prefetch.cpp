// The next picture decoded ahead: handed out only for the same path, the
// same size drawn and an unchanged file; Forward onto a prefetched picture
// shows the file as it is on disk, even when it was replaced in between.

#include "core/display/current_picture.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "core/display/picture_prefetch.h"
#include "gui/shows/slide_window.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QDateTime>
#include <QScreen>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A single-colour JPEG at quality 90 lets one pixel tell which file version was drawn.
bool write_solid_jpeg(const QString& path, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path, "jpeg", 90);
}

// Each channel may differ by less than 20, because JPEG compression shifts a solid colour
// slightly.
bool near(QRgb c, QColor colour) {
  return std::abs(qRed(c) - colour.red()) < 20 && std::abs(qGreen(c) - colour.green()) < 20 &&
         std::abs(qBlue(c) - colour.blue()) < 20;
}

}  // namespace

class TestPrefetch : public QObject {
  Q_OBJECT

 private slots:
  void handed_out_only_while_everything_matches_data();
  void handed_out_only_while_everything_matches();
  void whole_picture_for_an_empty_box();
  void forward_shows_the_file_as_it_is_now_data();
  void forward_shows_the_file_as_it_is_now();
  void next_slide_ready_within_a_screen_of_memory_data();
  void next_slide_ready_within_a_screen_of_memory();
};

// change names the one thing altered between prepare and take. Only the "nothing" row may hand the
// picture out.
void TestPrefetch::handed_out_only_while_everything_matches_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("handed_out");
  QTest::newRow("nothing") << QString() << true;
  QTest::newRow("other box") << QStringLiteral("box") << false;
  QTest::newRow("other path") << QStringLiteral("path") << false;
  QTest::newRow("file replaced") << QStringLiteral("file") << false;
  QTest::newRow("file touched") << QStringLiteral("mtime") << false;
  QTest::newRow("dropped") << QStringLiteral("drop") << false;
}

// The picture is prepared for a in a 300x200 box and waited for, so take never races the decode.
// The 1200x800 photo has the same 3:2 shape as the box, so it is handed out at exactly 300x200.
void TestPrefetch::handed_out_only_while_everything_matches() {
  QFETCH(QString, change);
  QFETCH(bool, handed_out);
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.jpg"));
  const QString b = dir.filePath(QStringLiteral("b.jpg"));
  QVERIFY(fixtures::write_photo_jpeg(a, QSize(1200, 800)));
  QVERIFY(fixtures::write_photo_jpeg(b, QSize(1200, 800)));
  const QSize box(300, 200);

  PicturePrefetch prefetch;
  prefetch.prepare(a, box);
  prefetch.wait_until_ready();
  QSize asked = box;
  QString path = a;
  // A box only one pixel wider is already a mismatch.
  if (change == u"box") asked = QSize(301, 200);
  if (change == u"path") path = b;
  if (change == u"file") QVERIFY(write_solid_jpeg(a, QSize(1200, 800), Qt::red));
  // This row only moves the modification time back an hour and leaves the bytes alone, so a
  // changed timestamp by itself is enough to refuse.
  if (change == u"mtime") {
    QFile f(a);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime));
  }
  if (change == u"drop") prefetch.drop();
  const QImage taken = prefetch.take(path, asked);
  QCOMPARE(!taken.isNull(), handed_out);
  if (handed_out) QCOMPARE(taken.size(), box);
  // Taken once only.
  QVERIFY(prefetch.take(path, asked).isNull());
}

// An empty QSize asks for the whole picture. The written 640x480 photo comes back as 480x640, with
// its sides swapped. adopt keeps the same image, as the equal cacheKey shows, and marks it decoded
// whole.
void TestPrefetch::whole_picture_for_an_empty_box() {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.jpg"));
  QVERIFY(fixtures::write_photo_jpeg(a, QSize(640, 480), 6));
  PicturePrefetch prefetch;
  prefetch.prepare(a, QSize());
  prefetch.wait_until_ready();
  const QImage taken = prefetch.take(a, QSize());
  QCOMPARE(taken.size(), QSize(480, 640));
  auto picture = CurrentPicture::open(a);
  picture->adopt(taken);
  QVERIFY(picture->decoded_whole());
  QCOMPARE(picture->whole().cacheKey(), taken.cacheKey());
}

void TestPrefetch::forward_shows_the_file_as_it_is_now_data() {
  QTest::addColumn<bool>("replaced");
  QTest::newRow("unchanged") << false;
  QTest::newRow("replaced after the prefetch") << true;
}

// In the replaced row, b.jpg is rewritten in red after its blue prefetch is ready. Forward must
// then draw red at the centre, so the stale prefetched picture is not shown.
void TestPrefetch::forward_shows_the_file_as_it_is_now() {
  QFETCH(bool, replaced);
  MainWindowFixture f;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    QVERIFY(write_solid_jpeg(f.pics(QString::fromLatin1(name)), QSize(1200, 800), Qt::blue));
  f.load(f.pics() + u'/');
  ImageDisplay& display = f.form().image_display();
  // In Fit mode the picture after the one shown is decoded ahead.
  QVERIFY(display.prefetch().prepared_path().endsWith(QStringLiteral("b.jpg"), Qt::CaseInsensitive));
  display.prefetch().wait_until_ready();
  if (replaced) QVERIFY(write_solid_jpeg(f.pics(QStringLiteral("b.jpg")), QSize(1200, 800), Qt::red));

  // Stepping forward from a.jpg reaches b.jpg, the picture that was prefetched.
  display.show_current(Step::Forward);
  QVERIFY(f.wait_until_drawn());
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QVERIFY(hole->picture());
  QVERIFY(hole->picture()->path().endsWith(QStringLiteral("b.jpg"), Qt::CaseInsensitive));
  const QImage drawn = hole->grab().toImage();
  QVERIFY(near(drawn.pixel(drawn.width() / 2, drawn.height() / 2), replaced ? Qt::red : Qt::blue));
  // And the one after is on its way.
  QVERIFY(display.prefetch().prepared_path().endsWith(QStringLiteral("c.jpg"), Qt::CaseInsensitive));
}

// share_of_screen scales the next picture against the screen's device pixels. Half a screen is
// decoded ahead, and twice a screen is not.
void TestPrefetch::next_slide_ready_within_a_screen_of_memory_data() {
  QTest::addColumn<double>("share_of_screen");
  QTest::addColumn<bool>("ready");
  QTest::newRow("half the screen") << 0.5 << true;
  QTest::newRow("twice the screen") << 2.0 << false;
}

void TestPrefetch::next_slide_ready_within_a_screen_of_memory() {
  QFETCH(double, share_of_screen);
  QFETCH(bool, ready);
  QTemporaryDir dir;
  const QString next = dir.filePath(QStringLiteral("next.jpg"));
  auto* slide = new SlideWindow;
  // Multiplying by devicePixelRatio turns the screen size into device pixels, the unit the limit
  // is checked in.
  const QSize screen = slide->screen()->size() * slide->devicePixelRatio();
  QVERIFY(write_solid_jpeg(next, (QSizeF(screen) * share_of_screen).toSize(), Qt::green));
  slide->prepare_next(next);
  slide->show_picture(next);
  QTRY_VERIFY(slide->drawn());
  // Decoded whole before anything was drawn only when it was prepared.
  QCOMPARE(slide->picture1()->picture()->decoded_whole(), ready);
  // The window is made with new and has no parent, so it is deleted here.
  delete slide;
}

QTEST_MAIN(TestPrefetch)
#include "test_prefetch.moc"
