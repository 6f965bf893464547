// The main window in a real X window with a window manager: the window
// sizes of the two layouts, every control inside the window, a picture
// actually drawn in the image screen, and a wheel step and a drop that
// reach the window as the desktop delivers them.

#include "gui/common/designed_font.h"
#include "gui/app/splash_window.h"
#include "gui/display/picture_controls.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"
#include "core/platform/text_file.h"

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
  void fill_the_screen_sizable_and_maximised();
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
  QVERIFY(f.wait_until_drawn());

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

namespace {

// What the window manager lets the person do with a window.
QString allowed_actions(const QWidget& w) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()),
                                        QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
  xprop.waitForFinished();
  return QString::fromLatin1(xprop.readAllStandardOutput());
}

}  // namespace

// Fill the Screen under a real window manager: the frame can be resized and
// maximised, the maximised window holds its controls to the right edge
// inside the screen, and the next run's load maximises it again.
void TestRealWindow::fill_the_screen_sizable_and_maximised() {
  QString settings;
  {
    MainWindowFixture f;
    QVERIFY(fixtures::write_photo_jpeg(f.pics("photo.jpg"), QSize(3000, 2000)));
    f.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
    QTRY_VERIFY(f.form().frameGeometry().size() != f.form().geometry().size());
    f.form().splash_window()->close();
    f.load(f.pics());
    QVERIFY(!allowed_actions(f.form()).contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"));
    f.action(QStringLiteral("fill_screen"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
    QTRY_VERIFY(allowed_actions(f.form()).contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"));
    QVERIFY(allowed_actions(f.form()).contains(u"_NET_WM_ACTION_RESIZE"));

    f.form().setWindowState(Qt::WindowMaximized);
    const QRect room = f.form().screen()->availableGeometry();
    QTRY_VERIFY(f.form().frameGeometry().width() >= room.width() - 2);
    f.deferred(QStringLiteral("resize_timer"))->fire();
    const QWidget* client = f.form().centralWidget();
    const int frame_width = f.form().frameGeometry().width() - f.form().width();
    const QRect forward = f.control(QStringLiteral("Command2"))->geometry();
    QCOMPARE(client->width() - forward.right(), 807 - frame_width - 792);
    for (const QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->isVisible() || w->objectName() == u"image_spot") continue;
      QVERIFY2(client->rect().contains(w->geometry()),
               qPrintable(w->objectName() + QStringLiteral(" lies outside the window")));
    }
    auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
    // The whole width left of the controls: the column starts 200 left of
    // Forward, the image screen 7 before it and 8 from the window's edge.
    QCOMPARE(hole->width(), forward.left() - 200 - 7 - 8);
    const QStringList kept = read_lines(f.work_path("layout.dat")).value();
    QVERIFY2(kept.contains(u"FILL") && kept.contains(u"MAXIMISED"), qPrintable(kept.join(u'|')));
    settings = QString::fromUtf8(read_bytes(f.work_path("layout.dat")));
  }
  MainWindowFixture f;
  QVERIFY(fixtures::write_photo_jpeg(f.pics("photo.jpg"), QSize(300, 200)));
  QVERIFY(write_bytes(f.work_path("layout.dat"), settings.toUtf8()));
  QVERIFY(replace_file_lines(f.work_path("setscrn.dat"), {"800x600"}));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  f.form().splash_window()->close();
  f.load(f.pics());
  QTRY_VERIFY(f.form().isMaximized());
  QTRY_VERIFY(f.form().frameGeometry().width() >= f.form().screen()->availableGeometry().width() - 2);
}

QTEST_MAIN(TestRealWindow)
#include "test_real_window.moc"
