// The main window in a real X window with a window manager: the window
// sizes of the two layouts, every control inside the window, a picture
// actually drawn in the image screen, and a wheel step and a drop that
// reach the window as the desktop delivers them.

#include "gui/common/designed_font.h"
#include "gui/app/splash_window.h"
#include "gui/display/picture_controls.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace vandrel;
using namespace vandrel::testing;

class TestRealWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void layouts_size_the_whole_window_data();
  void layouts_size_the_whole_window();
  void wheel_and_drop_reach_the_window();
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

void TestRealWindow::wheel_and_drop_reach_the_window() {
  MainWindowFixture f;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    QVERIFY(make_picture(f.pics(QString::fromLatin1(name)), 300, 200));
  QVERIFY(QDir(f.work_path()).mkdir(QStringLiteral("dropped")));
  QVERIFY(make_picture(f.work_path(QStringLiteral("dropped/x.bmp")), 50, 40));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  f.form().splash_window()->close();
  f.load(f.pics());
  QCOMPARE(f.form().session().catalogue().cur_index(), 1);

  // One notch of a real wheel over the picture, through the X server.
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QTRY_VERIFY(hole->isVisible());
  const QPoint at = hole->mapToGlobal(hole->rect().center());
  QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("5")}),
           0);
  QTRY_COMPARE(f.form().session().catalogue().cur_index(), 2);

  // A file manager's drag of a directory, to the widget the desktop finds
  // under the pointer.
  QWidget* target = QApplication::widgetAt(at);
  QVERIFY(target);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(f.work_path(QStringLiteral("dropped")))});
  const QPoint local = target->mapFromGlobal(at);
  QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCOMPARE(drop.dropAction(), Qt::CopyAction);
  QVERIFY(f.deferred(QStringLiteral("Timer1"))->is_armed());
  f.deferred(QStringLiteral("Timer1"))->fire();
  QCOMPARE(f.form().session().catalogue().file_name(1), QStringLiteral("X.BMP"));
}

QTEST_MAIN(TestRealWindow)
#include "test_real_window.moc"
