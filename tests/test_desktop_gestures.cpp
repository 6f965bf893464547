// The main window as a desktop program: a directory or picture handed to it
// from outside (command line, drop), the wheel and page keys, Escape in the
// slide window, the icon, and the settings in the user's configuration
// directory.

#include "gui/app/desktop_identity.h"
#include "gui/common/notice_window.h"
#include "gui/app/open_from_outside.h"
#include "gui/display/picture_controls.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

class DesktopFixture : public MainWindowFixture {
 public:
  // Pictures a.jpg, b.jpg, c.jpg in pics/, with a description for b.jpg.
  DesktopFixture() {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      make_picture(pics(QString::fromLatin1(name)), 40, 30);
    write_bytes(pics(QStringLiteral("DIR.GIL")), "@B.JPG\r\nThe second one\r\n");
  }
  Catalogue& catalogue() { return form().session().catalogue(); }
  DeferredAction* timer1() { return deferred(QStringLiteral("Timer1")); }
  QPlainTextEdit* desc() { return control<QPlainTextEdit>(QStringLiteral("desc_hole")); }
  SlideWindow* slide() { return form().shows().slide_window(); }
  // Runs the load that opening armed.
  void finish_load() {
    QVERIFY(timer1()->is_armed());
    timer1()->fire();
    QVERIFY(wait_until_drawn());
  }
};

void send_wheel(QWidget* w, int delta) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
}

// A drag of `path` from a file manager offering `actions`, dropped on `w`.
// Gives the action the drop took, or IgnoreAction when it was refused.
Qt::DropAction drop_on(QWidget* w, const QString& path, Qt::DropActions actions) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at(w->width() / 2, w->height() / 2);
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

}  // namespace

class TestDesktopGestures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { set_desktop_identity(); }
  void opening_a_directory_as_the_dialog_does();
  void opening_a_picture_makes_it_current();
  void opening_an_empty_directory_tells_nothing();
  void a_path_that_cannot_be_opened_is_told_data();
  void a_path_that_cannot_be_opened_is_told();
  void start_with_a_path_that_cannot_be_opened_keeps_the_layout_data();
  void start_with_a_path_that_cannot_be_opened_keeps_the_layout();
  void wheel_over_the_picture_steps();
  void page_keys_step_outside_the_description();
  void drop_opens_and_never_moves();
  void escape_closes_the_view_window_and_ends_a_show();
  void every_window_shows_the_icon();
  void settings_land_in_the_config_directory();
};

void TestDesktopGestures::opening_a_directory_as_the_dialog_does() {
  DesktopFixture f;
  open_from_outside(f.form(), f.pics());
  QCOMPARE(f.catalogue().dir_text(), f.pics().toUpper() + u'/');
  f.finish_load();
  QCOMPARE(f.catalogue().count(), 3);
  QCOMPARE(f.form().notice_text(), QString());
  // Not remembered for the open-a-directory dialog.
  QVERIFY(!QFileInfo::exists(f.work_path(QStringLiteral("setdir.dat"))));
}

void TestDesktopGestures::opening_a_picture_makes_it_current() {
  DesktopFixture f;
  open_from_outside(f.form(), f.pics(QStringLiteral("B.jpg")));  // case as typed
  f.finish_load();
  QCOMPARE(f.catalogue().current_name(), QStringLiteral("B.JPG"));
  QCOMPARE(f.catalogue().file_name(f.catalogue().cur_index()), QStringLiteral("B.JPG"));
  QCOMPARE(f.desc()->toPlainText(), QStringLiteral("The second one"));
  QVERIFY(f.control<StretchImage>(QStringLiteral("Image_hole"))->picture());

  // A later load through the dialog's way starts at the first entry again.
  f.load(f.pics());
  QCOMPARE(f.catalogue().cur_index(), 1);
}

// At start the fit mode's refresh is pending; the command line's load of a
// directory without pictures must not leave it to tell "You must open a
// directory first." a second later (nor a drop just after a fit-mode click).
void TestDesktopGestures::opening_an_empty_directory_tells_nothing() {
  DesktopFixture f;
  QVERIFY(QDir(f.work_path()).mkdir(QStringLiteral("empty")));
  DeferredAction* refresh = f.deferred(QStringLiteral("refresh_timer"));
  QVERIFY(refresh->is_armed());
  open_from_outside(f.form(), f.work_path(QStringLiteral("empty")));
  if (refresh->is_armed()) refresh->fire();
  f.finish_load();
  if (refresh->is_armed()) refresh->fire();
  QCOMPARE(f.form().notice_text(), QString());
}

void TestDesktopGestures::a_path_that_cannot_be_opened_is_told_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("notice");
  QTest::newRow("missing") << "gone" << "cannot be opened: there is no such directory or picture.";
  QTest::newRow("not a picture") << "DIR.GIL" << "is not a .GIF, .JPG or .BMP picture.";
}

void TestDesktopGestures::a_path_that_cannot_be_opened_is_told() {
  QFETCH(QString, name);
  QFETCH(QString, notice);
  DesktopFixture f;
  f.load(f.pics());
  open_from_outside(f.form(), f.pics(name));
  QVERIFY2(f.form().notice_text().endsWith(notice), qPrintable(f.form().notice_text()));
  QVERIFY(!f.timer1()->is_armed());
  QCOMPARE(f.catalogue().count(), 3);  // what was open stays open
}

void TestDesktopGestures::start_with_a_path_that_cannot_be_opened_keeps_the_layout_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("missing") << "gone";
  QTest::newRow("a picture of a kind not catalogued") << "shot.png";
}

// Started with an argument, the saved layout applies, whether or not the
// argument loads a directory.
void TestDesktopGestures::start_with_a_path_that_cannot_be_opened_keeps_the_layout() {
  QFETCH(QString, name);
  DesktopFixture f;
  QVERIFY(write_bytes(f.pics(QStringLiteral("shot.png")), "png"));
  QVERIFY(write_bytes(f.work_path(QStringLiteral("setscrn.dat")), "800x600\r\n"));
  open_at_start(f.form(), f.pics(name));
  QVERIFY(!f.form().notice_text().isEmpty());
  QVERIFY(f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("sixfour"))->isChecked());
  QCOMPARE(f.form().session().settings().screen_size, QStringLiteral("800x600"));
}

void TestDesktopGestures::wheel_over_the_picture_steps() {
  DesktopFixture f;
  f.load(f.pics());
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QCOMPARE(f.catalogue().cur_index(), 1);
  send_wheel(hole, -120);  // down: Forward
  QCOMPARE(f.catalogue().cur_index(), 2);
  send_wheel(hole, 120);  // up: Back
  QCOMPARE(f.catalogue().cur_index(), 1);
  // A touchpad's small amounts add up to one step.
  send_wheel(hole, -60);
  QCOMPARE(f.catalogue().cur_index(), 1);
  send_wheel(hole, -60);
  QCOMPARE(f.catalogue().cur_index(), 2);
  // Elsewhere in the window the wheel does what it always did.
  send_wheel(f.desc(), -120);
  QCOMPARE(f.catalogue().cur_index(), 2);
}

void TestDesktopGestures::page_keys_step_outside_the_description() {
  DesktopFixture f;
  f.load(f.pics());
  auto* names = f.control<QComboBox>(QStringLiteral("combo1"));
  auto* forward = f.control<QPushButton>(QStringLiteral("Command2"));
  QTest::keyClick(forward, Qt::Key_PageDown);
  QCOMPARE(f.catalogue().cur_index(), 2);
  QTest::keyClick(names, Qt::Key_PageDown);
  QCOMPARE(f.catalogue().cur_index(), 3);
  QTest::keyClick(forward, Qt::Key_PageUp);
  QCOMPARE(f.catalogue().cur_index(), 2);
  QTest::keyClick(f.desc(), Qt::Key_PageDown);
  QCOMPARE(f.catalogue().cur_index(), 2);
  // The designed Enter still clicks Forward.
  QTest::keyClick(names, Qt::Key_Return);
  QCOMPARE(f.catalogue().cur_index(), 3);
}

void TestDesktopGestures::drop_opens_and_never_moves() {
  DesktopFixture f;
  QVERIFY(QDir(f.work_path()).mkdir(QStringLiteral("other")));
  QVERIFY(make_picture(f.work_path(QStringLiteral("other/x.jpg")), 20, 20));
  QVERIFY(make_picture(f.work_path(QStringLiteral("other/y.jpg")), 20, 20));

  // A picture dropped on the picture area: its directory, at that picture.
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  QCOMPARE(drop_on(f.form().centralWidget(), f.pics(QStringLiteral("c.jpg")),
                   Qt::CopyAction | Qt::MoveAction),
           Qt::CopyAction);
  f.finish_load();
  QCOMPARE(f.catalogue().current_name(), QStringLiteral("C.JPG"));

  // A directory dropped on the description box opens too; a drag that
  // offers only a move is refused, so the file manager never deletes.
  QCOMPARE(drop_on(f.desc()->viewport(), f.work_path(QStringLiteral("other")), Qt::MoveAction),
           Qt::IgnoreAction);
  QVERIFY(!f.timer1()->is_armed());
  QCOMPARE(drop_on(f.desc()->viewport(), f.work_path(QStringLiteral("other")),
                   Qt::MoveAction | Qt::LinkAction),
           Qt::LinkAction);
  f.finish_load();
  QCOMPARE(f.catalogue().count(), 2);
  QCOMPARE(f.catalogue().dir_text(), f.work_path(QStringLiteral("other/")).toUpper());
  QVERIFY(QFileInfo::exists(f.work_path(QStringLiteral("other/x.jpg"))));
  QVERIFY(hole);
}

void TestDesktopGestures::escape_closes_the_view_window_and_ends_a_show() {
  DesktopFixture f;
  f.load(f.pics());
  f.action(QStringLiteral("file_view"))->trigger();
  QVERIFY(f.wait_until_drawn());
  QPointer<SlideWindow> view = f.slide();
  QVERIFY(view && view->isVisible());
  QTest::keyClick(view, Qt::Key_Escape);
  QVERIFY(!f.slide());
  QTRY_VERIFY(!view);
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
  f.deferred(QStringLiteral("Timer3"))->fire();

  f.action(QStringLiteral("Slide"))->trigger();
  QWidget* dialog = DesktopFixture::window(QStringLiteral("slide_sec"));
  QVERIFY(dialog);
  dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(f.deferred(QStringLiteral("Timer2"))->is_armed());
  QPointer<SlideWindow> show = f.slide();
  QVERIFY(show);
  QTest::keyClick(show->picture1(), Qt::Key_Escape);
  QVERIFY(!f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(!(f.form().windowState() & Qt::WindowMinimized));
  QVERIFY(!f.slide());
}

void TestDesktopGestures::every_window_shows_the_icon() {
  const QList<QSize> sizes = program_icon().availableSizes();
  for (int s : {16, 32, 48, 256}) QVERIFY(sizes.contains(QSize(s, s)));
  DesktopFixture f;
  f.load(f.pics());
  f.action(QStringLiteral("file_view"))->trigger();
  f.action(QStringLiteral("About"))->trigger();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    QVERIFY2(w->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey(),
             qPrintable(w->objectName()));
  }
  QCOMPARE(QGuiApplication::desktopFileName(), kDesktopId);
}

void TestDesktopGestures::settings_land_in_the_config_directory() {
  QTemporaryDir tmp;
  const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path()));
  {
    MainWindow form(settings_directory());
    form.findChild<QAction*>(QStringLiteral("Click_Forward"))->trigger();
  }
  if (old_config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", old_config);
  QCOMPARE(entries(tmp.filePath(QStringLiteral("vandrel"))), QStringList{"setclick.dat"});
}

QTEST_MAIN(TestDesktopGestures)
#include "test_desktop_gestures.moc"
