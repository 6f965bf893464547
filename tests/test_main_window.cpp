// The main window driven as a user would: start-up, loading, fit modes,
// layouts, navigation, the name box, notices, the folder choosers and copy.

#include "gui/common/folder_chooser.h"
#include "gui/common/directory_lists.h"
#include "gui/app/splash_window.h"
#include "gui/common/notice_window.h"
#include "core/catalogue/catalogue.h"
#include "core/display/current_picture.h"
#include "core/display/fit_picture.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "gui/export/page_copy_progress.h"
#include "core/platform/text_file.h"
#include "support/main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

using namespace vandrel;
using namespace vandrel::testing;

// Each test slot builds its own MainWindowFixture, so windows, files and settings do not carry
// over from one test to the next; a slot whose name ends in _data supplies the rows that QTest
// runs through the slot of the same name without that ending.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void menu_items_data();
  void menu_items();
  void start_up_state();
  void load_fills_catalogue_and_name_box();
  void pictures_named_alike_but_for_case_are_told();
  void fit_modes_size_the_picture_data();
  void fit_modes_size_the_picture();
  void actual_size_hint_is_shown_once();
  void descriptions_survive_forward_and_back();
  void forward_at_the_end_and_without_directory();
  void jump_by_name_and_focus_reaction();
  void typing_in_the_name_box_does_not_jump();
  void name_box_keys_start_from_the_name_shown();
  void name_box_reacts_to_focus_given_by_person_data();
  void name_box_reacts_to_focus_given_by_person();
  void picture_that_cannot_load_clears_the_area();
  void fit_mode_decodes_at_the_size_shown();
  void layout_commands_and_restore();
  void layout_not_written_changes_nothing_data();
  void layout_not_written_changes_nothing();
  void fill_the_screen_follows_the_window();
  void fill_the_screen_restored_by_a_load();
  void fill_the_screen_not_written_changes_nothing_data();
  void fill_the_screen_not_written_changes_nothing();
  void notices_replace_and_ok_resets_pointer();
  void notice_text_place_data();
  void notice_text_place();
  void keys_enter_ctrl_enter_and_shortcuts();
  void help_text_in_own_window_where_the_desktop_has_no_viewer_data();
  void help_text_in_own_window_where_the_desktop_has_no_viewer();
  void open_dialog_remembers_directory();
  void copy_dialog_copies_or_refuses();
  void unreadable_description_file_is_told_and_kept();
  void more_than_1000_pictures();
  void closing_main_window_closes_the_others();
  void one_window_of_each_kind_data();
  void one_window_of_each_kind();
  void enter_in_a_chooser_text_does_nothing_data();
  void enter_in_a_chooser_text_does_nothing();
  void options_saved_only_when_asked();
  void list_page_copy_runs_to_its_end();
};

// There is one row per menu item, keyed by the action's object name. Each row holds the caption
// with its & accelerator mark and the shortcut text; an empty shortcut means the item must have
// none.
void TestMainWindow::menu_items_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("shortcut");
  const char* rows[][3] = {
      {"open", "&Open directory", "F1"},       {"search_all", "Search A&ll Directories...", ""},
      {"save", "&Save directory", "F2"},
      {"saveopt", "Sa&ve Options", "F3"},      {"Exit", "S&ave Options and Exit", "F4"},
      {"justexit", "E&xit", "F5"},             {"file_copy", "&Copy", "Ctrl+C"},
      {"file_delete", "&Delete", "Ctrl+D"},    {"file_view", "&View", "Ctrl+V"},
      {"thumbnail", "&Thumbnail", "Ctrl+T"},   {"Click_Forward", "&Forward", ""},
      {"Click_Edit", "&Edit", ""},             {"Click_View", "&View", ""},
      {"Click_Add", "&Add to List", ""},       {"Slide", "&Slide", "Ctrl+L"},
      {"imagedit", "&Edit", "Ctrl+E"},         {"file_back", "&Back to First file", "Ctrl+B"},
      {"picture_info_item", "Picture &Information", "Ctrl+I"},
      {"HTML", "Convert to &HTML", "Ctrl+H"},  {"TXT", "Convert to &TXT", "Ctrl+X"},
      {"eBrowser", "External &Browser", "F6"}, {"ImageView", "&Image Viewing", "F7"},
      {"sethtml", "&HTML settings", "F8"},     {"picture_kinds", "Picture &Kinds...", ""},
      {"sixfour", "&640x480", "Ctrl+F6"},
      {"eightsix", "&800x600", "Ctrl+F8"},     {"fill_screen", "&Fill the Screen", ""},
      {"thumbnail_shape", "&Thumbnails Keep Their Shape", ""},
      {"List_Add", "&Add to List", "Ctrl+A"},
      {"Load_list", "&Load a List", "Ctrl+O"}, {"list_save", "S&ave a List", "Ctrl+Z"},
      {"list_erase", "&Erase List", "Ctrl+R"}, {"List_HTML", "&Create HTML from List", "Ctrl+J"},
      {"list_slide", "&Slide Show from List", "Ctrl+S"},
      {"Help_Info", "&Information", "Ctrl+F11"}, {"About", "&About", ""},
  };
  // The object name doubles as the row tag, so a failing row names the action directly.
  for (const auto& r : rows) QTest::newRow(r[0]) << r[0] << r[1] << r[2];
}

void TestMainWindow::menu_items() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, shortcut);
  // The fixture is fresh for every row and no directory is loaded, so the last check also requires
  // every listed item to start enabled before anything is opened.
  MainWindowFixture f;
  QAction* a = f.action(name);
  QVERIFY2(a, qPrintable(name));
  QCOMPARE(a->text(), caption);
  // A QKeySequence built from an empty string is the empty sequence, so a row with "" requires
  // that the action carries no shortcut at all.
  QCOMPARE(a->shortcut(), QKeySequence(shortcut));
  QVERIFY(a->isEnabled());
}

void TestMainWindow::start_up_state() {
  MainWindowFixture f;
  // The splash window exists as soon as the form is built, before the form is shown, and its
  // Label1 carries the release text compared here.
  QVERIFY(f.form().splash_window());
  QCOMPARE(f.form().splash_window()->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
           QStringLiteral("2.0 Release [1.99703]"));
  // These are the start-up defaults: Check1 and Check4 ticked and Check2 unticked, which is why
  // image_spot starts hidden and Image_hole does the showing.
  QVERIFY(f.control<QCheckBox>(QStringLiteral("Check1"))->isChecked());
  QVERIFY(!f.control<QCheckBox>(QStringLiteral("Check2"))->isChecked());
  QVERIFY(f.control<QCheckBox>(QStringLiteral("Check4"))->isChecked());
  QVERIFY(f.control(QStringLiteral("image_spot"))->isHidden());
  QVERIFY(f.action(QStringLiteral("Click_View"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("sixfour"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("eightsix"))->isChecked());
  // Either the work directory is still empty, or setclick.dat at least has not been written just
  // by building the window.
  QVERIFY(entries(f.work_path()).isEmpty() || !QFile::exists(f.work_path("setclick.dat")));
  // Every deferred action the window relies on must exist from the start, though none is armed
  // yet; a missing one fails with its own name as the message.
  for (const char* name : {"Timer1", "Timer2", "Timer3", "Timer4", "Timer5", "Timer6", "Timer7",
                           "Timer8", "Timer9", "Timer10", "refresh_timer"})
    QVERIFY2(f.deferred(QString::fromLatin1(name)), name);
  // These controls exist from the start but stay hidden until something uses them.
  for (const char* name : {"dir_list", "file_hole", "Label15", "Label16", "Label17", "y_n_list", "tnail_pick"})
    QVERIFY2(f.control(QString::fromLatin1(name))->isHidden(), name);

  // Showing the form brings up the "intro" window. A click on its Command1 closes that window, and
  // the main window stays visible.
  f.form().show();
  QVERIFY(MainWindowFixture::window(QStringLiteral("intro")));
  f.form().splash_window()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(!MainWindowFixture::window(QStringLiteral("intro")));
  QVERIFY(f.form().isVisible());
}

void TestMainWindow::load_fills_catalogue_and_name_box() {
  MainWindowFixture f;
  // The directory gets three pictures of two kinds, plus a text file and a .jpeg that the load
  // must pass over. DIR.GIL is written beforehand with a description for A.BMP and the closing
  // @END,0 line.
  QVERIFY(make_picture(f.pics("b.jpg"), 40, 30));
  QVERIFY(make_picture(f.pics("a.bmp"), 30, 40));
  QVERIFY(make_picture(f.pics("c.jpg"), 20, 20));
  QVERIFY(write_bytes(f.pics("notes.txt"), "x"));
  QVERIFY(write_bytes(f.pics("x.jpeg"), "x"));
  QVERIFY(replace_file_lines(f.pics("DIR.GIL"), {"@A.BMP", "first picture", "@END,0"}));
  f.load(f.pics());

  Catalogue& c = f.form().session().catalogue();
  // Only the .jpg and .bmp files become entries, and the first entry is current after the load.
  QCOMPARE(c.count(), 3);
  QCOMPARE(c.cur_index(), 1);
  // The directory text is the path in upper case with a trailing slash, and Label14 shows exactly
  // that text.
  QCOMPARE(c.dir_text(), f.pics().toUpper() + u'/');
  QCOMPARE(f.control<QLabel>(QStringLiteral("Label14"))->text(), c.dir_text());
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  // The name box lists the entries in name order: A.BMP first and C.JPG third, whatever order the
  // files were written in.
  QCOMPARE(combo->count(), 3);
  QCOMPARE(combo->itemText(0), QStringLiteral("A.BMP"));
  QCOMPARE(combo->itemText(2), QStringLiteral("C.JPG"));
  QCOMPARE(combo->currentText(), c.file_name(1));
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), c.file_name(1));
  // The description box shows entry 1's stored text, which for A.BMP is the line read from
  // DIR.GIL.
  QCOMPARE(f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->toPlainText(), c.file_desc(1));
  for (int k = 1; k <= 3; ++k)
    if (c.file_name(k) == u"A.BMP") QCOMPARE(c.file_desc(k), QStringLiteral("first picture"));
  // Once the load has returned, Timer1 is not left armed, so nothing of the load remains pending.
  QVERIFY(!f.deferred(QStringLiteral("Timer1"))->is_armed());
  QVERIFY(f.control(QStringLiteral("Image_hole"))->isVisibleTo(&f.form()));
  // The three lines written above plus the three that the load appended make six.
  QCOMPARE(read_lines(f.pics("DIR.GIL"))->size(), 6);  // the load block appended
  // x.jpeg is passed over, and only told of.
  QVERIFY(f.form().notice_text().contains(u" also holds 1 JPEG picture of a kind not shown."));
}

// Two pictures whose names differ only in case are one entry: the one that
// cannot be shown is named after the load, and nothing on disk changes.
void TestMainWindow::pictures_named_alike_but_for_case_are_told() {
  MainWindowFixture f;
  for (const char* n : {"photo.jpg", "PHOTO.JPG", "other.jpg", "Other.JPG", "x.jpg"})
    QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  // Five files on disk give three entries: photo.jpg and PHOTO.JPG count as one, other.jpg and
  // Other.JPG count as one, and x.jpg stands alone.
  QCOMPARE(f.form().session().catalogue().count(), 3);
  const QString notice = f.form().notice_text();
  QVERIFY2(notice.endsWith(u" are not shown, as their names differ only in case from pictures "
                           u"shown."),
           qPrintable(notice));
  // The notice names the lower-case twins, so the other spellings are the ones shown as entries,
  // and those must not appear in the notice.
  QVERIFY2(notice.contains(u"photo.jpg") && notice.contains(u"other.jpg"), qPrintable(notice));
  QVERIFY(!notice.contains(u"PHOTO.JPG") && !notice.contains(u"Other.JPG"));
  QCOMPARE(entries(f.pics()).size(), 6);  // the five pictures and DIR.GIL
}

// measured is the picture's size including the border; shown is the size of the widget that
// displays it. As the stretch rows show, the image screen is 369 by 425 in the 640 layout and 529
// by 537 in the 800 layout.
void TestMainWindow::fit_modes_size_the_picture_data() {
  QTest::addColumn<bool>("large_layout");
  QTest::addColumn<QString>("mode");  // fit, stretch, actual, fold
  QTest::addColumn<QSize>("measured");
  QTest::addColumn<QSize>("shown");
  // Fit scales by the smaller ratio. For 500 by 850, 369/500 is 0.738 and 425/850 is 0.5, so 0.5
  // gives 250 by 425. For 600 by 300 the width ratio 0.615 wins, and 300 times it rounds to 185.
  QTest::newRow("fit tall") << false << "fit" << QSize(500, 850) << QSize(250, 425);
  QTest::newRow("fit wide") << false << "fit" << QSize(600, 300) << QSize(369, 185);
  // Here the expected size follows the height ratio: 425/410 times 400 rounds to 415, so the width
  // is allowed past 369.
  QTest::newRow("fit too wide only") << false << "fit" << QSize(400, 410) << QSize(415, 425);
  // A picture smaller than the screen in both directions keeps its own size and is not enlarged.
  QTest::newRow("fit small") << false << "fit" << QSize(300, 200) << QSize(300, 200);
  // This is the same tall picture in the 800 layout: 537/850 is about 0.632, and 500 times that
  // rounds to 316.
  QTest::newRow("fit tall, 800") << true << "fit" << QSize(500, 850) << QSize(316, 537);
  QTest::newRow("stretch") << false << "stretch" << QSize(300, 200) << QSize(369, 425);
  QTest::newRow("stretch, 800") << true << "stretch" << QSize(300, 200) << QSize(529, 537);
  QTest::newRow("actual") << false << "actual" << QSize(800, 600) << QSize(800, 600);
  // Fold, together with Actual Size, cuts an 800 by 600 picture to the whole image screen of the
  // layout in use.
  QTest::newRow("fold") << false << "fold" << QSize(800, 600) << QSize(369, 425);
  QTest::newRow("fold, 800") << true << "fold" << QSize(800, 600) << QSize(529, 537);
}

void TestMainWindow::fit_modes_size_the_picture() {
  QFETCH(bool, large_layout);
  QFETCH(QString, mode);
  QFETCH(QSize, measured);
  QFETCH(QSize, shown);
  MainWindowFixture f;
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  const int border = 2 * spot->border();
  // The file is made smaller by twice the border, so with the border drawn round it the widget
  // measures exactly the measured size.
  QVERIFY(make_picture(f.pics("p.jpg"), measured.width() - border, measured.height() - border));
  if (large_layout) f.action(QStringLiteral("eightsix"))->trigger();
  f.load(f.pics());

  // A check box takes a click on its box or its caption.
  auto click = [&f](const char* name) {
    QWidget* box = f.control(QString::fromLatin1(name));
    // A click six pixels in and halfway down lands on the tick box itself, whatever the widget's
    // width.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  };
  // Stretch is reached by clicking Check4, which starts ticked. Actual Size is Check2, and Fold is
  // Check3 clicked on top of it.
  if (mode == u"stretch") click("Check4");
  if (mode == u"actual" || mode == u"fold") click("Check2");
  if (mode == u"fold") click("Check3");
  // refresh_timer is armed by this point even in plain fit, where nothing was clicked. Firing it
  // by hand runs the refit at once, and it must not arm itself again.
  QVERIFY(f.deferred(QStringLiteral("refresh_timer"))->is_armed());
  f.deferred(QStringLiteral("refresh_timer"))->fire();
  QVERIFY(!f.deferred(QStringLiteral("refresh_timer"))->is_armed());
  QVERIFY(f.wait_until_drawn());

  auto* hole = f.control(QStringLiteral("Image_hole"));
  const bool actual = mode == u"actual" || mode == u"fold";
  // Actual Size and Fold draw in image_spot and the other modes in Image_hole; exactly one of the
  // two may be visible.
  QWidget* visible = actual ? static_cast<QWidget*>(spot) : hole;
  QWidget* hidden = actual ? hole : static_cast<QWidget*>(spot);
  QVERIFY(visible->isVisibleTo(&f.form()));
  QVERIFY(!hidden->isVisibleTo(&f.form()));
  QCOMPARE(visible->size(), shown);
  // Whichever widget is used, it sits 8 pixels in from the top-left corner of the client area.
  QCOMPARE(visible->pos(), QPoint(8, 8));
}

void TestMainWindow::actual_size_hint_is_shown_once() {
  MainWindowFixture f;
  auto* check1 = f.control<QCheckBox>(QStringLiteral("Check1"));
  auto* check2 = f.control<QCheckBox>(QStringLiteral("Check2"));
  QTest::mouseClick(check2, Qt::LeftButton);
  // The first switch to Actual Size shows its hint and unticks Check1, because the two boxes act
  // as one choice.
  QCOMPARE(f.form().notice_text(),
           QStringLiteral("If image is too large, Click image to fold into image screen."));
  QVERIFY(check2->isChecked() && !check1->isChecked());
  f.form().notice_window()->close();
  QTest::mouseClick(check2, Qt::LeftButton);  // clicking the checked box keeps it checked
  QVERIFY(check2->isChecked() && !check1->isChecked());
  // Going back to Check1 and then to Check2 again raises no notice, because the hint is given only
  // once per window.
  QTest::mouseClick(check1, Qt::LeftButton);
  QTest::mouseClick(check2, Qt::LeftButton);
  QCOMPARE(f.form().notice_text(), QString());
  // Two clicks on the already ticked Check1 still leave it ticked and Check2 unticked.
  QTest::mouseClick(check1, Qt::LeftButton);
  QTest::mouseClick(check1, Qt::LeftButton);
  QVERIFY(check1->isChecked() && !check2->isChecked());
}

void TestMainWindow::descriptions_survive_forward_and_back() {
  MainWindowFixture f;
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  auto* forward = f.control<QPushButton>(QStringLiteral("Command2"));
  auto* back = f.control<QPushButton>(QStringLiteral("Command1"));
  // Typing into the box stores nothing by itself. Forward stores the box's text into entry 1
  // before it steps.
  desc->setPlainText(QStringLiteral("typed for the first"));
  forward->click();
  QCOMPARE(f.form().session().catalogue().cur_index(), 2);
  // An entry that has no description shows the default text.
  QCOMPARE(desc->toPlainText(), QStringLiteral("Enter Description Here"));
  desc->setPlainText(QStringLiteral("second, typed"));
  // Back likewise stores the second entry's text before stepping, then shows what Forward stored
  // for the first entry.
  back->click();
  QCOMPARE(desc->toPlainText(), QStringLiteral("typed for the first"));
  // "Back to First file" from entry 1 stays at entry 1, and the second text is already kept in
  // entry 2.
  f.action(QStringLiteral("file_back"))->trigger();
  QCOMPARE(f.form().session().catalogue().cur_index(), 1);
  QCOMPARE(f.form().session().catalogue().file_desc(2), QStringLiteral("second, typed"));
}

void TestMainWindow::forward_at_the_end_and_without_directory() {
  MainWindowFixture f;
  // Without a loaded directory, Forward only shows a notice.
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must open a directory first."));

  QVERIFY(make_picture(f.pics("a.jpg"), 20, 20));
  f.load(f.pics());
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  // With a single entry, Forward and Back both stand still and neither stores the box's text. The
  // entry keeps its default while the box keeps what was typed.
  desc->setPlainText(QStringLiteral("not stored"));
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  f.control<QPushButton>(QStringLiteral("Command1"))->click();
  QCOMPARE(f.form().session().catalogue().cur_index(), 1);
  QCOMPARE(f.form().session().catalogue().file_desc(1), QStringLiteral("Enter Description Here"));
  QCOMPARE(desc->toPlainText(), QStringLiteral("not stored"));
}

void TestMainWindow::jump_by_name_and_focus_reaction() {
  MainWindowFixture f;
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  Catalogue& c = f.form().session().catalogue();
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));

  desc->setPlainText(QStringLiteral("kept by the jump"));
  const int first = c.cur_index();
  // The combo's row is found by its text, since the combo's order need not match the catalogue's
  // indices.
  const int target = combo->findText(c.file_name(3));
  combo->setCurrentIndex(target);
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
  // choice would send it. The jump stores the box's text into the entry left behind.
  emit combo->activated(target);
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(c.cur_index(), 3);
  QCOMPARE(c.file_desc(first), QStringLiteral("kept by the jump"));
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), c.file_name(3));

  // The name box taking the focus puts the stored description back.
  f.form().show();
  // The form must be the active window before the setFocus calls below deliver real focus-in
  // events.
  QVERIFY(QTest::qWaitForWindowActive(&f.form()));
  desc->setFocus();
  desc->setPlainText(QStringLiteral("typed, then the name box"));
  // Tab focus counts as focus given by a person, so the name box reacts. QTRY keeps events flowing
  // until the box shows entry 3's stored default instead of the typed text.
  combo->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(desc->toPlainText(), QStringLiteral("Enter Description Here"));

  // Two deleted entries both match the marker; the last one wins.
  c.set_file_name(1, Catalogue::kDeletedMarker);
  c.set_file_name(2, Catalogue::kDeletedMarker);
  c.set_file_desc(2, QStringLiteral("second deleted"));
  // With the edit text set to the marker, the mouse focus-in looks the entries up by that text.
  // Entries 1 and 2 both match, and index 2 with its description is what must result.
  combo->setEditText(Catalogue::kDeletedMarker);
  desc->setFocus();
  combo->setFocus(Qt::MouseFocusReason);
  QTRY_COMPARE(c.cur_index(), 2);
  QCOMPARE(desc->toPlainText(), QStringLiteral("second deleted"));
}

void TestMainWindow::typing_in_the_name_box_does_not_jump() {
  MainWindowFixture f;
  // The names are upper case so that the typed "C.JPG" equals an item of the list exactly.
  for (const char* n : {"A.JPG", "B.JPG", "C.JPG"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  Catalogue& c = f.form().session().catalogue();
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowActive(&f.form()));

  // Typed text is no choice, even a name of the list: leaving the box does
  // not jump.
  for (const QString& typed : {QStringLiteral("c.jpg"), QStringLiteral("C.JPG")}) {
    combo->setFocus(Qt::MouseFocusReason);
    // The edit line is cleared on each round, so keyClicks types the whole name instead of
    // appending to what was there.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, typed);
    desc->setFocus(Qt::MouseFocusReason);
    // Moving the focus to the description box after typing leaves index 1 current and the typed
    // text standing in the name box.
    QCOMPARE(c.cur_index(), 1);
    QCOMPARE(combo->currentText(), typed);
  }

  // After Forward, leaving the box does not read the picture again.
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  QCOMPARE(c.cur_index(), 2);
  // The picture object shown after Forward is kept, and the same pointer must still be there after
  // the focus round trip, with no fresh read.
  const auto shown = hole->picture();
  QVERIFY(shown);
  combo->setFocus(Qt::TabFocusReason);
  desc->setFocus(Qt::MouseFocusReason);
  QCOMPARE(c.cur_index(), 2);
  QCOMPARE(hole->picture(), shown);

  // Choosing from the list still jumps.
  const int target = combo->findText(QStringLiteral("C.JPG"));
  combo->setCurrentIndex(target);
  emit combo->activated(target);
  QCOMPARE(c.cur_index(), 3);
}

// Up and Down in the name box choose the neighbour of the name shown,
// however it came to be shown.
void TestMainWindow::name_box_keys_start_from_the_name_shown() {
  MainWindowFixture f;
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  auto* shown = f.control<QLineEdit>(QStringLiteral("file_hole"));
  // Forward is clicked at most three times and stops as soon as C.JPG is shown, so the starting
  // position does not matter.
  for (int k = 0; k < 3 && shown->text() != u"C.JPG"; ++k)
    f.control<QPushButton>(QStringLiteral("Command2"))->click();
  QCOMPARE(shown->text(), QStringLiteral("C.JPG"));
  // Up from C.JPG chooses B.JPG, and both the name shown in file_hole and the combo's text follow.
  QTest::keyClick(combo, Qt::Key_Up);
  QVERIFY(f.wait_until_drawn());
  QCOMPARE(shown->text(), QStringLiteral("B.JPG"));
  QCOMPARE(combo->currentText(), QStringLiteral("B.JPG"));
}

void TestMainWindow::name_box_reacts_to_focus_given_by_person_data() {
  // Focus from a click, Tab, Shift+Tab or a shortcut is a person's act and makes the box react.
  // Focus that comes back with the window, after a popup, or is set by code does not.
  QTest::addColumn<Qt::FocusReason>("reason");
  QTest::addColumn<bool>("reacts");
  QTest::newRow("click") << Qt::MouseFocusReason << true;
  QTest::newRow("tab") << Qt::TabFocusReason << true;
  QTest::newRow("backtab") << Qt::BacktabFocusReason << true;
  QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true;
  QTest::newRow("window activated again") << Qt::ActiveWindowFocusReason << false;
  QTest::newRow("popup closed") << Qt::PopupFocusReason << false;
  QTest::newRow("set by the program") << Qt::OtherFocusReason << false;
}

// After Delete with the focus in the name box, the notice closing gives the
// focus back: that must not refill the emptied description box.
void TestMainWindow::name_box_reacts_to_focus_given_by_person() {
  QFETCH(Qt::FocusReason, reason);
  QFETCH(bool, reacts);
  MainWindowFixture f;
  for (const char* n : {"A.JPG", "B.JPG"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  Catalogue& c = f.form().session().catalogue();
  // Entry 2 plays an earlier deleted entry that still has a description. Entry 1 is the one just
  // deleted, and its box has been emptied.
  c.set_file_name(2, Catalogue::kDeletedMarker);
  c.set_file_desc(2, QStringLiteral("an earlier deleted one"));
  c.set_file_name(1, Catalogue::kDeletedMarker);
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  combo->setEditText(Catalogue::kDeletedMarker);
  desc->setPlainText(QString());

  // The event is sent straight to the combo, so the reason under test reaches its handler without
  // moving the real focus.
  QFocusEvent focus_in(QEvent::FocusIn, reason);
  QCoreApplication::sendEvent(combo, &focus_in);
  // Reacting means the last marker match, index 2, becomes current and its text fills the box.
  // Otherwise entry 1 stays current and the box stays empty.
  QCOMPARE(c.cur_index(), reacts ? 2 : 1);
  QCOMPARE(desc->toPlainText(), reacts ? QStringLiteral("an earlier deleted one") : QString());
}

void TestMainWindow::picture_that_cannot_load_clears_the_area() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 50, 40));
  // This .jpg holds plain text, so it cannot be decoded.
  QVERIFY(write_bytes(f.pics("b.jpg"), "not a picture at all"));
  f.load(f.pics());
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  QVERIFY(spot->picture());
  // The description is set directly so that the text shown can be told apart from the default.
  f.form().session().catalogue().set_file_desc(2, QStringLiteral("broken one"));
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  // The step still happens and the description is still shown, even though the picture cannot be
  // read.
  QCOMPARE(f.form().session().catalogue().cur_index(), 2);
  QCOMPARE(f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->toPlainText(),
           QStringLiteral("broken one"));
  QVERIFY(f.wait_until_drawn());
  // Neither display widget keeps the previous picture; both are left empty.
  QVERIFY(!spot->picture());
  QVERIFY(!f.control<StretchImage>(QStringLiteral("Image_hole"))->picture());
}

void TestMainWindow::fit_mode_decodes_at_the_size_shown() {
  MainWindowFixture f;
  // At 3000 by 2000 the picture is far larger than the image screen.
  QVERIFY(make_picture(f.pics("big.jpg"), 3000, 2000));
  f.form().show();
  f.load(f.pics());
  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  // grab paints the widget off-screen, which is what gets the picture decoded as on screen.
  hole->grab();
  QVERIFY(hole->picture());
  QCOMPARE(hole->picture()->size(), QSize(3000, 2000));  // from the header
  // Painted at the fitted size, the picture is not decoded in full.
  QVERIFY(!hole->picture()->decoded_whole());
  // 369/3002 is about 0.123 and 425/2002 about 0.212, so the width ratio wins and 2002 times 0.123
  // rounds to 246.
  QCOMPARE(hole->size(), QSize(369, 246));  // 3002 by 2002 with the border

  // "Actual Size" shows the whole picture at once, at its own size.
  QTest::mouseClick(f.control(QStringLiteral("Check2")), Qt::LeftButton);
  QVERIFY(spot->isVisible());
  // The spot's size is the picture's size plus one border on each side.
  QCOMPARE(spot->size(), QSize(3000, 2000) + QSize(2, 2) * spot->border());
  spot->grab();
  QVERIFY(f.wait_until_drawn());
  // After painting at full size, the whole picture has been decoded.
  QVERIFY(spot->picture()->decoded_whole());
}

void TestMainWindow::layout_commands_and_restore() {
  MainWindowFixture f;
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  // Choosing 800x600 writes setscrn.dat at once, as that single line, and ticks only eightsix.
  f.action(QStringLiteral("eightsix"))->trigger();
  QCOMPARE(read_lines(f.work_path("setscrn.dat")).value(), QStringList{"800x600"});
  QVERIFY(f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("sixfour"))->isChecked());
  // In the 800 layout the controls sit 160 pixels further right than in the 640 layout: Command2
  // at 744 against 584, and Label14 at 552 against 392.
  QCOMPARE(f.control(QStringLiteral("Command2"))->x(), 744);
  QCOMPARE(f.control(QStringLiteral("Label14"))->x(), 552);
  QCOMPARE(f.control(QStringLiteral("desc_hole"))->height(), 353);
  QCOMPARE(f.control(QStringLiteral("search_txt"))->y(), 528);
  QCOMPARE(f.form().session().settings().screen_size, QStringLiteral("800x600"));
  // The layout change arms refresh_timer. Fired with no directory loaded, it shows nothing and
  // raises no notice.
  QVERIFY(f.deferred(QStringLiteral("refresh_timer"))->is_armed());
  f.deferred(QStringLiteral("refresh_timer"))->fire();  // no directory: shows nothing
  QCOMPARE(f.form().notice_text(), QString());
  // Every child must fit inside the central widget; the failure message gives the children's right
  // and bottom edges against the widget's size.
  const QRect all = f.form().centralWidget()->childrenRect();
  QVERIFY2(f.form().centralWidget()->rect().contains(all),
           qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(all.right()).arg(all.bottom())
                          .arg(f.form().centralWidget()->width()).arg(f.form().centralWidget()->height())));

  // Each load appends a 640x480 line to setscrn.dat, as the next check shows, yet the setting
  // stays 800x600, taken from the first line.
  QVERIFY(make_picture(f.pics("a.jpg"), 20, 20));
  f.load(f.pics());
  f.load(f.pics());
  QCOMPARE(read_lines(f.work_path("setscrn.dat")).value(),
           (QStringList{"800x600", "640x480", "640x480"}));
  QCOMPARE(f.form().session().settings().screen_size, QStringLiteral("800x600"));

  // The 640 command moves the controls back to their 640 places.
  f.action(QStringLiteral("sixfour"))->trigger();
  QCOMPARE(f.control(QStringLiteral("Command2"))->x(), 584);
  QCOMPARE(f.control(QStringLiteral("Label14"))->x(), 392);
  QCOMPARE(f.control(QStringLiteral("search_txt"))->y(), 416);

  // The file replaced from outside: a load gives the 640 screen size but
  // leaves the controls where they are.
  f.action(QStringLiteral("eightsix"))->trigger();
  // 800 was chosen again just before, so Command2 starts at 744. The load then reads 640x480 from
  // the only line and ticks sixfour without moving the controls.
  QVERIFY(replace_file_lines(f.work_path("setscrn.dat"), {"640x480"}));
  f.load(f.pics());
  QVERIFY(f.action(QStringLiteral("sixfour"))->isChecked());
  QCOMPARE(f.form().session().settings().screen_size, QStringLiteral("640x480"));
  QCOMPARE(f.control(QStringLiteral("Command2"))->x(), 744);
}

void TestMainWindow::layout_not_written_changes_nothing_data() {
  QTest::addColumn<bool>("held_open");
  QTest::addColumn<bool>("from_800");
  QTest::addColumn<QString>("notice");
  // held is the whole notice expected when setscrn.dat is held open. failed is only the start of
  // the read-only notice, whose end is not compared.
  const QString held = QStringLiteral("Please close other Windows in Vandrel First.");
  const QString failed = QStringLiteral("The screen size could not be saved, so it stays as it was: ");
  QTest::newRow("held open, 800 chosen") << true << false << held;
  QTest::newRow("held open, 640 chosen") << true << true << held;
  QTest::newRow("read-only, 800 chosen") << false << false << failed;
  QTest::newRow("read-only, 640 chosen") << false << true << failed;
}

// A layout command whose setscrn.dat cannot be written says so and leaves
// the ticks, the window and the settings as they were.
void TestMainWindow::layout_not_written_changes_nothing() {
  QFETCH(bool, held_open);
  QFETCH(bool, from_800);
  QFETCH(QString, notice);
  MainWindowFixture f;
  QAction* sixfour = f.action(QStringLiteral("sixfour"));
  QAction* eightsix = f.action(QStringLiteral("eightsix"));
  if (from_800) eightsix->trigger();
  // Any refresh left pending by start-up or by the 800 command is fired before the state is
  // recorded, so the final unarmed check concerns only the failing command.
  f.deferred(QStringLiteral("refresh_timer"))->fire();  // armed by the start-up or the command
  const bool ticked_640 = sixfour->isChecked();
  const bool ticked_800 = eightsix->isChecked();
  const int forward_x = f.control(QStringLiteral("Command2"))->x();
  const QSize window = f.form().size();
  const QString screen = f.form().session().settings().screen_size;
  {
    // The guards live in an inner block, so the file is released, or the directory made writable
    // again, before the checks run.
    std::unique_ptr<OpenFileGuard> held;
    std::unique_ptr<ReadOnlyDirectory> read_only;
    if (held_open)
      held = std::make_unique<OpenFileGuard>(f.work_path("setscrn.dat"));
    else
      read_only = std::make_unique<ReadOnlyDirectory>(f.work_path());
    (from_800 ? sixfour : eightsix)->trigger();
  }
  // Only the start of the notice is compared, because the read-only text goes on past the part
  // given in the row.
  QVERIFY2(f.form().notice_text().startsWith(notice), qPrintable(f.form().notice_text()));
  // The ticks, Command2's place, the window's size and the setting must all match what was
  // recorded before the command.
  QCOMPARE(sixfour->isChecked(), ticked_640);
  QCOMPARE(eightsix->isChecked(), ticked_800);
  QCOMPARE(f.control(QStringLiteral("Command2"))->x(), forward_x);
  QCOMPARE(f.form().size(), window);
  QCOMPARE(f.form().session().settings().screen_size, screen);
  QVERIFY(!f.deferred(QStringLiteral("refresh_timer"))->is_armed());
}

namespace {

// The geometry is relative to the control's parent, so it can be compared against designed
// coordinates.
QRect place_of(MainWindowFixture& f, const char* name) {
  return f.control(QString::fromLatin1(name))->geometry();
}

// How much wider the client area is than in the 800x600 window.
int growth(MainWindowFixture& f) {
  // This is the width the outer frame adds to the form.
  const int frame_width = f.form().frameGeometry().width() - f.form().width();
  // 807 is the designed outer width of the 800x600 window, as the minimum size check below also
  // uses it. Taking the frame off gives the designed client width, so the result is how many
  // pixels the client area has grown beyond it.
  return f.form().centralWidget()->width() - (807 - frame_width);
}

bool sizable(const QWidget& w) {
  // A window counts as resizable by the person when it offers maximising and its minimum and
  // maximum sizes differ.
  return (w.windowFlags() & Qt::WindowMaximizeButtonHint) && w.minimumSize() != w.maximumSize();
}

}  // namespace

// Fill the Screen: the controls hold to the window's right and top edges at
// any size, the picture is fitted to the image screen that grows with the
// window, and layout.dat keeps the choice and the window's last size.
void TestMainWindow::fill_the_screen_follows_the_window() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("big.jpg"), 3000, 2000));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  f.load(f.pics());
  // In the designed 800 layout the window has a fixed size.
  QVERIFY(!sizable(f.form()));

  // Fill the Screen leaves setscrn.dat naming 800x600 and writes FILL as the first line of
  // layout.dat. Neither designed layout stays ticked.
  f.action(QStringLiteral("fill_screen"))->trigger();
  // setscrn.dat keeps the designed layout to fall back to.
  QCOMPARE(read_lines(f.work_path("setscrn.dat")).value(), QStringList{"800x600"});
  QCOMPARE(read_lines(f.work_path("layout.dat")).value().first(), QStringLiteral("FILL"));
  QVERIFY(f.action(QStringLiteral("fill_screen"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("sixfour"))->isChecked());
  QVERIFY(sizable(f.form()));
  QVERIFY(f.form().isVisible());  // new window flags take it off the screen for a moment
  // The window may not shrink below the designed outer size of 807 by 605, less its frame.
  QCOMPARE(f.form().minimumSize(), QSize(807, 605) - (f.form().frameGeometry().size() - f.form().size()));
  QVERIFY(f.deferred(QStringLiteral("refresh_timer"))->is_armed());
  f.deferred(QStringLiteral("refresh_timer"))->fire();

  auto* hole = f.control<StretchImage>(QStringLiteral("Image_hole"));
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  // The window is resized twice, and each size is checked the same way.
  for (const QSize size : {QSize(1000, 700), QSize(1700, 1100)}) {
    f.form().resize(size);
    // The window system applies the resize asynchronously, so QTRY waits for it.
    QTRY_COMPARE(f.form().size(), size);
    const QSize client = f.form().centralWidget()->size();
    const int shift = growth(f);
    // Each control moves right by exactly the growth and keeps its top, width and height; with a
    // growth of 0 these are the 800 layout's places.
    QCOMPARE(place_of(f, "Command2"), QRect(744 + shift, 32, 49, 25));
    QCOMPARE(place_of(f, "Check1"), QRect(552 + shift, 0, 137, 17));
    QCOMPARE(place_of(f, "desc_hole"), QRect(544 + shift, 168, 249, 353));
    QCOMPARE(place_of(f, "search_txt"), QRect(544 + shift, 528, 193, 19));
    // The image screen is 529 pixels plus the growth wide and the client height less 16 tall,
    // leaving an 8-pixel margin above and below.
    const QSize screen(529 + shift, client.height() - 16);
    QCOMPARE(spot->geometry().topLeft(), QPoint(8, 8));
    QVERIFY(f.form().centralWidget()->rect().contains(f.form().centralWidget()->childrenRect()));

    // Once the resizing settles, the picture is fitted to the larger screen
    // and the size is kept.
    QVERIFY(f.deferred(QStringLiteral("resize_timer"))->is_armed());
    f.deferred(QStringLiteral("resize_timer"))->fire();
    QVERIFY(!f.deferred(QStringLiteral("resize_timer"))->is_armed());
    QVERIFY(f.wait_until_drawn());
    // The hole sits at (8,8) with the fitted size of the 3002 by 2002 bordered picture in that
    // screen, computed by the same fit_picture_size and to_pixels.
    QCOMPARE(hole->geometry(), QRect(QPoint(8, 8), to_pixels(fit_picture_size(
                                                       QSizeF(3002, 2002), screen))));
    QCOMPARE(hole->width(), screen.width());  // wider than tall: the full width
    // layout.dat then holds FILL and the size just given.
    QCOMPARE(read_lines(f.work_path("layout.dat")).value(),
             (QStringList{"FILL", QStringLiteral("SIZE %1x%2").arg(size.width()).arg(size.height())}));
  }

  // Actual Size with Fold cuts the picture to the larger screen.
  // (Clicked in code: the window is wider than the test's virtual screen.)
  f.control<QCheckBox>(QStringLiteral("Check3"))->click();
  f.control<QCheckBox>(QStringLiteral("Check2"))->click();
  f.deferred(QStringLiteral("refresh_timer"))->fire();
  QVERIFY(f.wait_until_drawn());
  // Folded, the spot fills the grown image screen.
  QCOMPARE(spot->size(), QSize(529 + growth(f), f.form().centralWidget()->height() - 16));

  // Back to a designed layout: fixed again, the controls where it puts them,
  // and layout.dat keeps only the size for the next time.
  f.action(QStringLiteral("eightsix"))->trigger();
  // Leaving Fill the Screen for eightsix fixes the window's size again.
  QVERIFY(!sizable(f.form()));
  QVERIFY(!f.action(QStringLiteral("fill_screen"))->isChecked());
  // The form returns to the designed outer size of 807 by 605, less its frame.
  QCOMPARE(f.form().size(), QSize(807, 605) - (f.form().frameGeometry().size() - f.form().size()));
  QCOMPARE(place_of(f, "Command2"), QRect(744, 32, 49, 25));
  QCOMPARE(place_of(f, "Image_hole").topLeft(), QPoint(8, 8));
  // FILL is gone and only the last size, 1700 by 1100, remains. setscrn.dat still names 800x600,
  // which the load below applies.
  QCOMPARE(read_lines(f.work_path("layout.dat")).value(), QStringList{"SIZE 1700x1100"});
  QCOMPARE(read_lines(f.work_path("setscrn.dat")).value(), QStringList{"800x600"});
  f.load(f.pics());
  QVERIFY(f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!sizable(f.form()));
}

// A load applies layout.dat as it applies setscrn.dat: the window takes the
// size kept (no larger than the screen), maximised when it was.
void TestMainWindow::fill_the_screen_restored_by_a_load() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 20, 20));
  QVERIFY(replace_file_lines(f.work_path("setscrn.dat"), {"800x600"}));
  // layout.dat is written in lower case; the load below still reads the fill choice and the size
  // from it.
  QVERIFY(replace_file_lines(f.work_path("layout.dat"), {"fill", "size 900x640"}));
  f.form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
  QVERIFY(!sizable(f.form()));  // nothing is read before the first load, as designed
  f.load(f.pics());
  QVERIFY(f.action(QStringLiteral("fill_screen"))->isChecked());
  QVERIFY(!f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(sizable(f.form()));
  QCOMPARE(f.form().session().settings().screen_size, QStringLiteral("800x600"));
  const QSize frame = f.form().frameGeometry().size() - f.form().size();
  // The room is the screen's available area less the frame. The expected size is 900 by 640 shrunk
  // to fit that room, then raised to the minimum size if needed.
  const QSize room = f.form().screen()->availableGeometry().size() - frame;
  QTRY_COMPARE(f.form().size(), QSize(900, 640).boundedTo(room).expandedTo(f.form().minimumSize()));
  QCOMPARE(place_of(f, "Command2").left(), 744 + growth(f));
  // The load's own resize does not arm resize_timer.
  QVERIFY(!f.deferred(QStringLiteral("resize_timer"))->is_armed());

  // A later load keeps the size the person gave the window meanwhile.
  f.form().resize(1100, 800);
  // After the person resizes the window, a load leaves that size alone and the controls follow the
  // growth.
  QTRY_COMPARE(f.form().size(), QSize(1100, 800));
  f.load(f.pics());
  QCOMPARE(f.form().size(), QSize(1100, 800));
  QCOMPARE(place_of(f, "Command2").left(), 744 + growth(f));
  // ... and keeps it in layout.dat when the window closes before the
  // resizing has settled.
  QVERIFY(f.deferred(QStringLiteral("resize_timer"))->is_armed());
  // Closing while resize_timer is still armed writes the last size anyway, in upper case.
  f.form().close();
  QCOMPARE(read_lines(f.work_path("layout.dat")).value(), (QStringList{"FILL", "SIZE 1100x800"}));
  f.form().show();

  // The choice taken out of layout.dat from outside: the next load gives
  // the designed layout setscrn.dat names.
  QVERIFY(replace_file_lines(f.work_path("layout.dat"), {"SIZE 1100x800"}));
  // With FILL removed, the load falls back to eightsix from setscrn.dat and the window is fixed
  // again.
  f.load(f.pics());
  QVERIFY(f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!sizable(f.form()));
  QCOMPARE(place_of(f, "Command2"), QRect(744, 32, 49, 25));
}

void TestMainWindow::fill_the_screen_not_written_changes_nothing_data() {
  QTest::addColumn<QString>("held");
  QTest::addColumn<QString>("layout_dat");
  // setscrn.dat failing after layout.dat was written puts layout.dat back.
  QTest::newRow("setscrn.dat held open") << "setscrn.dat" << "SIZE 1000x700";
  // In both rows layout.dat starts with one size line, which must be there unchanged after the
  // failure.
  QTest::newRow("layout.dat held open") << "layout.dat" << "SIZE 1000x700";
}

void TestMainWindow::fill_the_screen_not_written_changes_nothing() {
  QFETCH(QString, held);
  QFETCH(QString, layout_dat);
  MainWindowFixture f;
  // The single line placed here is what the last check compares.
  QVERIFY(replace_file_lines(f.work_path("layout.dat"), {layout_dat}));
  // 800 is chosen and its refresh fired first, so any refresh armed later would belong to the
  // failing command.
  f.action(QStringLiteral("eightsix"))->trigger();
  f.deferred(QStringLiteral("refresh_timer"))->fire();
  const QSize window = f.form().size();
  {
    // Holding either file open makes the Fill the Screen command fail.
    OpenFileGuard guard(f.work_path(held));
    f.action(QStringLiteral("fill_screen"))->trigger();
  }
  // Both rows give the same notice, and nothing about the window or either file changes.
  QCOMPARE(f.form().notice_text(), QStringLiteral("Please close other Windows in Vandrel First."));
  QVERIFY(!f.action(QStringLiteral("fill_screen"))->isChecked());
  QVERIFY(f.action(QStringLiteral("eightsix"))->isChecked());
  QVERIFY(!sizable(f.form()));
  QCOMPARE(f.form().size(), window);
  QVERIFY(!f.deferred(QStringLiteral("refresh_timer"))->is_armed());
  QCOMPARE(read_lines(f.work_path("layout.dat")).value(), QStringList{layout_dat});
  QCOMPARE(read_lines(f.work_path("setscrn.dat")).value(), QStringList{"800x600"});
}

void TestMainWindow::notices_replace_and_ok_resets_pointer() {
  MainWindowFixture f;
  // The first notice arms its close timer at 5000 ms.
  f.form().show_notice(QStringLiteral("first"));
  NoticeWindow* note = f.form().notice_window();
  QVERIFY(note->close_timer()->is_armed());
  QCOMPARE(note->close_timer()->interval(), 5000);
  // A second notice reuses the same window and replaces its text instead of opening another.
  f.form().show_notice(QStringLiteral("second"));
  QCOMPARE(f.form().notice_window(), note);
  QCOMPARE(note->findChild<QLabel*>(QStringLiteral("hole"))->text(), QStringLiteral("second"));
  // Firing the close timer closes the window, and the form's pointer becomes null once the close
  // has been processed.
  note->close_timer()->fire();
  QTRY_VERIFY(!f.form().notice_window());

  // A wait cursor is set beforehand, and OK in the notice puts the arrow back.
  f.form().setCursor(Qt::WaitCursor);
  f.form().show_notice(QStringLiteral("third"));
  f.form().notice_window()->findChild<QPushButton*>(QStringLiteral("command1"))->click();
  QCOMPARE(f.form().cursor().shape(), Qt::ArrowCursor);
  QTRY_VERIFY(!f.form().notice_window());
}

void TestMainWindow::one_window_of_each_kind_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("window");
  // Each row pairs a menu item with the object name of the window it opens.
  QTest::newRow("open a directory") << "open" << "open_image";
  QTest::newRow("copy") << "file_copy" << "move_image";
  QTest::newRow("about") << "About" << "tabout";
  QTest::newRow("save a list") << "list_save" << "Save_list";
  QTest::newRow("open a list") << "Load_list" << "open_script";
}

// A second use of a menu item brings its open window forward; only after
// that window has closed does the item make a new one.
void TestMainWindow::one_window_of_each_kind() {
  QFETCH(QString, item);
  QFETCH(QString, window);
  MainWindowFixture f;
  f.form().show();
  // This counts the visible top-level widgets carrying the window's object name, so a second copy
  // would show up as 2.
  const auto open_ones = [&window] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      n += w->objectName() == window && w->isVisible();
    return n;
  };
  f.action(item)->trigger();
  QWidget* first = MainWindowFixture::window(window);
  QVERIFY(first);
  // The second trigger must not make a second window, and the window found is still the first.
  f.action(item)->trigger();
  QCOMPARE(open_ones(), 1);
  QCOMPARE(MainWindowFixture::window(window), first);
  if (item == u"open")  // the dialog's opening appends "-" once
    QCOMPARE(read_lines(f.work_path("setdir.dat")).value(), QStringList{"-"});

  // After the window closes, none of that name is visible, and the next trigger opens one again.
  first->close();
  QCOMPARE(open_ones(), 0);
  f.action(item)->trigger();
  QCOMPARE(open_ones(), 1);
}

void TestMainWindow::enter_in_a_chooser_text_does_nothing_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("text");
  // text is the object name of the line edit, and its case differs between windows.
  QTest::newRow("open a directory") << "open" << "open_image" << "text1";
  QTest::newRow("copy") << "file_copy" << "move_image" << "text1";
  QTest::newRow("save a list") << "list_save" << "Save_list" << "Text1";
  QTest::newRow("open a list") << "Load_list" << "open_script" << "text1";
}

// These windows have no default button: Enter in their text box is typing
// that has no effect, and only a click on OK acts.
void TestMainWindow::enter_in_a_chooser_text_does_nothing() {
  QFETCH(QString, item);
  QFETCH(QString, window);
  QFETCH(QString, text);
  MainWindowFixture f;
  f.form().show();
  f.action(item)->trigger();
  QWidget* dialog = MainWindowFixture::window(window);
  QVERIFY(dialog);
  auto* box = dialog->findChild<QLineEdit*>(text);
  QVERIFY(box);
  // A real path is typed in, so an Enter that acted would have something to act on.
  box->setText(f.pics());
  // Both the main Return key and the keypad Enter are tried.
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
  // The dialog is still the one open, and no notice appeared.
  QCOMPARE(MainWindowFixture::window(window), dialog);
  QCOMPARE(f.form().notice_text(), QString());
  dialog->close();
}

void TestMainWindow::notice_text_place_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("window");
  // The window column says where the text must end up: "designed line" means the view equals the
  // designed line, "designed" means the designed window, "grown" means a taller window, and
  // "scrolled" means a scrolling view.
  QTest::newRow("short") << "List has been saved." << "designed line";
  QTest::newRow("two lines") << "first\nsecond" << "designed";
  // Two copies of a 38-character sentence are too long for one line but short enough for the
  // designed window.
  QTest::newRow("long") << QString(QStringLiteral("A message much too long for one line. ")).repeated(2)
                        << "designed";
  QTest::newRow("longer than the designed window")
      << QStringLiteral("/home/someone/Pictures/2026/A directory with a rather long name/ "
                        "holds no picture of the kinds shown, but holds 19 HEIC, PNG and WEBP "
                        "pictures. To see them, choose their kinds in Options > Picture Kinds.")
      << "grown";
  // Two hundred lines are more than the notice may show without scrolling.
  QTest::newRow("longer than the screen")
      << QString(QStringLiteral("Line after line of a message that never ends.\n")).repeated(200)
      << "scrolled";
}

// One-line texts stand on the designed line (6495 by 375 twips at 120, 360)
// and a few lines take the designed window down to the OK button's row;
// longer texts make the window as tall as they need, up to most of the
// screen, and scroll beyond that. Every word can be reached.
void TestMainWindow::notice_text_place() {
  QFETCH(QString, message);
  QFETCH(QString, window);
  MainWindowFixture f;
  // A one-line notice is shown first, so the second text replaces it in the window that is already
  // open.
  f.form().show_notice(QStringLiteral("one line first"));
  f.form().show_notice(message);
  NoticeWindow* note = f.form().notice_window();
  const auto* label = note->findChild<QLabel*>(QStringLiteral("hole"));
  QCOMPARE(label->text(), message);
  // The label sits in a view widget, and the view's rectangle mapped into the notice's coordinates
  // is what gets compared.
  const QWidget* view = label->parentWidget();  // what of the text is in sight
  const QRect hole(view->mapTo(note, QPoint()), view->size());
  const QRect ok = note->findChild<QPushButton*>(QStringLiteral("command1"))->geometry();
  // At 15 twips per pixel, 120, 360, 6495 and 375 give 8, 24, 433 and 25. The window comes to 446
  // by 108, and the OK button's top to 64.
  const QRect designed(120 / 15, 360 / 15, 6495 / 15, 375 / 15);
  const QSize designed_window(6690 / 15, 1620 / 15);
  const bool in_designed_window = window.startsWith(u"designed");
  if (window == u"designed line")
    QCOMPARE(hole, designed);
  else
    QVERIFY(hole.contains(designed));
  // The notice keeps its designed size, and the OK button its designed row, exactly when the row
  // expects the designed window.
  QCOMPARE(note->size() == designed_window, in_designed_window);
  QCOMPARE(ok.top() == 960 / 15, in_designed_window);
  // The text area ends above the OK button, and both lie inside the notice.
  QVERIFY(hole.bottom() < ok.top());
  QVERIFY(note->rect().contains(hole));
  QVERIFY(note->rect().contains(ok));
  // heightForWidth gives the height the label needs to show all of its text at the view's width.
  const int whole_text = label->heightForWidth(view->width());
  if (window == u"scrolled") {
    // When scrolled, the text is taller than the view, the notice stays within four fifths of the
    // screen's available height, and the label itself is tall enough to hold everything.
    QVERIFY(whole_text > hole.height());
    QVERIFY(note->height() <= note->screen()->availableGeometry().height() * 4 / 5);
    QVERIFY(label->height() >= whole_text);  // reached by scrolling
  } else {
    // Otherwise the view shows the whole text at once.
    QVERIFY2(hole.height() >= whole_text, qPrintable(QString::number(whole_text)));
  }
}

void TestMainWindow::keys_enter_ctrl_enter_and_shortcuts() {
  MainWindowFixture f;
  for (const char* n : {"a.jpg", "b.jpg"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  f.load(f.pics());
  f.form().show();
  QVERIFY(QTest::qWaitForWindowActive(&f.form()));
  auto* desc = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  desc->setFocus();
  desc->setPlainText(QStringLiteral("line one"));
  // The cursor is moved to the end so that the key press appends.
  desc->moveCursor(QTextCursor::End);
  // Ctrl+Return inserts a line break in the box.
  QTest::keyClick(desc, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(desc, QStringLiteral("line two"));
  QCOMPARE(desc->toPlainText(), QStringLiteral("line one\nline two"));
  // Return alone acts as Forward: it stores both lines into entry 1 and steps to entry 2.
  QTest::keyClick(desc, Qt::Key_Return);
  QCOMPARE(f.form().session().catalogue().cur_index(), 2);
  QCOMPARE(f.form().session().catalogue().file_desc(1), QStringLiteral("line one\nline two"));

  // Tab passes the focus on and types nothing.
  desc->setFocus();
  desc->setPlainText(QStringLiteral("no tab"));
  // Tab is pressed in the description box to check that it adds no character.
  QTest::keyClick(desc, Qt::Key_Tab);
  QCOMPARE(desc->toPlainText(), QStringLiteral("no tab"));
  QVERIFY(!desc->hasFocus());

  // Ctrl+C in the description box opens the copy dialog.
  desc->setFocus();
  // Ctrl+C in the box does not copy text; it reaches the copy command, whose window QTRY waits
  // for.
  QTest::keyClick(desc, Qt::Key_C, Qt::ControlModifier);
  QTRY_VERIFY(MainWindowFixture::window(QStringLiteral("move_image")));
  MainWindowFixture::window(QStringLiteral("move_image"))->close();
}

void TestMainWindow::help_text_in_own_window_where_the_desktop_has_no_viewer_data() {
  QTest::addColumn<QByteArray>("xdg_open");  // empty: none on the PATH
  QTest::newRow("no xdg-open") << QByteArray();
  // A script that writes an error and exits with 4 stands in for a viewer that fails.
  QTest::newRow("the viewer fails")
      << QByteArray("#!/bin/sh\necho 'x-terminal-emulator: not found' >&2\nexit 4\n");
}

void TestMainWindow::help_text_in_own_window_where_the_desktop_has_no_viewer() {
  QFETCH(QByteArray, xdg_open);
  MainWindowFixture f;
  QTemporaryDir bin;
  if (!xdg_open.isEmpty()) {
    const QString script = bin.filePath(QStringLiteral("xdg-open"));
    QVERIFY(write_bytes(script, xdg_open));
    // Owner read and execute permissions let the shell run the script.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  // With no script, PATH holds only the empty temporary directory, so no xdg-open is found. With
  // one, that directory goes first, so the script is found before any other.
  qputenv("PATH", QFile::encodeName(bin.path()) + (xdg_open.isEmpty() ? "" : ":" + path));
  f.action(QStringLiteral("Help_Info"))->trigger();
  // PATH is restored right after the trigger, so the attempt to start a viewer must happen within
  // it.
  qputenv("PATH", path);
  QTRY_VERIFY(MainWindowFixture::window(QStringLiteral("help_text")));
  const auto* body = MainWindowFixture::window(QStringLiteral("help_text"))
                         ->findChild<QPlainTextEdit*>(QStringLiteral("help_body"));
  QVERIFY(body);
  QVERIFY(!body->toPlainText().isEmpty());
  // The window shows vd_faq.txt with its carriage returns removed.
  QCOMPARE(body->toPlainText(), read_text(f.work_path("vd_faq.txt")).value().remove(u'\r'));
  // The help speaks of the windows by the names the program gives them.
  QVERIFY(body->toPlainText().contains(QStringLiteral("into the image screen")));
  QVERIFY(!body->toPlainText().contains(QStringLiteral("picture area")));
  MainWindowFixture::window(QStringLiteral("help_text"))->close();
}

void TestMainWindow::open_dialog_remembers_directory() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 20, 20));
  QVERIFY(make_picture(f.pics("b.bmp"), 20, 20));
  // c.gif holds only a few header bytes, yet the chooser lists it.
  QVERIFY(write_bytes(f.pics("c.gif"), "GIF89a"));
  f.action(QStringLiteral("open"))->trigger();
  auto* dialog = f.form().findChild<FolderChooser*>(QStringLiteral("open_image"));
  QVERIFY(dialog && dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Open a directory"));
  // Opening the dialog has already appended "-" to setdir.dat.
  QCOMPARE(read_lines(f.work_path("setdir.dat")).value(), QStringList{"-"});
  // With nothing remembered, the lists start at the work directory, with text1 empty and Text2
  // holding the default patterns.
  QCOMPARE(dialog->lists()->path(), QDir(f.work_path()).canonicalPath());
  QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("text1"))->text(), QString());
  QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(),
           QStringLiteral("*.bmp,*.gif;*.jpg;*.jpeg"));

  // set_path fills the file list, and all three names appear.
  QVERIFY(dialog->lists()->set_path(f.pics()));
  QCOMPARE(dialog->lists()->file_names(), (QStringList{"a.jpg", "b.bmp", "c.gif"}));
  // The pattern box: the comma joins two patterns into one that matches nothing.
  QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Text2")), Qt::Key_End);
  // Typing a space at the end of the patterns filters the list again, leaving a.jpg as the only
  // match.
  QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Text2")), Qt::Key_Space);
  QCOMPARE(dialog->lists()->file_names(), QStringList{"a.jpg"});

  const QString canonical = QDir(f.pics()).canonicalPath();
  // Moving the lists fills text1 with the canonical path and a slash.
  QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("text1"))->text(), canonical + u'/');
  // Overwriting text1 has no effect, because OK takes the lists' path, as setdir.dat shows.
  dialog->findChild<QLineEdit*>(QStringLiteral("text1"))->setText(QStringLiteral("/ignored"));
  dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QCOMPARE(read_lines(f.work_path("setdir.dat")).value(), QStringList{canonical + u'/'});
  // The catalogue's directory text is that path in upper case.
  QCOMPARE(f.form().session().catalogue().dir_text(), (canonical + u'/').toUpper());
  QVERIFY(f.deferred(QStringLiteral("Timer1"))->is_armed());
  // OK arms Timer1 with a 1 ms interval, and firing it runs the load.
  QCOMPARE(f.deferred(QStringLiteral("Timer1"))->interval(), 1);
  f.deferred(QStringLiteral("Timer1"))->fire();
  QCOMPARE(f.form().session().catalogue().count(), 3);

  // The next opening shows the remembered directory; cancel adds a "-".
  QTRY_VERIFY(!f.form().findChild<FolderChooser*>(QStringLiteral("open_image")));
  // The chooser must be gone before it is opened again.
  f.action(QStringLiteral("open"))->trigger();
  dialog = f.form().findChild<FolderChooser*>(QStringLiteral("open_image"));
  QCOMPARE(dialog->lists()->path(), canonical);
  // Command2 cancels the dialog.
  dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  QCOMPARE(read_lines(f.work_path("setdir.dat")).value(), (QStringList{canonical + u'/', "-"}));

  // A remembered directory that no longer exists: the root of its volume.
  QTRY_VERIFY(!f.form().findChild<FolderChooser*>(QStringLiteral("open_image")));
  // The remembered directory is removed from disk.
  QVERIFY(QDir(f.pics()).removeRecursively());
  f.action(QStringLiteral("open"))->trigger();
  dialog = f.form().findChild<FolderChooser*>(QStringLiteral("open_image"));
  QCOMPARE(dialog->lists()->path(), QStorageInfo(f.work_path()).rootPath());
  dialog->close();
}

void TestMainWindow::copy_dialog_copies_or_refuses() {
  MainWindowFixture f;
  QDir(f.work_path()).mkdir(QStringLiteral("target"));
  // The lambda opens the copy dialog, points its lists at dir and clicks OK.
  auto copy_to = [&f](const QString& dir) {
    f.action(QStringLiteral("file_copy"))->trigger();
    auto* dialog = f.form().findChild<FolderChooser*>(QStringLiteral("move_image"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Move an Image"));
    dialog->lists()->set_path(dir);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  };
  const QString target = QDir(f.work_path("target")).canonicalPath();
  copy_to(target);
  // Without a loaded directory the copy is refused.
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Open a directory first"));

  QVERIFY(make_picture(f.pics("My photo.jpg"), 20, 20));
  f.load(f.pics());
  copy_to(target);
  QCOMPARE(f.form().notice_text(), QStringLiteral("You image has been copied to ") + target + u'.');
  // The copy has the same bytes and keeps the file's name.
  QCOMPARE(read_bytes(target + QStringLiteral("/My photo.jpg")), read_bytes(f.pics("My photo.jpg")));

  {
    // The target is read-only inside the block, so the copy cannot be written there; it becomes
    // writable again when the block ends.
    ReadOnlyDirectory guard(target);
    QVERIFY(write_bytes(f.pics("x"), "") || true);
    copy_to(target);
  }
  QVERIFY(!f.form().notice_text().startsWith(QStringLiteral("You image has been copied")));
}

void TestMainWindow::unreadable_description_file_is_told_and_kept() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 20, 20));
  // A DIR.GIL that is there but cannot be read as a file.
  QVERIFY(QDir(f.pics()).mkdir(QStringLiteral("DIR.GIL")));
  f.load(f.pics());
  QVERIFY2(f.form().notice_text().startsWith(QStringLiteral("DIR.GIL cannot be read")),
           qPrintable(f.form().notice_text()));
  // Save must then neither report success nor replace the directory.
  f.action(QStringLiteral("save"))->trigger();
  QVERIFY(!f.form().notice_text().contains(QStringLiteral("has been saved")));
  QVERIFY(QFileInfo(f.pics("DIR.GIL")).isDir());
}

void TestMainWindow::more_than_1000_pictures() {
  MainWindowFixture f;
  // The loop writes 1003 empty .gif files, named p0000 to p1002 with four zero-padded digits.
  for (int i = 0; i < 1003; ++i) QVERIFY(write_bytes(f.pics(QStringLiteral("p%1.gif").arg(i, 4, 10, QChar(u'0'))), ""));
  f.load(f.pics());
  // Only 1000 become entries and combo items, and the notice mentions the limit.
  QCOMPARE(f.form().session().catalogue().count(), 1000);
  QCOMPARE(f.control<QComboBox>(QStringLiteral("combo1"))->count(), 1000);
  QVERIFY(f.form().notice_text().contains(QStringLiteral("1000")));
}

void TestMainWindow::closing_main_window_closes_the_others() {
  MainWindowFixture f;
  f.form().show();
  // The About window, the open chooser and a notice are all opened before the main window closes.
  f.action(QStringLiteral("About"))->trigger();
  f.action(QStringLiteral("open"))->trigger();
  f.form().show_notice(QStringLiteral("open"));
  QVERIFY(MainWindowFixture::window(QStringLiteral("tabout")));
  // Closing the main window must take all three other windows with it.
  f.form().close();
  QVERIFY(!MainWindowFixture::window(QStringLiteral("tabout")));
  QVERIFY(!MainWindowFixture::window(QStringLiteral("open_image")));
  QVERIFY(!MainWindowFixture::window(QStringLiteral("p_note")));
}

void TestMainWindow::options_saved_only_when_asked() {
  MainWindowFixture f;
  f.form().show();
  // An option is changed in memory without being saved.
  f.form().session().settings().html.webtitle = QStringLiteral("Changed, not saved");
  // Exit without saving hides the window and writes no html.dat.
  f.action(QStringLiteral("justexit"))->trigger();
  QVERIFY(!f.form().isVisible());
  QVERIFY(!QFile::exists(f.work_path("html.dat")));

  f.form().show();
  f.action(QStringLiteral("saveopt"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("Options have been saved."));
  // Save Options writes html.dat as 19 lines, with the sixth holding the web title, and writes
  // viewit.dat as 3 lines.
  QCOMPARE(read_lines(f.work_path("html.dat"))->size(), 19);
  QCOMPARE(read_lines(f.work_path("html.dat"))->at(5), QStringLiteral("Changed, not saved"));
  QCOMPARE(read_lines(f.work_path("viewit.dat"))->size(), 3);

  // A failed save says so and does not end the program.
  QVERIFY(QFile::remove(f.work_path("html.dat")));
  // A directory in html.dat's place makes the next save fail; Save Options and Exit then keeps the
  // window open and says why.
  QDir(f.work_path()).mkdir(QStringLiteral("html.dat"));
  f.action(QStringLiteral("Exit"))->trigger();
  QVERIFY(f.form().isVisible());
  QVERIFY(f.form().notice_text().startsWith(QStringLiteral("The options could not be saved")));
}

QTEST_MAIN(TestMainWindow)
// While the list page copies its pictures, the progress window's own events
// (drawing, Cancel) are all that runs: no timer of another window fires.
void TestMainWindow::list_page_copy_runs_to_its_end() {
  MainWindowFixture f;
  f.form().show();
  int other_timer_runs = 0;
  // A zero-interval timer fires whenever the event loop gets to run.
  QTimer other;
  other.setInterval(0);  // fires at every chance it gets
  connect(&other, &QTimer::timeout, this, [&] { ++other_timer_runs; });
  other.start();
  QObject owner;
  int steps = 0;
  // This deferred action stands for another window's timer, armed at 1 ms.
  DeferredAction step(QStringLiteral("Timer2"), 1, &owner, [&] { ++steps; });
  step.arm();
  {
    // The progress window belongs to the main form and is application-modal while it runs.
    PageCopyProgress progress(&f.form(), 0);
    // report returns true while Cancel has not been pressed, and the dialog is shown by the second
    // report.
    QVERIFY(progress.report(0, 6));
    QVERIFY(progress.report(1, 6));
    QVERIFY(progress.dialog().isVisible());
    QCOMPARE(progress.dialog().windowModality(), Qt::ApplicationModal);
    for (int done = 2; done < 5; ++done) QVERIFY(progress.report(done, 6));
    // Neither timer has run, even though each report let the progress window's events through.
    QCOMPARE(other_timer_runs, 0);
    QCOMPARE(steps, 0);
    // Cancel still works: its click is the progress window's own event.
    auto* cancel = progress.dialog().findChild<QPushButton*>();
    QVERIFY(cancel);
    // Queued, the click waits until report processes the dialog's own events.
    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    // So report(5, 6) sees the Cancel and returns false.
    QVERIFY(!progress.report(5, 6));
  }
  // After the command the held timers come due again.
  QTRY_VERIFY(other_timer_runs > 0);
  QTRY_VERIFY(steps > 0);
}

#include "test_main_window.moc"
