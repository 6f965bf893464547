// The main window in a real X window with a window manager: the window
// sizes of the two layouts, every control inside the window, and a picture
// actually drawn in the image screen.

#include "app/designed_font.h"
#include "app/splash_window.h"
#include "display/picture_controls.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

class TestRealWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void layouts_size_the_whole_window_data();
  void layouts_size_the_whole_window();
};

void TestRealWindow::initTestCase() {
  if (QGuiApplication::platformName() != u"xcb")
    QFAIL("run this test on an X display (tests/real_window/run_in_x.sh)");
  apply_designed_font();
}

void TestRealWindow::layouts_size_the_whole_window_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QSize>("whole");
  QTest::newRow("640x480") << "sixfour" << QSize(648, 488);
  QTest::newRow("800x600") << "eightsix" << QSize(807, 605);
}

void TestRealWindow::layouts_size_the_whole_window() {
  QFETCH(QString, item);
  QFETCH(QSize, whole);
  MainWindowFixture f;
  QVERIFY(fixtures::write_photo_jpeg(f.pics("photo.jpg"), QSize(900, 600)));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  // The window manager puts its frame around the window a moment later.
  QTRY_VERIFY(f.form().frameGeometry().size() != f.form().geometry().size());
  f.form().splash_window()->close();
  f.load(f.pics());
  f.action(item)->trigger();
  f.deferred(QStringLiteral("refresh_timer"))->fire();

  QTRY_COMPARE(f.form().frameGeometry().size(), whole);

  // Every control lies inside the window's client area.
  const QWidget* client = f.form().centralWidget();
  for (const QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisible() || w->objectName() == u"image_spot") continue;
    QVERIFY2(client->rect().contains(w->geometry()),
             qPrintable(w->objectName() + QStringLiteral(" lies outside the window")));
  }

  // The picture is drawn on the screen where the image screen is.
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QVERIFY(hole->isVisible());
  QTest::qWait(200);  // let the X server draw what Qt painted
  const QPoint at = hole->mapToGlobal(QPoint(0, 0));
  const QImage shown =
      hole->screen()->grabWindow(0, at.x(), at.y(), hole->width(), hole->height()).toImage();
  QSet<QRgb> colours;
  for (int y = 4; y < shown.height() - 4; y += 7)
    for (int x = 4; x < shown.width() - 4; x += 7) colours.insert(shown.pixel(x, y));
  QVERIFY2(colours.size() > 50, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
}

QTEST_MAIN(TestRealWindow)
#include "test_real_window.moc"
