// The View and slide window as image viewers behave: zoom by keys and the
// wheel, drag to pan, F11, the stepping keys and Space, all driven by key
// and mouse events on the window, with every deferred action run at once.
// Zoomed and panned while every decode waits at a gate the test holds, the
// window goes on answering and draws a scaled copy until the sharp part
// arrives.

#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "core/platform/path_resolver.h"
#include "core/display/zoom_view.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "support/held_gate.h"
#include "support/image_difference.h"
#include "support/large_jpeg.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

class ViewFixture : public MainWindowFixture {
 public:
  // Pictures p1.jpg ... in pics/, 1600 x 1200 so that the View window
  // fits them to the screen, loaded as the directory.
  explicit ViewFixture(int count = 3) {
    for (int i = 1; i <= count; ++i)
      make_picture(pics(QStringLiteral("p%1.jpg").arg(i)), 1600, 1200);
    load(pics());
  }
  ShowCommands& commands() {
    return *form().findChild<ShowCommands*>(QStringLiteral("show_commands"));
  }
  SlideWindow* slide() {
    wait_until_drawn();
    return commands().slide_window();
  }
  Catalogue& catalogue() { return form().session().catalogue(); }
  QString slide_picture() {
    const auto& picture = slide()->picture1()->picture();
    return picture ? picture->path() : QString();
  }
  SlideWindow* view() {
    action(QStringLiteral("file_view"))->trigger();
    wait_until_drawn();
    return slide();
  }
  void start_directory_show(const QString& seconds) {
    action(QStringLiteral("Slide"))->trigger();
    QWidget* dialog = window(QStringLiteral("slide_sec"));
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(seconds);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }
};

void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void send_wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers mods) {
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

void drag(QWidget* w, QPoint from, QPoint by) {
  send_mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  send_mouse(w, QEvent::MouseMove, from + by / 2, Qt::LeftButton);
  send_mouse(w, QEvent::MouseMove, from + by, Qt::LeftButton);
  send_mouse(w, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

// What Picture1 shows zoomed, decoded here from the file by Qt's reader
// (past the gate): the part on screen at its own size, drawn where the zoom
// puts it.
QImage zoomed_reference(const QString& path, const ZoomView& zoom, QSize widget) {
  QImage out(widget, QImage::Format_RGB32);
  out.fill(Qt::black);
  const QRect part = zoom.visible_part();
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(zoom.offset() + QPointF(part.topLeft()) * zoom.scale(),
                           QSizeF(part.size()) * zoom.scale()),
                    [&] {
                      QImageReader reader(path);
                      reader.setClipRect(part);
                      return reader.read();
                    }());
  return out;
}

// Only the broad shapes: what a stand-in scaled from fewer pixels still has.
QImage broadly(const QImage& image) {
  return image.scaled(image.size() / 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

class TestViewWindow : public QObject {
  Q_OBJECT

 private slots:
  void zoom_keys_data();
  void zoom_keys();
  void wheel_zooms_about_the_pointer();
  void drag_pans_and_a_still_press_is_the_click();
  void f11_full_screen_and_escape();
  void stepping_keys_in_the_view_window_data();
  void stepping_keys_in_the_view_window();
  void space_pauses_a_directory_show();
  void zoom_and_pan_answer_while_decoding_data();
  void zoom_and_pan_answer_while_decoding();
  void escape_closes_while_a_zoom_decodes();
  void refill_a_second_later_keeps_an_unchanged_picture_data();
  void refill_a_second_later_keeps_an_unchanged_picture();
};

void TestViewWindow::zoom_keys_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<bool>("fitted");
  // The scale against the fitted one; 0 for the picture's own size.
  QTest::addColumn<double>("against_fit");
  QTest::newRow("plus") << QList<int>{Qt::Key_Plus} << false << 1.25;
  QTest::newRow("equals, the plain key of plus") << QList<int>{Qt::Key_Equal} << false << 1.25;
  QTest::newRow("in, in, out") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus} << false
                               << 1.25;
  QTest::newRow("in, then 0 fits again") << QList<int>{Qt::Key_Plus, Qt::Key_0} << true << 1.0;
  QTest::newRow("1 is its own size") << QList<int>{Qt::Key_1} << false << 0.0;
  QTest::newRow("other keys do nothing") << QList<int>{Qt::Key_A, Qt::Key_2} << true << 1.0;
}

void TestViewWindow::zoom_keys() {
  QFETCH(QList<int>, keys);
  QFETCH(bool, fitted);
  QFETCH(double, against_fit);
  ViewFixture f;
  SlideWindow* view = f.view();
  QVERIFY(view);
  const double fit = view->zoom().scale();
  QVERIFY(fit < 1);
  for (int key : keys) QTest::keyClick(view->picture1(), Qt::Key(key));
  QCOMPARE(view->zoom().fitted(), fitted);
  QCOMPARE(view->zoom().scale(), against_fit == 0 ? 1.0 : fit * against_fit);
  // Zoomed, the picture covers the window; fitted, it is the designed box.
  if (fitted)
    QCOMPARE(view->picture1()->size(), view->picture1()->drawn_size());
  else
    QCOMPARE(view->picture1()->geometry(), view->rect());
  QVERIFY(f.slide());  // no key closed it
}

void TestViewWindow::wheel_zooms_about_the_pointer() {
  ViewFixture f;
  SlideWindow* view = f.view();
  const QPoint at(view->picture1()->width() / 3, view->picture1()->height() / 4);
  const ZoomView& zoom = view->zoom();
  const QPointF point = (QPointF(at) - zoom.offset()) / zoom.scale();
  const double fit = zoom.scale();
  // Without Ctrl the wheel does not zoom.
  send_wheel(view->picture1(), at, 120, Qt::NoModifier);
  QVERIFY(zoom.fitted());
  send_wheel(view->picture1(), at, 240, Qt::ControlModifier);
  QVERIFY(!zoom.fitted());
  QVERIFY(qFuzzyCompare(zoom.scale(), fit * 1.25 * 1.25));
  QPointF under = (QPointF(at) - zoom.offset()) / zoom.scale();
  QVERIFY((under - point).manhattanLength() < 0.01);
  // Now Picture1 covers the window: the same point, one notch out.
  send_wheel(view->picture1(), at, -120, Qt::ControlModifier);
  under = (QPointF(at) - zoom.offset()) / zoom.scale();
  QVERIFY((under - point).manhattanLength() < 0.01);
}

void TestViewWindow::drag_pans_and_a_still_press_is_the_click() {
  ViewFixture f;
  SlideWindow* view = f.view();
  QTest::keyClick(view, Qt::Key_1);
  QWidget* picture = view->picture1();
  const QPointF before = view->zoom().offset();
  send_mouse(picture, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
  send_mouse(picture, QEvent::MouseMove, QPoint(150, 170), Qt::LeftButton);
  send_mouse(picture, QEvent::MouseMove, QPoint(100, 120), Qt::LeftButton);
  send_mouse(picture, QEvent::MouseButtonRelease, QPoint(100, 120), Qt::NoButton);
  QCOMPARE(view->zoom().offset(), before + QPointF(-100, -80));
  QVERIFY(f.slide());  // a drag is no click
  QVERIFY(!f.deferred(QStringLiteral("Timer3"))->is_armed());
  // Pressed and released where it was: the designed click closes the view.
  send_mouse(picture, QEvent::MouseButtonPress, QPoint(100, 120), Qt::LeftButton);
  send_mouse(picture, QEvent::MouseButtonRelease, QPoint(100, 120), Qt::NoButton);
  QVERIFY(!f.slide());
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
}

void TestViewWindow::f11_full_screen_and_escape() {
  ViewFixture f;
  QPointer<SlideWindow> view = f.view();
  QTest::keyClick(view, Qt::Key_Plus);
  QTest::keyClick(view, Qt::Key_F11);
  QVERIFY(view->isFullScreen());
  QTRY_COMPARE(view->geometry(), view->screen()->geometry());
  // Fitted again to the whole screen, centred on black.
  QVERIFY(view->zoom().fitted());
  const QRect box = view->picture1()->geometry();
  QVERIFY(box.width() == view->width() || box.height() == view->height());
  QVERIFY(qAbs(box.center().x() - view->rect().center().x()) <= 1);
  QVERIFY(qAbs(box.center().y() - view->rect().center().y()) <= 1);
  QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::black));
  QTest::keyClick(view, Qt::Key_F11);
  QVERIFY(!view->isFullScreen());
  QTest::keyClick(view, Qt::Key_F11);
  QVERIFY(view->isFullScreen());
  // Escape closes the View window as it always has, full screen or not.
  QTest::keyClick(view, Qt::Key_Escape);
  QVERIFY(!f.slide());
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
}

void TestViewWindow::stepping_keys_in_the_view_window_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("to");
  QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 2;
  QTest::newRow("Page Down") << 2 << int(Qt::Key_PageDown) << 3;
  QTest::newRow("Left") << 2 << int(Qt::Key_Left) << 1;
  QTest::newRow("Page Up") << 3 << int(Qt::Key_PageUp) << 2;
  QTest::newRow("Right on the last stays") << 3 << int(Qt::Key_Right) << 3;
  QTest::newRow("Left on the first stays") << 1 << int(Qt::Key_Left) << 1;
}

void TestViewWindow::stepping_keys_in_the_view_window() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, to);
  ViewFixture f;
  for (int k = 1; k < from; ++k) f.control<QPushButton>(QStringLiteral("Command2"))->click();
  QCOMPARE(f.catalogue().cur_index(), from);
  SlideWindow* view = f.view();
  // What was typed for the picture being left is kept, as Back and
  // Forward keep it.
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  desc->setPlainText(QStringLiteral("typed"));
  QTest::keyClick(view, Qt::Key(key));
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(f.catalogue().cur_index(), to);
  const QString name = f.catalogue().file_name(to);
  QCOMPARE(f.control<QComboBox>(QStringLiteral("combo1"))->currentText(), name);
  QCOMPARE(f.slide_picture(), f.catalogue().dir_text() + name);
  QCOMPARE(view->windowTitle(), name);
  if (to != from) QCOMPARE(f.catalogue().file_desc(from), QStringLiteral("typed"));
  QVERIFY(f.slide());
}

void TestViewWindow::space_pauses_a_directory_show() {
  ViewFixture f(4);
  DeferredAction* timer2 = f.deferred(QStringLiteral("Timer2"));
  f.start_directory_show(QStringLiteral("5"));
  QVERIFY(timer2->is_armed());
  SlideWindow* show = f.slide();
  QTest::keyClick(show, Qt::Key_Space);
  QVERIFY(!timer2->is_armed());
  QVERIFY(f.commands().pause().paused());
  // Stepping while paused moves the show and keeps it paused.
  QTest::keyClick(show, Qt::Key_Right);
  QCOMPARE(f.catalogue().cur_index(), 2);
  QCOMPARE(f.slide_picture(), f.catalogue().disk_path_of(2));
  QTest::keyClick(show, Qt::Key_Right);
  QTest::keyClick(show, Qt::Key_Left);
  QCOMPARE(f.catalogue().cur_index(), 2);
  QCOMPARE(f.slide_picture(), f.catalogue().disk_path_of(2));
  QVERIFY(!timer2->is_armed());
  QTest::keyClick(show, Qt::Key_Space);
  QVERIFY(timer2->is_armed());
  QCOMPARE(timer2->interval(), 5000);
  // Running, a step still moves it.
  QTest::keyClick(show, Qt::Key_Right);
  QCOMPARE(f.catalogue().cur_index(), 3);
  QVERIFY(timer2->is_armed());
  timer2->fire();
  QCOMPARE(f.catalogue().cur_index(), 4);
  // Paused and then ended by Escape: nothing is left to resume.
  QTest::keyClick(show, Qt::Key_Space);
  QTest::keyClick(show, Qt::Key_Escape);
  QVERIFY(!f.slide());
  QVERIFY(!f.commands().pause().paused());
  QVERIFY(!timer2->is_armed());
}

QTEST_MAIN(TestViewWindow)
void TestViewWindow::zoom_and_pan_answer_while_decoding_data() {
  QTest::addColumn<bool>("large");
  QTest::newRow("a large JPEG, decoded in tiles") << true;
  QTest::newRow("a picture decoded whole") << false;
}

void TestViewWindow::zoom_and_pan_answer_while_decoding() {
  QFETCH(bool, large);
  ViewFixture f(0);
  const QString path = f.pics(QStringLiteral("photo.jpg"));
  QVERIFY(large ? fixtures::write_large_jpeg(path, QSize(6000, 3000), {.quality = 85})
                : fixtures::write_photo_jpeg(path, QSize(1600, 1200)));
  f.load(f.pics());
  SlideWindow* view = f.view();
  QVERIFY(QTest::qWaitForWindowExposed(view));
  auto* picture = static_cast<ZoomedPicture*>(view->picture1());
  picture->grab();  // fitted, as it is first shown

  // Every decode now waits on the test: a decode on the window's thread
  // would never return.
  HeldGate gate;
  QTest::keyClick(view, Qt::Key_Plus);
  send_wheel(picture, QPoint(200, 150), 120, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_1);
  drag(picture, QPoint(200, 200), QPoint(-150, -90));
  QCOMPARE(view->zoom().scale(), 1.0);
  bool answered = false;
  QMetaObject::invokeMethod(view, [&] { answered = true; }, Qt::QueuedConnection);
  QTRY_VERIFY(answered);
  QTRY_VERIFY(gate.waiting() > 0);

  // Meanwhile the fitted decode, scaled, where the part on screen goes,
  // under the busy pointer.
  const QImage waiting = picture->grab().toImage();
  QVERIFY(!picture->drawn_sharp());
  QCOMPARE(picture->cursor().shape(), Qt::WaitCursor);
  const QImage reference = zoomed_reference(path, view->zoom(), picture->size());
  const double broad = mean_difference(broadly(waiting), broadly(reference));
  QVERIFY2(broad < 4, qPrintable(QString::number(broad)));

  // Let through, the part on screen is drawn sharp without being asked.
  gate.open();
  QTRY_VERIFY_WITH_TIMEOUT(picture->drawn_sharp(), 30000);
  QVERIFY(picture->cursor().shape() != Qt::WaitCursor);
  const double stand_in = mean_difference(waiting, reference);
  const double sharp = mean_difference(picture->grab().toImage(), reference);
  QVERIFY2(sharp < 0.5 && sharp * 2 < stand_in,
           qPrintable(QStringLiteral("sharp %1, stand-in %2").arg(sharp).arg(stand_in)));

  // Panned away and back: what was decoded is drawn again at once.
  drag(picture, QPoint(300, 300), QPoint(-400, -250));
  QTRY_VERIFY_WITH_TIMEOUT(picture->drawn_sharp(), 30000);
  const int decodes = gate.passed();
  drag(picture, QPoint(300, 300), QPoint(400, 250));
  picture->grab();
  QVERIFY(picture->drawn_sharp());
  QCoreApplication::processEvents();
  QCOMPARE(gate.passed(), decodes);
}

void TestViewWindow::escape_closes_while_a_zoom_decodes() {
  ViewFixture f(0);
  QVERIFY(fixtures::write_large_jpeg(f.pics(QStringLiteral("photo.jpg")), QSize(6000, 3000)));
  f.load(f.pics());
  SlideWindow* view = f.view();
  view->picture1()->grab();
  HeldGate gate;
  QTest::keyClick(view, Qt::Key_1);
  view->picture1()->grab();
  QTRY_VERIFY(gate.waiting() > 0);
  QTest::keyClick(view, Qt::Key_Escape);
  QVERIFY(!f.slide());
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
  // The decodes under way end with no window to draw in.
  gate.open();
  QTRY_COMPARE(gate.waiting(), 0);
  QCoreApplication::processEvents();
}

void TestViewWindow::refill_a_second_later_keeps_an_unchanged_picture_data() {
  QTest::addColumn<bool>("changed");
  QTest::newRow("unchanged: kept, not read again") << false;
  QTest::newRow("changed meanwhile: read again") << true;
}

// View fills its window once more at its Timer1, a second after it opened:
// the same file, unchanged, is not read and decoded a second time (for a
// large picture that second decode doubled the wait for it).
void TestViewWindow::refill_a_second_later_keeps_an_unchanged_picture() {
  QFETCH(bool, changed);
  ViewFixture f;
  SlideWindow* view = f.view();
  const std::shared_ptr<CurrentPicture> first = view->picture1()->picture();
  QVERIFY(first);
  if (changed) QVERIFY(make_picture(resolve_path(first->path()), 1200, 1600));
  view->timer1()->fire();
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(view->picture1()->picture() == first, !changed);
  QCOMPARE(view->picture1()->picture()->size(), changed ? QSize(1200, 1600) : QSize(1600, 1200));
}

#include "test_view_window.moc"
