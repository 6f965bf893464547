// Slide shows, thumbnail pages, the picture-click actions and the external
// viewer, driven through the main window's menus, buttons and clicks, with
// every deferred action run at once instead of waited for.

#include "gui/common/notice_window.h"
#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "gui/display/picture_controls.h"
#include "core/lists/image_list.h"
#include "core/platform/text_file.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_dialog.h"
#include "core/shows/slide_interval.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/held_gate.h"
#include "support/main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A main window with helpers for the shows.
class ShowsFixture : public MainWindowFixture {
 public:
  // Finds the ShowCommands child by its object name and dereferences the result without a check,
  // so every helper built on it assumes the form has already made that child.
  ShowCommands& commands() { return *form().findChild<ShowCommands*>(QStringLiteral("show_commands")); }
  // The View window once its picture is drawn: the pictures are read off
  // the window's thread.
  SlideWindow* slide() {
    // The wait runs on every call, including calls that only check that no window is left. Its
    // bool result is dropped here, so a picture that never lands does not fail the test at this
    // point.
    wait_until_drawn();
    // Returns whatever window the commands hold at that moment; the tests read null as a show or
    // View window that has ended.
    return commands().slide_window();
  }
  // Null once the thumbnail window has closed, which the tests use to tell that Cancel or close
  // took effect.
  ThumbnailWindow* thumbs() { return commands().thumbnail_window(); }
  // Handed back by reference, so the tests see the current index and the stored descriptions
  // change as the form steps.
  Catalogue& catalogue() { return form().session().catalogue(); }

  // Runs a page turn (Timer4 or Timer9) and waits for all its pictures.
  void turn_page(const char* timer = "Timer4") {
    // fire() runs the named deferred action at once instead of waiting for its interval. The
    // polling check then waits for the pictures, which load off the window's thread, until the
    // page stops filling.
    deferred(QString::fromLatin1(timer))->fire();
    QTRY_VERIFY(!commands().thumb_page_filling());
  }

  // Pictures p01.jpg, p02.jpg, ... in pics/, loaded as the directory.
  void load_pictures(int count) {
    // The number is padded to two digits (p01 … p25). Their names then also sort in number order,
    // which the page tests rely on: entry 22 is P22.JPG, and page base 11 starts at P11.JPG.
    for (int i = 1; i <= count; ++i)
      QVERIFY(make_picture(pics(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0'))), 40, 30));
    // Loads the directory only after every picture is written, so the catalogue lists them all.
    load(pics());
  }

  // The path a slide window's picture was loaded from; empty when none.
  QString slide_picture() {
    // picture() is null both when nothing was loaded and when the file could not be read as a
    // picture.
    const auto& picture = slide()->picture1()->picture();
    return picture ? picture->path() : QString();
  }

  QPlainTextEdit* desc() { return control<QPlainTextEdit>(QStringLiteral("desc_hole")); }

  // The viewer: a script that writes its arguments, one a line, to a file
  // (written beside it and renamed, so it is never seen half written).
  QString install_viewer() {
    // The script lives in the working directory, and `dirname "$0"` makes it write its output
    // beside itself, which is the path viewer_args.txt is read from.
    const QString script = work_path(QStringLiteral("viewer.sh"));
    write_bytes(script,
                "#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/viewer_args.txt\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                "mv \"$out.part\" \"$out\"\n");
    // The execute bits let the form start the script by its path.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    // Points the viewer setting at the script. Tests that need another viewer value overwrite it
    // after this call.
    form().session().settings().viewer.browser = script;
    return script;
  }
  QStringList viewer_args() const {
    // Before the script has run, the file is absent and reads as an empty list, so QTRY_COMPARE
    // keeps polling until the rename makes the whole file appear.
    return read_lines(work_path(QStringLiteral("viewer_args.txt"))).value_or(QStringList());
  }

  // The click modes are menu actions; triggering one makes it the mode for later picture clicks
  // and thumbnail picks.
  void choose_click_mode(const QString& item) { action(item)->trigger(); }

  template <typename T = QWidget>
  T* in_dialog(const QString& dialog, const QString& name) {
    // window() looks the dialog up by object name. A dialog that is not open gives nullptr, and
    // callers that dereference the result assume the dialog is open.
    QWidget* w = window(dialog);
    return w ? w->findChild<T*>(name) : nullptr;
  }

  // Opens the slide dialog of the menu item and presses its OK.
  void start_show(const QString& item, const QString& seconds, bool loop) {
    // "Slide" opens the slide_sec dialog; any other item is taken to open l_slide.
    action(item)->trigger();
    const QString dialog = item == u"Slide" ? QStringLiteral("slide_sec") : QStringLiteral("l_slide");
    // Text1 holds the seconds, Check1 the loop choice and Command1 is OK. Pressing OK may be
    // refused, which leaves the dialog open.
    in_dialog<QLineEdit>(dialog, QStringLiteral("Text1"))->setText(seconds);
    in_dialog<QCheckBox>(dialog, QStringLiteral("Check1"))->setChecked(loop);
    in_dialog<QPushButton>(dialog, QStringLiteral("Command1"))->click();
  }
};

// The & with the minimized flag turns into a bool, so other state bits such as maximized do not
// matter.
bool minimized(QWidget* w) { return w->windowState() & Qt::WindowMinimized; }

}  // namespace

// Each slot that has a matching _data slot runs once for every row added there, and reads its
// columns through QFETCH.
class TestShows : public QObject {
  Q_OBJECT

 private slots:
  void slide_dialogs_as_designed();
  void directory_show_data();
  void directory_show();
  void interval_from_seconds_text_data();
  void interval_from_seconds_text();
  void list_show_from_entry_one();
  void show_refused_or_ended_without_pictures();
  void y_n_list_until_next_fill();
  void view_and_closing_by_frame();

  void thumbnail_pages_data();
  void thumbnail_pages();
  void thumbnail_slots_and_late_fills();
  void thumbnail_next_page_made_ahead();
  void thumbnail_page_never_waits_data();
  void thumbnail_page_never_waits();
  void thumbnail_page_left_while_a_picture_is_held_data();
  void thumbnail_page_left_while_a_picture_is_held();
  void thumbnails_keep_their_shape();

  void picture_click_modes_data();
  void picture_click_modes();
  void double_click_is_one_click_then_viewer();
  void thumbnail_pick_modes_data();
  void thumbnail_pick_modes();
  void pick_without_name();
  void start_viewer_data();
  void start_viewer();
};

// --- Slide shows ------------------------------------------------------------

void TestShows::slide_dialogs_as_designed() {
  ShowsFixture f;
  // Both dialogs are opened side by side, so the loop below finds each one by name.
  f.action(QStringLiteral("Slide"))->trigger();
  f.action(QStringLiteral("list_slide"))->trigger();
  // Both dialogs share one design: the same title and question, a default of 5 seconds and loop
  // unticked.
  for (const char* name : {"slide_sec", "l_slide"}) {
    QWidget* d = ShowsFixture::window(QString::fromLatin1(name));
    QVERIFY2(d, name);
    QCOMPARE(d->windowTitle(), QStringLiteral("Slide Show"));
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("How many seconds in between slides?"));
    QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("5"));
    QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
  }
  // The two check box captions differ only in the case of "All", and each is compared exactly.
  QCOMPARE(f.in_dialog<QCheckBox>(QStringLiteral("slide_sec"), QStringLiteral("Check1"))->text(),
           QStringLiteral("Loop after All Images have shown"));
  QCOMPARE(f.in_dialog<QCheckBox>(QStringLiteral("l_slide"), QStringLiteral("Check1"))->text(),
           QStringLiteral("Loop after all Images have shown"));
  // After the list dialog has opened, the hidden y_n_list reads "1". Later tests show that this
  // flag lasts until a fill or a list show clears it.
  QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QStringLiteral("1"));

  // Enter in l_slide presses OK: no directory is open, so it stays.
  QTest::keyClick(f.in_dialog(QStringLiteral("l_slide"), QStringLiteral("Text1")), Qt::Key_Return);
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Open a directory first"));
  QVERIFY(ShowsFixture::window(QStringLiteral("l_slide")));

  // A second opening brings the same dialog forward; Cancel closes it.
  QWidget* first = ShowsFixture::window(QStringLiteral("slide_sec"));
  // The text is changed first, so keeping "9" proves the dialog was brought forward and not made
  // anew.
  f.in_dialog<QLineEdit>(QStringLiteral("slide_sec"), QStringLiteral("Text1"))->setText(QStringLiteral("9"));
  f.action(QStringLiteral("Slide"))->trigger();
  QCOMPARE(ShowsFixture::window(QStringLiteral("slide_sec")), first);
  QCOMPARE(f.in_dialog<QLineEdit>(QStringLiteral("slide_sec"), QStringLiteral("Text1"))->text(), QStringLiteral("9"));
  // Command2 is Cancel; it closes the dialog.
  f.in_dialog<QPushButton>(QStringLiteral("slide_sec"), QStringLiteral("Command2"))->click();
  QVERIFY(!ShowsFixture::window(QStringLiteral("slide_sec")));
  // Opened after Cancel, the dialog is new again and shows its default of 5.
  f.action(QStringLiteral("Slide"))->trigger();
  QCOMPARE(f.in_dialog<QLineEdit>(QStringLiteral("slide_sec"), QStringLiteral("Text1"))->text(), QStringLiteral("5"));
}

void TestShows::directory_show_data() {
  // The "viewing flag off" row sets the jpgshow setting to "0". The window is then not reloaded on
  // each step, although the catalogue still moves.
  QTest::addColumn<bool>("loop");
  QTest::addColumn<bool>("jpg_shown");
  QTest::newRow("no loop") << false << true;
  QTest::newRow("loop") << true << true;
  QTest::newRow("viewing flag off") << false << false;
}

void TestShows::directory_show() {
  QFETCH(bool, loop);
  QFETCH(bool, jpg_shown);
  ShowsFixture f;
  f.load_pictures(3);
  Catalogue& c = f.catalogue();
  const QString dir = c.dir_text();
  // "0" turns the viewing flag off for this row only.
  if (!jpg_shown) f.form().session().settings().viewer.jpgshow = QStringLiteral("0");

  f.start_show(QStringLiteral("Slide"), QStringLiteral("5"), loop);
  QVERIFY(!ShowsFixture::window(QStringLiteral("slide_sec")));
  // The loop choice is kept as text in the hidden Label17: "1" with loop, "0" without.
  QCOMPARE(f.hidden_text(QStringLiteral("Label17")), loop ? QStringLiteral("1") : QStringLiteral("0"));
  auto* timer2 = f.deferred(QStringLiteral("Timer2"));
  QVERIFY(timer2->is_armed());
  // Five seconds in the dialog become a 5000 ms interval on Timer2, the directory show's step.
  QCOMPARE(timer2->interval(), 5000);
  // During the show the main form is minimized and the slide window is maximized.
  QVERIFY(minimized(&f.form()));
  QVERIFY(f.slide() && f.slide()->isVisible());
  QVERIFY(f.slide()->windowState() & Qt::WindowMaximized);
  // The window's Load shows the current picture whatever the flags say.
  QCOMPARE(f.slide_picture(), dir + c.file_name(1));
  // The caption is the current entry's file name.
  QCOMPARE(f.slide()->windowTitle(), c.file_name(1));

  // Text typed before a step is stored into the entry being left, which is entry 1 here, and then
  // the new entry's description is shown.
  f.desc()->setPlainText(QStringLiteral("typed on the first"));
  timer2->fire();
  QCOMPARE(c.cur_index(), 2);
  QCOMPARE(c.file_desc(1), QStringLiteral("typed on the first"));
  QCOMPARE(f.desc()->toPlainText(), c.file_desc(2));
  QCOMPARE(f.control<QComboBox>(QStringLiteral("combo1"))->currentText(), c.file_name(2));
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), c.file_name(2));
  // With the flag off the window keeps entry 1's picture and caption, so the expected index is 1
  // instead of 2.
  const int shown = jpg_shown ? 2 : 1;
  // A fresh load uses the catalogue's disk path. The unchanged picture still has the dir_text and
  // file_name path from the first Load.
  QCOMPARE(f.slide_picture(), jpg_shown ? c.disk_path_of(2) : dir + c.file_name(1));
  QCOMPARE(f.slide()->windowTitle(), c.file_name(shown));

  timer2->fire();
  QCOMPARE(c.cur_index(), 3);
  f.desc()->setPlainText(QStringLiteral("typed on the last"));
  // This third step goes past the last entry. With loop it wraps to entry 1 and stores the text on
  // entry 3, and the show then ends with a click. Without loop the show ends at once.
  timer2->fire();
  if (loop) {
    QCOMPARE(c.cur_index(), 1);
    QCOMPARE(c.file_desc(3), QStringLiteral("typed on the last"));
    QCOMPARE(f.slide_picture(), c.disk_path_of(1));
    QVERIFY(timer2->is_armed());
    QTest::mouseClick(f.slide()->picture1(), Qt::LeftButton);
  } else {
    // The step after the last ends the show; the last picture stays current.
    QCOMPARE(c.cur_index(), 3);
    // Without loop the text typed on the last entry is not stored yet; it is stored when Timer3
    // later runs.
    QCOMPARE(c.file_desc(3), QStringLiteral("Enter Description Here"));
  }
  // The end is the same whichever way the show stopped: Timer2 is disarmed, the window is gone,
  // the form is no longer minimized and Timer3 is armed.
  QVERIFY(!timer2->is_armed());
  QVERIFY(!f.slide());
  QVERIFY(!minimized(&f.form()));
  auto* timer3 = f.deferred(QStringLiteral("Timer3"));
  QVERIFY(timer3->is_armed());
  const int last = c.cur_index();
  timer3->fire();  // shows the current picture again, keeping what was typed
  QVERIFY(!timer3->is_armed());
  QCOMPARE(c.cur_index(), last);
  if (!loop) QCOMPARE(c.file_desc(3), QStringLiteral("typed on the last"));
  // The main form's Image_hole is checked only when the viewing flag is on; with the flag off only
  // the index and the description are checked.
  QVERIFY(f.wait_until_drawn());
  if (jpg_shown)
    QCOMPARE(f.control<StretchImage>(QStringLiteral("Image_hole"))->picture()->path(),
             c.disk_path_of(last));
}

// The seconds text is turned into whole milliseconds. Leading blanks and a trailing unit are
// ignored, and a word, empty text or a negative number give 0.
void TestShows::interval_from_seconds_text_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("interval");
  QTest::newRow("5") << "5" << 5000;
  QTest::newRow("2.5") << "2.5" << 2500;
  QTest::newRow("1.5") << "1.5" << 1500;
  QTest::newRow("blanks and unit") << "  3 s" << 3000;
  QTest::newRow("0") << "0" << 0;
  QTest::newRow("a word") << "five" << 0;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("negative") << "-2" << 0;
  // 0.0025 s is 2.5 ms and gives 2, while 0.0015 s is 1.5 ms and also gives 2. So these rows
  // expect a half to be rounded to the even neighbour.
  QTest::newRow("half down to even") << "0.0025" << 2;
  QTest::newRow("half up to even") << "0.0015" << 2;
  // 0.5 ms rounds to even, which is 0; 2.0025 s is 2002.5 ms and gives 2002.
  QTest::newRow("half of a ms") << "0.0005" << 0;
  QTest::newRow("half, large") << "2.0025" << 2002;
  // 2147483.647 s is exactly the largest int in milliseconds; anything larger is expected to give
  // kMaxSlideInterval.
  QTest::newRow("largest") << "2147483.647" << 2147483647;
  QTest::newRow("huge") << "99999999999" << kMaxSlideInterval;
}

void TestShows::interval_from_seconds_text() {
  QFETCH(QString, text);
  QFETCH(int, interval);
  ShowsFixture f;
  f.load_pictures(1);
  f.start_show(QStringLiteral("Slide"), text, false);
  auto* timer2 = f.deferred(QStringLiteral("Timer2"));
  // Even an interval of 0 arms Timer2 and opens the window, so a show starts whatever the text
  // was.
  QVERIFY(timer2->is_armed());
  QCOMPARE(timer2->interval(), interval);
  QVERIFY(f.slide());
  // Even a show that never steps ends with a click on its picture.
  QTest::mouseClick(f.slide()->picture1(), Qt::LeftButton);
  QVERIFY(!timer2->is_armed());
  QVERIFY(!f.slide());
}

void TestShows::list_show_from_entry_one() {
  ShowsFixture f;
  f.load_pictures(3);
  Catalogue& c = f.catalogue();
  // Two list entries are added, the first pointing at catalogue entry 3 and the second at entry 1.
  // show_list_change passes each change to the form.
  f.form().show_list_change(f.form().session().image_list().add_list_entry(c.dir_text(), QStringLiteral("one"), c.file_name(3)));
  f.form().show_list_change(f.form().session().image_list().add_list_entry(c.dir_text(), QStringLiteral("two"), c.file_name(1)));
  const ImageList& list = f.form().session().image_list();

  // Two rounds check that a list show started after one has ended begins again at position 0, not
  // where the last show stopped.
  for (int round = 0; round < 2; ++round) {
    f.start_show(QStringLiteral("list_slide"), QStringLiteral("2"), false);
    QVERIFY(!ShowsFixture::window(QStringLiteral("l_slide")));
    // A black window without a caption until the first step.
    QVERIFY(f.slide());
    QCOMPARE(f.slide_picture(), QString());
    // An empty title would show the program's name: the caption is a blank.
    QCOMPARE(f.slide()->windowTitle(), QStringLiteral(" "));
    // Starting a list show clears the hidden y_n_list.
    QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QString());
    QCOMPARE(f.commands().list_slide_pos(), 0);
    auto* timer6 = f.deferred(QStringLiteral("Timer6"));
    // The list show steps on Timer6; "2" seconds gives 2000 ms.
    QCOMPARE(timer6->interval(), 2000);
    QVERIFY(minimized(&f.form()));

    timer6->fire();
    QCOMPARE(f.commands().list_slide_pos(), 1);
    // The window reports the list entry's directory and file in upper case, so the expected path
    // is upper-cased too.
    QCOMPARE(f.slide_picture(), (list.list_dir(1) + list.list_file(1)).toUpper());
    QCOMPARE(f.slide()->windowTitle(), list.list_file(1));
    timer6->fire();
    QCOMPARE(f.slide_picture(), (list.list_dir(2) + list.list_file(2)).toUpper());
    QCOMPARE(c.cur_index(), 1);  // the list show leaves the catalogue alone
    // Without loop, the step after the last entry ends the show, and the position stays at 2.
    timer6->fire();
    QVERIFY(!timer6->is_armed());
    QVERIFY(!f.slide());
    QVERIFY(!minimized(&f.form()));
    QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
    QCOMPARE(f.commands().list_slide_pos(), 2);
  }

  // With loop, entry 1 follows the last.
  f.start_show(QStringLiteral("list_slide"), QStringLiteral("1"), true);
  // With loop the three steps reach entries 1 and 2 and then entry 1 again, and the window is
  // still open.
  for (int i = 0; i < 3; ++i) f.deferred(QStringLiteral("Timer6"))->fire();
  QCOMPARE(f.commands().list_slide_pos(), 1);
  QCOMPARE(f.slide()->windowTitle(), list.list_file(1));
}

void TestShows::show_refused_or_ended_without_pictures() {
  ShowsFixture f;
  // No directory: OK refuses and the dialog stays.
  f.start_show(QStringLiteral("Slide"), QStringLiteral("5"), false);
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Open a directory first"));
  QVERIFY(ShowsFixture::window(QStringLiteral("slide_sec")));
  QVERIFY(!f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(!f.slide());
  // Closes the refused dialog, so the next start_show opens a fresh one.
  ShowsFixture::window(QStringLiteral("slide_sec"))->close();

  // A directory without pictures starts a show; its first step ends it.
  f.load(f.pics());
  f.start_show(QStringLiteral("Slide"), QStringLiteral("5"), false);
  QVERIFY(f.slide());
  QCOMPARE(f.slide()->windowTitle(), QStringLiteral(" "));  // not the program's name
  f.deferred(QStringLiteral("Timer2"))->fire();
  // This notice differs from the one given when OK is refused, in case and in its full stop, and
  // both are compared exactly.
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must open a directory first."));
  QVERIFY(!f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(!f.slide());

  // A list show with an empty image list ends at its first step.
  f.start_show(QStringLiteral("list_slide"), QStringLiteral("5"), false);
  QVERIFY(f.slide());
  f.deferred(QStringLiteral("Timer6"))->fire();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Create a List first."));
  QVERIFY(!f.deferred(QStringLiteral("Timer6"))->is_armed());
  // Timer3 is armed even when a show ends at its first step.
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
  QVERIFY(!f.slide());
  QVERIFY(!minimized(&f.form()));

  // View there: a blank caption, and a window that a click ends.
  f.action(QStringLiteral("file_view"))->trigger();
  QVERIFY(f.slide());
  QCOMPARE(f.slide()->windowTitle(), QStringLiteral(" "));
  QCOMPARE(f.slide()->size(), QSize(320, 240));
  QTest::mouseClick(f.slide(), Qt::LeftButton, {}, QPoint(50, 50));
  QVERIFY(!f.slide());
}

void TestShows::y_n_list_until_next_fill() {
  ShowsFixture f;
  f.load_pictures(2);
  // The path the window reports for entry 1: the catalogue's directory text and file name.
  const QString current = f.catalogue().dir_text() + f.catalogue().file_name(1);

  // l_slide cancelled: the flag stays, so the next View's Load shows
  // nothing and only its Timer1 fills the window.
  f.action(QStringLiteral("list_slide"))->trigger();
  f.in_dialog<QPushButton>(QStringLiteral("l_slide"), QStringLiteral("Command2"))->click();
  QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QStringLiteral("1"));
  f.action(QStringLiteral("file_view"))->trigger();
  QCOMPARE(f.slide_picture(), QString());
  QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QString());
  // Timer1 belongs to the slide window itself, not to the main form's deferred actions.
  DeferredAction* timer1 = f.slide()->timer1();
  QVERIFY(timer1->is_armed());
  timer1->fire();
  QVERIFY(!timer1->is_armed());
  QCOMPARE(f.slide_picture(), current);
  QCOMPARE(f.slide()->windowTitle(), f.catalogue().file_name(1));
  // The whole window, frame included, is the picture's size and 495 twips.
  QCOMPARE(f.slide()->frameGeometry().size(), f.slide()->picture1()->size() + QSize(0, 33));

  // A list show started on the open window runs no Load: the flag stays
  // until the next fill, which then loads nothing.
  f.action(QStringLiteral("file_view"))->trigger();
  // The window is open before the list show starts, so no Load runs and y_n_list stays "1".
  f.start_show(QStringLiteral("list_slide"), QStringLiteral("5"), false);
  QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QStringLiteral("1"));
  QCOMPARE(f.slide_picture(), current);
  // The next fill clears the flag and loads nothing, so the picture already shown stays.
  f.slide()->timer1()->fire();
  QCOMPARE(f.hidden_text(QStringLiteral("y_n_list")), QString());
  QCOMPARE(f.slide_picture(), current);
}

void TestShows::view_and_closing_by_frame() {
  ShowsFixture f;
  f.action(QStringLiteral("file_view"))->trigger();
  // Without a directory View is refused with the same notice as a show.
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Open a directory first"));
  QVERIFY(!f.slide());

  f.load_pictures(2);
  f.form().session().settings().viewer.jpgshow = QString();  // View shows it all the same
  f.action(QStringLiteral("file_view"))->trigger();
  QVERIFY(f.slide() && f.slide()->isVisible());
  QVERIFY(!minimized(&f.form()));
  QCOMPARE(f.slide_picture(), f.catalogue().dir_text() + f.catalogue().file_name(1));
  // The picture control takes the picture's own size, 40 by 30 as it was made.
  QCOMPARE(f.slide()->picture1()->size(), QSize(40, 30));
  QTest::mouseClick(f.slide()->picture1(), Qt::LeftButton);
  QVERIFY(!f.slide());
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
  // Runs the pending Timer3 so its redraw does not mix with the next part.
  f.deferred(QStringLiteral("Timer3"))->fire();

  // Closing the window through its frame ends a show as a click does.
  f.start_show(QStringLiteral("Slide"), QStringLiteral("5"), false);
  // A list show started while the directory show runs leaves both step timers armed.
  f.action(QStringLiteral("list_slide"))->trigger();
  f.in_dialog<QPushButton>(QStringLiteral("l_slide"), QStringLiteral("Command1"))->click();
  QVERIFY(f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(f.deferred(QStringLiteral("Timer6"))->is_armed());
  // A QPointer turns null when the window is deleted, which the QTRY_VERIFY below waits for.
  QPointer<SlideWindow> window = f.slide();
  // The raw pointer to Timer1 is read while the window still exists, before the wait for its
  // deletion.
  DeferredAction* timer1 = window->timer1();
  f.action(QStringLiteral("file_view"))->trigger();  // arms the window's Timer1
  window->close();
  QVERIFY(!f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(!f.deferred(QStringLiteral("Timer6"))->is_armed());
  QVERIFY(f.deferred(QStringLiteral("Timer3"))->is_armed());
  QVERIFY(!timer1->is_armed());
  QVERIFY(!minimized(&f.form()));
  QVERIFY(!f.slide());
  // f.slide() is already null; deleting the window itself may come later, so this polls.
  QTRY_VERIFY(!window);
  f.deferred(QStringLiteral("Timer3"))->fire();

  // A picture that cannot be loaded leaves nothing to click: a click on the
  // black window ends the show instead.
  QVERIFY(write_bytes(f.catalogue().disk_path_of(2), "not a picture"));
  f.start_show(QStringLiteral("Slide"), QStringLiteral("5"), true);
  f.deferred(QStringLiteral("Timer2"))->fire();
  QVERIFY(f.slide() && !f.slide()->picture1()->picture());
  QTest::mouseClick(f.slide(), Qt::LeftButton, {}, QPoint(50, 50));
  QVERIFY(!f.deferred(QStringLiteral("Timer2"))->is_armed());
  QVERIFY(!f.slide());
  f.deferred(QStringLiteral("Timer3"))->fire();

  // View on such a picture: a small black window, which a click ends.
  QVERIFY(write_bytes(f.catalogue().disk_path_of(f.catalogue().cur_index()), "not a picture"));
  f.action(QStringLiteral("file_view"))->trigger();
  QVERIFY(f.slide() && !f.slide()->picture1()->picture());
  QCOMPARE(f.slide()->size(), QSize(320, 240));
  QTest::mouseClick(f.slide(), Qt::LeftButton, {}, QPoint(50, 50));
  QVERIFY(!f.slide());
}

// --- Thumbnail pages --------------------------------------------------------

namespace {

// What a page shows: how many slots, then Forward and Backward.
struct PageState {
  // How many of the ten slots are visible and named.
  int shown;
  // Whether Forward is enabled.
  bool forward;
  // Whether Backward is enabled.
  bool backward;
};

}  // namespace

// Registers PageState so it can be a QTest data column.
Q_DECLARE_METATYPE(PageState)

void TestShows::thumbnail_pages_data() {
  QTest::addColumn<int>("pictures");
  QTest::addColumn<int>("second_base");
  QTest::addColumn<PageState>("first");
  QTest::addColumn<PageState>("next");
  QTest::addColumn<PageState>("back");
  // Every row expects the second page at base 11. With 10 pictures Forward is still enabled on
  // page 1 though page 2 is empty. With 15 pictures page 2 shows entries 11 to 15.
  QTest::newRow("no directory") << 0 << 11 << PageState{0, false, false}
                                << PageState{0, false, true} << PageState{0, false, false};
  QTest::newRow("7") << 7 << 11 << PageState{7, false, false} << PageState{0, false, true}
                     << PageState{7, false, false};
  QTest::newRow("10") << 10 << 11 << PageState{10, true, false} << PageState{0, false, true}
                      << PageState{10, true, false};
  QTest::newRow("15") << 15 << 11 << PageState{10, true, false} << PageState{5, false, true}
                      << PageState{10, true, false};
}

void TestShows::thumbnail_pages() {
  QFETCH(int, pictures);
  QFETCH(int, second_base);
  QFETCH(PageState, first);
  QFETCH(PageState, next);
  QFETCH(PageState, back);
  ShowsFixture f;
  if (pictures > 0) f.load_pictures(pictures);
  const Catalogue& c = f.catalogue();

  f.action(QStringLiteral("thumbnail"))->trigger();
  ThumbnailWindow* t = f.thumbs();
  QVERIFY(t && t->isVisible());
  QCOMPARE(t->windowTitle(), QStringLiteral("thumbnail"));
  // As designed until the first page comes due: slots shown, no names.
  for (int k = 1; k <= 10; ++k) {
    QVERIFY(t->image(k)->isVisible());
    QCOMPARE(t->label(k)->text(), QString());
  }
  QVERIFY(t->forward_button()->isEnabled());
  QVERIFY(!t->backward_button()->isEnabled());
  QVERIFY(f.deferred(QStringLiteral("Timer4"))->is_armed());

  // Waits for the fill and checks the base. Slot k must show entry base + k - 1 (base 11, slot 5
  // is entry 15) with its picture stretched to the slot's contents, and unused slots must be
  // hidden and unnamed.
  auto check_page = [&](const PageState& expected, int base) {
    QTRY_VERIFY(!f.commands().thumb_page_filling());
    QCOMPARE(f.commands().paging().thumb_base(), base);
    for (int k = 1; k <= 10; ++k) {
      const bool shown = k <= expected.shown;
      QCOMPARE(t->image(k)->isVisible(), shown);
      QCOMPARE(t->label(k)->text(), shown ? c.file_name(base + k - 1) : QString());
      if (shown) QCOMPARE(t->image(k)->pixmap().deviceIndependentSize().toSize(), t->image(k)->contentsRect().size());
    }
    QCOMPARE(t->forward_button()->isEnabled(), expected.forward);
    QCOMPARE(t->backward_button()->isEnabled(), expected.backward);
    // The busy pointer set when a turn starts must be back to the arrow once the fill is done.
    QCOMPARE(t->cursor().shape(), Qt::ArrowCursor);
  };

  f.deferred(QStringLiteral("Timer4"))->fire();
  QVERIFY(!f.deferred(QStringLiteral("Timer4"))->is_armed());
  check_page(first, 1);

  // Forward when it is enabled; otherwise as a pick in Forward mode would.
  if (t->forward_button()->isEnabled()) {
    t->forward_button()->click();
    // Forward sets the busy pointer at once; it stays until the Timer4 fill finishes.
    QCOMPARE(t->cursor().shape(), Qt::WaitCursor);
  } else {
    // Arming Timer4 by hand stands for the page turn where Forward is disabled.
    f.deferred(QStringLiteral("Timer4"))->arm();
  }
  f.deferred(QStringLiteral("Timer4"))->fire();
  check_page(next, second_base);

  // Backward is enabled on every second page, and it turns back through Timer9, not Timer4.
  t->backward_button()->click();
  QVERIFY(f.deferred(QStringLiteral("Timer9"))->is_armed());
  f.deferred(QStringLiteral("Timer9"))->fire();
  QVERIFY(!f.deferred(QStringLiteral("Timer9"))->is_armed());
  check_page(back, 1);
}

void TestShows::thumbnail_slots_and_late_fills() {
  ShowsFixture f;
  f.load_pictures(3);
  QVERIFY(write_bytes(f.pics("broken.jpg"), "not a picture"));
  QVERIFY(make_picture(f.pics("wide.bmp"), 300, 40));
  // Loaded again after the two extra files, so the catalogue holds 5 entries.
  f.load(f.pics());
  const Catalogue& c = f.catalogue();
  QCOMPARE(c.count(), 5);
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.turn_page();
  ThumbnailWindow* t = f.thumbs();
  for (int k = 1; k <= 5; ++k) {
    // Every slot is named; one that cannot be loaded shows no picture.
    QCOMPARE(t->label(k)->text(), c.file_name(k));
    QVERIFY(t->image(k)->isVisible());
    // Names are upper case; only BROKEN.JPG gets a null pixmap, and its slot is still shown and
    // named.
    QCOMPARE(t->image(k)->pixmap().isNull(), c.file_name(k) == u"BROKEN.JPG");
  }

  // The command on the open window keeps its buttons and refills page 1.
  t->forward_button()->setEnabled(false);
  t->backward_button()->setEnabled(true);
  f.action(QStringLiteral("thumbnail"))->trigger();
  QCOMPARE(f.thumbs(), t);
  QVERIFY(!t->forward_button()->isEnabled());
  QVERIFY(t->backward_button()->isEnabled());
  // The base reads -9 before the fill and 1 after it, one page of ten apart, so the refill lands
  // on page 1.
  QCOMPARE(f.commands().paging().thumb_base(), -9);
  f.deferred(QStringLiteral("Timer4"))->fire();
  QCOMPARE(f.commands().paging().thumb_base(), 1);

  // A fill that comes due after the window closed does nothing.
  t->close();
  QVERIFY(!f.thumbs());
  // Fills armed and fired after the window closed change nothing, and leave no timer armed.
  f.deferred(QStringLiteral("Timer4"))->arm();
  f.deferred(QStringLiteral("Timer4"))->fire();
  f.deferred(QStringLiteral("Timer9"))->arm();
  f.deferred(QStringLiteral("Timer9"))->fire();
  QVERIFY(!f.deferred(QStringLiteral("Timer4"))->is_armed());
  QVERIFY(!f.deferred(QStringLiteral("Timer9"))->is_armed());
  QCOMPARE(f.commands().paging().thumb_base(), 1);

  // A window opened anew is in its designed state again.
  f.action(QStringLiteral("thumbnail"))->trigger();
  QVERIFY(f.thumbs() != nullptr);
  QVERIFY(f.thumbs()->forward_button()->isEnabled());
  QVERIFY(!f.thumbs()->backward_button()->isEnabled());
  // The reopened window has the designed buttons again, and at least one thumbnail thread is
  // counted.
  QVERIFY(f.commands().thumbnail_threads() >= 1);
}

// While a page is seen the next one is made; Forward shows it as made, and
// a picture replaced meanwhile is loaded anew.
void TestShows::thumbnail_next_page_made_ahead() {
  ShowsFixture f;
  f.load_pictures(25);
  // Kept as a reference so its count of pages taken can be read after each turn.
  ThumbnailPagePrefetch& ahead = f.commands().thumbnail_prefetch();
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.turn_page();
  // Waits until page 2 (entries 11 to 20) has been made ahead.
  ahead.wait();
  f.thumbs()->forward_button()->click();
  f.turn_page();
  QCOMPARE(f.commands().paging().thumb_base(), 11);
  // One page taken: Forward showed the page made ahead.
  QCOMPARE(ahead.pages_taken(), 1);
  for (int k = 1; k <= 10; ++k) {
    QCOMPARE(f.thumbs()->label(k)->text(), f.catalogue().file_name(10 + k));
    QVERIFY(!f.thumbs()->image(k)->pixmap().isNull());
  }

  // Waits for page 3 (entries 21 to 25) to be made ahead before one of its files is replaced.
  ahead.wait();
  QVERIFY(write_bytes(f.pics("p22.jpg"), "no longer a picture"));
  f.thumbs()->forward_button()->click();
  f.turn_page();
  QCOMPARE(f.commands().paging().thumb_base(), 21);
  // The count stays at one, so the page made ahead was not used this time. Slot 2 is entry 21 + 2
  // - 1 = 22, P22.JPG, and shows no picture, while slot 1 has one.
  QCOMPARE(ahead.pages_taken(), 1);
  QCOMPARE(f.thumbs()->label(2)->text(), QStringLiteral("P22.JPG"));
  QVERIFY(f.thumbs()->image(2)->pixmap().isNull());
  QVERIFY(!f.thumbs()->image(1)->pixmap().isNull());
}

void TestShows::thumbnail_page_never_waits_data() {
  // Entry 3 lies on page 1, entry 13 on page 2, which is made ahead.
  QTest::addColumn<int>("held");  // the catalogue entry whose picture is slow
  QTest::newRow("a page loaded when due") << 3;
  QTest::newRow("a page made ahead, still under way") << 13;
}

// A slow picture holds its own slot only: the window answers, the names and
// the other pictures are shown, and the busy pointer stays until it lands.
void TestShows::thumbnail_page_never_waits() {
  QFETCH(int, held);
  ShowsFixture f;
  f.load_pictures(25);
  const Catalogue& c = f.catalogue();
  // The gate holds back the load of the named picture until open() is called; reached() tells that
  // the load has got to it.
  HeldGate slow(false);
  slow.hold(c.file_name(held));
  f.action(QStringLiteral("thumbnail"))->trigger();
  ThumbnailWindow* t = f.thumbs();
  f.deferred(QStringLiteral("Timer4"))->fire();
  // Entries above 10 sit on the page with base 11.
  const int base = held > 10 ? 11 : 1;
  // Here the held picture is on the page made ahead. The test waits for page 1 and for the load to
  // reach the held picture, and then turns to page 2, which must come from the page made ahead.
  if (base == 11) {
    QTRY_VERIFY(!f.commands().thumb_page_filling());
    QTRY_VERIFY(slow.reached());
    t->forward_button()->click();
    f.deferred(QStringLiteral("Timer4"))->fire();
    QCOMPARE(f.commands().thumbnail_prefetch().pages_taken(), 1);
  }
  bool answered = false;
  // A queued call on the window runs only once its event loop is free, so it proves the window
  // still answers while a picture is held.
  QMetaObject::invokeMethod(t, [&] { answered = true; }, Qt::QueuedConnection);
  QTRY_VERIFY(answered);
  QTRY_VERIFY(slow.reached());

  // The slot of the held entry: held 13 with base 11 gives slot 3, and held 3 with base 1 also
  // gives slot 3.
  const int held_slot = held - base + 1;
  for (int k = 1; k <= 10; ++k) {
    QCOMPARE(t->label(k)->text(), c.file_name(base + k - 1));
    QVERIFY(t->image(k)->isVisible());
    if (k != held_slot) QTRY_VERIFY2(!t->image(k)->pixmap().isNull(), qPrintable(t->label(k)->text()));
  }
  QVERIFY(t->image(held_slot)->pixmap().isNull());
  // The page still counts as filling while its one picture is held, and the pointer stays busy.
  QVERIFY(f.commands().thumb_page_filling());
  QCOMPARE(t->cursor().shape(), Qt::WaitCursor);

  slow.open();
  QTRY_VERIFY(!t->image(held_slot)->pixmap().isNull());
  QTRY_COMPARE(t->cursor().shape(), Qt::ArrowCursor);
}

void TestShows::thumbnail_page_left_while_a_picture_is_held_data() {
  QTest::addColumn<QString>("leave_by");
  QTest::newRow("Forward") << "Command1";
  QTest::newRow("Cancel") << "Command2";
}

// The page left stops; its held picture, made later, lands nowhere.
void TestShows::thumbnail_page_left_while_a_picture_is_held() {
  QFETCH(QString, leave_by);
  ShowsFixture f;
  f.load_pictures(25);
  const Catalogue& c = f.catalogue();
  // The lower-case name matches the file on disk, so the red picture below replaces p03.jpg.
  const QString held = c.file_name(3).toLower();
  QVERIFY(make_picture(f.pics(held), 40, 30, QColor(220, 0, 0)));
  HeldGate slow(false);
  slow.hold(held);
  f.action(QStringLiteral("thumbnail"))->trigger();
  ThumbnailWindow* t = f.thumbs();
  f.deferred(QStringLiteral("Timer4"))->fire();
  QTRY_VERIFY(slow.reached());

  // Command1 is Forward; Command2 is Cancel, which closes the window.
  t->findChild<QPushButton*>(leave_by)->click();
  if (leave_by == u"Command1") {
    // Page 2 must fill completely even though page 1's picture is still held.
    f.turn_page();  // whole, while the picture left is still held
    QCOMPARE(f.commands().paging().thumb_base(), 11);
    for (int k = 1; k <= 10; ++k) {
      QCOMPARE(t->label(k)->text(), c.file_name(10 + k));
      QVERIFY(!t->image(k)->pixmap().isNull());
    }
  } else {
    QTRY_VERIFY(!f.thumbs());
  }

  slow.open();
  // Waits for all thumbnail work and then runs pending events, so a late delivery of the held
  // picture would already have landed.
  f.commands().wait_for_thumbnail_work();
  QCoreApplication::processEvents();
  if (leave_by == u"Command1") {
    const QImage slot3 = t->image(3)->pixmap().toImage();
    // Samples a point three quarters across and down slot 3. A low red value means the slot still
    // shows page 2's picture, not the red one finished late.
    const QColor seen = slot3.pixelColor(slot3.width() * 3 / 4, slot3.height() * 3 / 4);
    QVERIFY2(seen.red() < 150, qPrintable(seen.name()));
    QCOMPARE(t->cursor().shape(), Qt::ArrowCursor);
  }
}

namespace {

// A picture of one colour, so a slot's pixels tell the picture from the
// window behind it.
bool make_plain_picture(const QString& path, QSize size, QColor colour) {
  // RGB32 has no alpha, so every pixel is the fill colour; the file is written as BMP whatever its
  // extension.
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path, "BMP");
}

}  // namespace

// Ticked, each thumbnail is drawn in its own proportions, centred in its
// slot on the window's background; unticked, stretched as designed. The
// page shown is drawn again at once, and the choice is kept in thumbshape.dat.
void TestShows::thumbnails_keep_their_shape() {
  ShowsFixture f;
  const QColor red(200, 0, 0);
  // The tall picture's width is 0.45 of its height, and the wide one's height is a quarter of its
  // width.
  QVERIFY(make_plain_picture(f.pics("tall.bmp"), QSize(1080, 2400), red));  // a phone's screenshot
  QVERIFY(make_plain_picture(f.pics("wide.bmp"), QSize(2400, 600), red));
  f.load(f.pics());
  QVERIFY(!f.action(QStringLiteral("thumbnail_shape"))->isChecked());
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.turn_page();
  ThumbnailWindow* t = f.thumbs();
  // The size of a slot's picture area, against which both shapes are measured.
  const QSize slot = t->picture_size();
  // Finds which of the first two slots has the given name, or 0 when neither does.
  auto slot_of = [&](const char* name) {
    for (int k = 1; k <= 2; ++k)
      if (t->label(k)->text() == QLatin1String(name)) return k;
    return 0;
  };
  const int tall = slot_of("TALL.BMP");
  const int wide = slot_of("WIDE.BMP");
  QVERIFY(tall && wide);
  // The slot's pixel at (x, y) of its picture area, as drawn on the screen.
  auto colour_at = [&](int k, int x, int y) {
    // grab() includes the slot's frame, so coordinates are moved in by its width to land in the
    // picture area.
    const int border = t->image(k)->frameWidth();
    return t->image(k)->grab().toImage().pixelColor(x + border, y + border);
  };
  const QColor background = t->palette().color(QPalette::Window);
  // Points 3 pixels inside an edge fall outside a centred picture that is narrower, or lower, than
  // its slot.
  const int near_edge = 3;
  QCOMPARE(t->image(tall)->pixmap().deviceIndependentSize().toSize(), slot);
  QCOMPARE(colour_at(tall, near_edge, slot.height() / 2), red);  // stretched over the square

  f.action(QStringLiteral("thumbnail_shape"))->trigger();
  // Ticking writes "1" to thumbshape.dat at once.
  QCOMPARE(read_lines(f.work_path("thumbshape.dat")).value(), QStringList{"1"});
  QCOMPARE(t->label(tall)->text(), QStringLiteral("TALL.BMP"));  // slots and names stay
  QTRY_VERIFY(!f.commands().thumb_page_filling());
  const QSize tall_drawn = t->image(tall)->pixmap().deviceIndependentSize().toSize();
  QCOMPARE(tall_drawn.height(), slot.height());
  // The tall picture keeps the slot's height and is 1080/2400 of it wide, within a pixel; a slot
  // 100 high would give 45.
  QVERIFY2(qAbs(tall_drawn.width() - qRound(slot.height() * 1080.0 / 2400)) <= 1,
           qPrintable(QStringLiteral("%1 wide").arg(tall_drawn.width())));
  QCOMPARE(colour_at(tall, slot.width() / 2, slot.height() / 2), red);
  // Both side edges show the window's background, so the narrow picture is centred.
  QCOMPARE(colour_at(tall, near_edge, slot.height() / 2), background);
  QCOMPARE(colour_at(tall, slot.width() - 1 - near_edge, slot.height() / 2), background);
  QCOMPARE(colour_at(tall, slot.width() / 2, near_edge), red);
  // The wide picture fills the slot's width and leaves background above it.
  QCOMPARE(t->image(wide)->pixmap().deviceIndependentSize().toSize().width(), slot.width());
  QCOMPARE(colour_at(wide, slot.width() / 2, near_edge), background);
  QCOMPARE(colour_at(wide, slot.width() / 2, slot.height() / 2), red);

  // Unticked: stretched again at once; a window opened later keeps the choice.
  f.action(QStringLiteral("thumbnail_shape"))->trigger();
  QCOMPARE(read_lines(f.work_path("thumbshape.dat")).value(), QStringList{"0"});
  QTRY_VERIFY(!f.commands().thumb_page_filling());
  QCOMPARE(colour_at(tall, near_edge, slot.height() / 2), red);
  // Ticked again before closing, so the reopened window should keep the shape.
  f.action(QStringLiteral("thumbnail_shape"))->trigger();
  t->close();
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.turn_page();
  t = f.thumbs();  // the window closed is gone
  QCOMPARE(colour_at(slot_of("TALL.BMP"), near_edge, slot.height() / 2), background);

  // A choice that cannot be kept is told, and nothing changes.
  {
    // The read-only directory lasts only for this block, so the try to untick cannot write the
    // file; it is writable again for the checks below.
    ReadOnlyDirectory read_only(f.work_path());
    f.action(QStringLiteral("thumbnail_shape"))->trigger();
  }
  QVERIFY2(f.form().notice_text().startsWith(QStringLiteral("Thumbnails still keep their shape")),
           qPrintable(f.form().notice_text()));
  // After the failed write the menu, the setting and the file all still say ticked.
  QVERIFY(f.action(QStringLiteral("thumbnail_shape"))->isChecked());
  QVERIFY(f.form().session().settings().thumbnails_keep_shape);
  QCOMPARE(read_lines(f.work_path("thumbshape.dat")).value(), QStringList{"1"});
}

// --- Picture clicks and picks -----------------------------------------------

void TestShows::picture_click_modes_data() {
  QTest::addColumn<QString>("item");
  // The image_spot row ticks Check2 first, so the click goes to the actual-size picture.
  QTest::addColumn<QString>("control");
  QTest::newRow("edit") << "Click_Edit" << "Image_hole";
  QTest::newRow("view") << "Click_View" << "Image_hole";
  QTest::newRow("add") << "Click_Add" << "Image_hole";
  QTest::newRow("forward") << "Click_Forward" << "Image_hole";
  QTest::newRow("forward, actual size") << "Click_Forward" << "image_spot";
}

void TestShows::picture_click_modes() {
  QFETCH(QString, item);
  QFETCH(QString, control);
  ShowsFixture f;
  f.install_viewer();
  f.load_pictures(2);
  Catalogue& c = f.catalogue();
  f.choose_click_mode(item);
  // Check2 swaps the stretched Image_hole for the actual-size image_spot.
  if (control == u"image_spot") QTest::mouseClick(f.control(QStringLiteral("Check2")), Qt::LeftButton);
  f.desc()->setPlainText(QStringLiteral("typed"));
  QWidget* picture = f.control(control);
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));

  if (item == u"Click_Edit") {
    // The viewer gets the path of the file as it is on disk, in lower case, while the catalogue
    // names are upper case.
    QTRY_COMPARE(f.viewer_args(), QStringList{f.pics(c.file_name(1).toLower())});
  } else if (item == u"Click_View") {
    QVERIFY(f.slide());
    QCOMPARE(f.slide_picture(), c.dir_text() + c.file_name(1));
    QVERIFY(f.slide()->timer1()->is_armed());
  } else if (item == u"Click_Add") {
    const ImageList& list = f.form().session().image_list();
    QCOMPARE(list.list_count(), 1);
    // The list entry takes the description typed in the box, not the stored one.
    QCOMPARE(list.entries().first(), (ListEntry{c.dir_text(), QStringLiteral("typed"), c.file_name(1)}));
    QVERIFY(ShowsFixture::window(QStringLiteral("Item_list")));
  } else {
    // Forward steps to entry 2 and stores the typed text on entry 1.
    QCOMPARE(c.cur_index(), 2);
    QCOMPARE(c.file_desc(1), QStringLiteral("typed"));
  }
}

void TestShows::double_click_is_one_click_then_viewer() {
  ShowsFixture f;
  f.install_viewer();
  f.load_pictures(3);
  f.choose_click_mode(QStringLiteral("Click_Forward"));
  QTest::mouseClick(f.control(QStringLiteral("Check2")), Qt::LeftButton);
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  // A double-click as the system delivers it: a click, the double-click
  // and its release.
  QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(spot, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(spot, Qt::LeftButton, {}, QPoint(5, 5));
  // The three events step only once, to entry 2, and the viewer is then given the file that is
  // current after that step.
  QCOMPARE(f.catalogue().cur_index(), 2);
  QTRY_COMPARE(f.viewer_args(), QStringList{f.pics(f.catalogue().file_name(2).toLower())});
}

void TestShows::thumbnail_pick_modes_data() {
  QTest::addColumn<QString>("item");
  QTest::newRow("edit") << "Click_Edit";
  QTest::newRow("view") << "Click_View";
  QTest::newRow("add") << "Click_Add";
  QTest::newRow("forward") << "Click_Forward";
}

void TestShows::thumbnail_pick_modes() {
  QFETCH(QString, item);
  ShowsFixture f;
  f.install_viewer();
  f.load_pictures(3);
  Catalogue& c = f.catalogue();
  f.choose_click_mode(item);
  f.action(QStringLiteral("thumbnail"))->trigger();
  f.turn_page();
  ThumbnailWindow* t = f.thumbs();
  // Typed text is not stored by a pick; the View branch checks that entry 1 keeps its default
  // description.
  f.desc()->setPlainText(QStringLiteral("typed, not stored"));

  // A pick records the slot's name in the hidden tnail_pick, sets the busy pointer and arms
  // Timer10, which carries out the chosen mode.
  QTest::mouseClick(t->image(3), Qt::LeftButton, {}, QPoint(5, 5));
  const QString picked = c.file_name(3);
  QCOMPARE(f.hidden_text(QStringLiteral("tnail_pick")), picked);
  QCOMPARE(t->cursor().shape(), Qt::WaitCursor);
  auto* timer10 = f.deferred(QStringLiteral("Timer10"));
  QVERIFY(timer10->is_armed());
  timer10->fire();
  QVERIFY(!timer10->is_armed());

  if (item == u"Click_Edit") {
    QTRY_COMPARE(f.viewer_args(), QStringList{f.pics(picked.toLower())});
  } else if (item == u"Click_View") {
    // In View mode Timer10 hands over to Timer5, and the pointer stays busy until Timer5 has run.
    auto* timer5 = f.deferred(QStringLiteral("Timer5"));
    QVERIFY(timer5->is_armed());
    QCOMPARE(t->cursor().shape(), Qt::WaitCursor);
    timer5->fire();
    QVERIFY(!timer5->is_armed());
    QVERIFY(f.wait_until_drawn());
    QCOMPARE(c.cur_index(), 3);
    QCOMPARE(c.file_desc(1), QStringLiteral("Enter Description Here"));
    QCOMPARE(f.desc()->toPlainText(), c.file_desc(3));
    QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), picked);
    QCOMPARE(f.control<StretchImage>(QStringLiteral("Image_hole"))->picture()->path(),
             c.disk_path_of(3));
    QVERIFY(f.slide());
    QCOMPARE(f.slide_picture(), c.dir_text() + picked);
    QVERIFY(f.slide()->timer1()->is_armed());
  } else if (item == u"Click_Add") {
    // A picked entry is added with "-" as its description.
    QCOMPARE(f.form().session().image_list().entries(),
             (QList<ListEntry>{{c.dir_text(), QStringLiteral("-"), picked}}));
  } else {
    // Forward mode turns the page. With 3 pictures page 2 is empty: slot 1 is hidden and Forward
    // is off.
    QVERIFY(f.deferred(QStringLiteral("Timer4"))->is_armed());
    QCOMPARE(t->cursor().shape(), Qt::WaitCursor);
    f.deferred(QStringLiteral("Timer4"))->fire();
    QCOMPARE(f.commands().paging().thumb_base(), 11);
    QVERIFY(!t->image(1)->isVisible());
    QVERIFY(!t->forward_button()->isEnabled());
  }
  // Every mode ends with the arrow pointer.
  QCOMPARE(t->cursor().shape(), Qt::ArrowCursor);
}

void TestShows::pick_without_name() {
  // A pick before the first page is filled carries no name.
  ShowsFixture f;
  f.load_pictures(2);
  f.action(QStringLiteral("thumbnail"))->trigger();
  ThumbnailWindow* t = f.thumbs();
  auto pick = [&](const char* item) {
    f.choose_click_mode(QString::fromLatin1(item));
    QTest::mouseClick(t->image(1), Qt::LeftButton, {}, QPoint(5, 5));
    // No page has been filled yet, so the pick carries an empty name.
    QCOMPARE(f.hidden_text(QStringLiteral("tnail_pick")), QString());
    f.deferred(QStringLiteral("Timer10"))->fire();
    QCOMPARE(t->cursor().shape(), Qt::ArrowCursor);
  };
  pick("Click_Edit");
  // Before a viewer is set, an Edit pick without a name still gives the missing-viewer notice.
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must set up a viewer first."));
  f.form().notice_window()->close();
  f.install_viewer();
  pick("Click_Edit");
  pick("Click_View");
  pick("Click_Add");
  // With a viewer set, the nameless picks in all three modes do nothing and tell nothing.
  QCOMPARE(f.form().notice_text(), QString());
  QVERIFY(!f.deferred(QStringLiteral("Timer5"))->is_armed());
  QCOMPARE(f.form().session().image_list().list_count(), 0);
  QVERIFY(!f.slide());
  // No viewer was started by any of the picks.
  QVERIFY(!QFile::exists(f.work_path(QStringLiteral("viewer_args.txt"))));
}

void TestShows::start_viewer_data() {
  QTest::addColumn<bool>("directory");
  QTest::addColumn<QString>("viewer");  // "script" for the test's own
  QTest::addColumn<QString>("notice");
  QTest::newRow("no directory") << false << "script" << "You must Open a directory first";
  // "-" and an empty setting both count as no viewer.
  QTest::newRow("no viewer") << true << "-" << "You must set up a viewer first.";
  QTest::newRow("viewer missing") << true << "/no/such/viewer"
                                  << "The viewer /no/such/viewer could not be started.";
  QTest::newRow("empty viewer") << true << "" << "You must set up a viewer first.";
  QTest::newRow("started") << true << "script" << "";
}

void TestShows::start_viewer() {
  QFETCH(bool, directory);
  QFETCH(QString, viewer);
  QFETCH(QString, notice);
  ShowsFixture f;
  // Blanks and shell characters are part of the name.
  const QString name = QStringLiteral("my pic; touch HACKED $(id).jpg");
  QVERIFY(make_picture(f.pics(name), 20, 20));
  if (directory) f.load(f.pics());
  f.install_viewer();
  // Overrides the script path set just above for the rows that test another viewer value.
  if (viewer != u"script") f.form().session().settings().viewer.browser = viewer;

  f.action(QStringLiteral("imagedit"))->trigger();
  QCOMPARE(f.form().notice_text(), notice);
  if (notice.isEmpty()) {
    // The whole name must arrive as one argument, exactly as written.
    QTRY_COMPARE(f.viewer_args(), QStringList{f.pics(name)});
    // No HACKED file appears, so the name was never run as shell commands.
    QVERIFY(!QFile::exists(f.work_path(QStringLiteral("HACKED"))));
  }
}

// QTEST_MAIN builds the program's main; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestShows)
#include "test_shows.moc"
