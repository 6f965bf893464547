// Pictures on a screen of two device pixels to a window pixel: the image
// screen, the View window (fitted and zoomed) and the thumbnails are
// decoded at the device's pixels and drawn one picture pixel to one device
// pixel where the size allows it, never at half and scaled up. The scale
// is set before the application starts, as a dense screen would be.

#include "core/display/zoom_view.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/main_window_fixture.h"

#include <QPixmap>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Columns of one pixel, black and white by turns: scaled up from half, or
// decoded at half, they come out grey.
bool write_stripes(const QString& path, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
  return image.save(path, "BMP");
}

// How far neighbouring device pixels along the middle row of `shot` differ,
// on average (0 to 255): 255 for the stripes drawn one to one, about half
// that where they are resampled by a few pixels, near 0 where they were
// decoded at half and scaled up.
double stripe_contrast(const QImage& shot) {
  const int y = shot.height() / 2;
  double sum = 0;
  for (int x = 0; x + 1 < shot.width(); ++x)
    sum += qAbs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(x + 1, y)));
  return sum / std::max(1, shot.width() - 1);
}

}  // namespace

class TestDenseScreen : public QObject {
  Q_OBJECT

 private slots:
  void the_screen_is_dense();
  void image_screen();
  void view_window_fitted_and_zoomed();
  void thumbnails();
};

void TestDenseScreen::the_screen_is_dense() {
  QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestDenseScreen::image_screen() {
  MainWindowFixture f;
  // Twice the 640x480 image screen: fitted to it (inside its border) at
  // about one pixel a device pixel.
  QVERIFY(write_stripes(f.pics(QStringLiteral("s.bmp")), QSize(738, 850)));
  f.load(f.pics());
  QWidget* hole = f.control(QStringLiteral("Image_hole"));
  QVERIFY(hole && hole->isVisibleTo(&f.form()));
  const QPixmap shot = hole->grab();
  QCOMPARE(shot.devicePixelRatio(), 2.0);
  QCOMPARE(shot.size(), hole->size() * 2);
  const double contrast =
      stripe_contrast(shot.toImage().copy(4, 4, shot.width() - 8, shot.height() - 8));
  QVERIFY2(contrast > 60, qPrintable(QString::number(contrast)));
}

void TestDenseScreen::view_window_fitted_and_zoomed() {
  QTemporaryDir tmp;
  SlideWindow window;
  window.show();
  const QSize room = window.picture_room();
  // Fitted to the room the picture is half its own size: all of its
  // pixels on the device.
  const QString fitted_path = tmp.filePath(QStringLiteral("fitted.bmp"));
  QVERIFY(write_stripes(fitted_path, room * 2));
  window.show_picture(fitted_path);
  QTRY_VERIFY(window.drawn());
  QCOMPARE(window.picture1()->drawn_size(), room);
  QPixmap shot = window.picture1()->grab();
  QCOMPARE(shot.devicePixelRatio(), 2.0);
  QVERIFY2(stripe_contrast(shot.toImage()) > 250,
           qPrintable(QString::number(stripe_contrast(shot.toImage()))));

  // Four times the room, zoomed in twice from the fit: again one picture
  // pixel a device pixel.
  const QString zoomed_path = tmp.filePath(QStringLiteral("zoomed.bmp"));
  QVERIFY(write_stripes(zoomed_path, room * 4));
  window.show_picture(zoomed_path);
  QTRY_VERIFY(window.drawn());
  window.zoom_at(2.0, QPointF(0, 0));
  QCOMPARE(window.zoom().scale(), 0.5);
  // Decoded off the window's thread: drawn sharp once it arrives.
  QTRY_VERIFY(static_cast<ZoomedPicture*>(window.picture1())->drawn_sharp());
  shot = window.picture1()->grab();
  QCOMPARE(shot.size(), window.size() * 2);
  QVERIFY2(stripe_contrast(shot.toImage()) > 250,
           qPrintable(QString::number(stripe_contrast(shot.toImage()))));
}

void TestDenseScreen::thumbnails() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics(QStringLiteral("a.jpg")), 400, 300));
  f.load(f.pics());
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.deferred(QStringLiteral("Timer4"))->fire();
  const ShowCommands* shows = f.form().findChild<ShowCommands*>(QStringLiteral("show_commands"));
  ThumbnailWindow* thumbs = shows->thumbnail_window();
  QVERIFY(thumbs);
  QTRY_VERIFY(!shows->thumb_page_filling());
  const QPixmap picture = thumbs->image(1)->pixmap();
  QCOMPARE(picture.devicePixelRatio(), 2.0);
  QCOMPARE(picture.size(), thumbs->image(1)->contentsRect().size() * 2);
}

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestDenseScreen test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_dense_screen.moc"
