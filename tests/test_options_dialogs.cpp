// The Options menu's dialogs: HTML settings, image viewing, the external
// viewer and its program chooser.

#include "gui/options/browser_dialog.h"
#include "gui/common/directory_lists.h"
#include "gui/options/html_settings_dialog.h"
#include "gui/options/viewer_chooser_dialog.h"
#include "core/options/settings.h"
#include "gui/options/viewing_flags_dialog.h"
#include "core/platform/text_file.h"
#include "support/main_window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// The seven flags of the HTML settings as a text of "1" and "0", in the
// order of the dialog's check boxes: name, nail, pic, desc, link, center,
// frame.
void set_flags(HtmlSettings& html, const QString& flags) {
  // The array lists the fields in the same order that ticks_of reads boxes 1 to 7, so a flags
  // string and a ticks string can be compared character for character.
  QString* fields[] = {&html.namecheck, &html.nailcheck, &html.piccheck, &html.desccheck,
                       &html.linkcheck, &html.centercheck, &html.framecheck};
  // Each field gets exactly one character. If the string is shorter than seven, mid returns an
  // empty string for each missing position, so those fields end up empty.
  for (int i = 0; i < 7; ++i) *fields[i] = flags.mid(i, 1);
}

// Joins the seven fields in set_flags order so the result can be compared with the "stored"
// column. A field holding more or fewer than one character changes the length and fails that
// comparison.
QString flags_of(const HtmlSettings& html) {
  return html.namecheck + html.nailcheck + html.piccheck + html.desccheck + html.linkcheck +
         html.centercheck + html.framecheck;
}

// Reads check boxes 1 to 7 as "1" for ticked and "0" otherwise, in the order of the settings
// flags.
QString ticks_of(const HtmlSettingsDialog* dialog) {
  QString ticks;
  for (int n = 1; n <= 7; ++n) ticks += dialog->check(n)->isChecked() ? u'1' : u'0';
  return ticks;
}

}  // namespace

class TestOptionsDialogs : public QObject {
  Q_OBJECT

 private slots:
  void html_dialog_fill_and_ok_data();
  void html_dialog_fill_and_ok();
  void html_dialog_reactions();
  void html_dialog_texts_and_cancel();
  void html_dialog_captions_are_whole();
  void viewing_dialog();
  void viewer_dialog();
  void viewer_dialog_write_fails();
  void program_chooser();
};

// Each row gives the flags put into the settings, the ticks the dialog must show, whether Tables
// (box 7) is enabled, whether the row and border boxes are enabled, and the flags that OK must
// store.
void TestOptionsDialogs::html_dialog_fill_and_ok_data() {
  QTest::addColumn<QString>("flags");
  QTest::addColumn<QString>("ticked");
  QTest::addColumn<bool>("tables_enabled");
  QTest::addColumn<bool>("row_boxes_enabled");
  QTest::addColumn<QString>("stored");
  // The defaults have the description ticked, so Tables starts disabled and so do the row and
  // border boxes.
  QTest::newRow("defaults") << "0101110" << "0101110" << false << false << "0101110";
  // Name, thumbnail and picture exclude each other, so of 1110000 only the third, picture, stays
  // ticked: 0010000.
  QTest::newRow("all three sizes: the last wins") << "1110000" << "0010000" << true << false << "0010000";
  QTest::newRow("name and thumbnail") << "1100000" << "0100000" << true << false << "0100000";
  // A ticked description unticks Tables and disables it, so 0001001 shows 0001000 with both
  // enabled columns false.
  QTest::newRow("description and tables") << "0001001" << "0001000" << false << false << "0001000";
  // Only a ticked, enabled Tables enables the row and border boxes.
  QTest::newRow("tables only") << "0000001" << "0000001" << true << true << "0000001";
  // Every character other than "1" shows unticked and is stored back as "0", whether it is a
  // digit, a letter or a space.
  QTest::newRow("anything but 1 is off") << "2x 0yz " << "0000000" << true << false << "0000000";
}

void TestOptionsDialogs::html_dialog_fill_and_ok() {
  QFETCH(QString, flags);
  QFETCH(QString, ticked);
  QFETCH(bool, tables_enabled);
  QFETCH(bool, row_boxes_enabled);
  QFETCH(QString, stored);
  // A new fixture for each row, so one row's settings never carry into the next.
  MainWindowFixture f;
  HtmlSettings& html = f.form().session().settings().html;
  set_flags(html, flags);
  f.action(QStringLiteral("sethtml"))->trigger();
  auto* dialog = f.form().findChild<HtmlSettingsDialog*>(QStringLiteral("htmlset"));
  QVERIFY(dialog && dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("HTML Settings"));
  QCOMPARE(ticks_of(dialog), ticked);
  QCOMPARE(dialog->check(7)->isEnabled(), tables_enabled);
  // Text boxes 8 and 9 and the labels Label3 and Label5 follow Tables: all four must share the
  // row_boxes_enabled state.
  for (QWidget* w : {static_cast<QWidget*>(dialog->text(8)), static_cast<QWidget*>(dialog->text(9)),
                     dialog->findChild<QWidget*>(QStringLiteral("Label3")),
                     dialog->findChild<QWidget*>(QStringLiteral("Label5"))})
    QCOMPARE(w->isEnabled(), row_boxes_enabled);

  // Command1 acts as OK here: it hides the dialog and writes the ticks back to the settings.
  dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(!dialog->isVisible());
  // The stored flags equal the ticks shown, not the flags first put in, so the exclusions are
  // applied when OK writes the fields.
  QCOMPARE(flags_of(html), stored);
  // In memory only: html.dat waits for Save Options.
  QVERIFY(!QFile::exists(f.work_path("html.dat")));
}

void TestOptionsDialogs::html_dialog_reactions() {
  MainWindowFixture f;
  // Only Tables is ticked, so the description is free and the row and border boxes start enabled.
  set_flags(f.form().session().settings().html, QStringLiteral("0000001"));
  f.action(QStringLiteral("sethtml"))->trigger();
  auto* d = f.form().findChild<HtmlSettingsDialog*>(QStringLiteral("htmlset"));

  // The image sizes exclude each other; unticking the only one leaves none.
  QTest::mouseClick(d->check(2), Qt::LeftButton, {}, QPoint(6, 6));
  // Ticking the thumbnail (box 2) from none gives 0100001.
  QCOMPARE(ticks_of(d), QStringLiteral("0100001"));
  QTest::mouseClick(d->check(1), Qt::LeftButton, {}, QPoint(6, 6));
  // Ticking the name unticks the thumbnail: 0100001 becomes 1000001.
  QCOMPARE(ticks_of(d), QStringLiteral("1000001"));
  QTest::mouseClick(d->check(1), Qt::LeftButton, {}, QPoint(6, 6));
  // Unticking the only ticked size leaves all three sizes unticked, not one of the others.
  QCOMPARE(ticks_of(d), QStringLiteral("0000001"));

  // The description unticks and disables Tables, which disables the row
  // and border boxes; unticking it enables Tables, still unticked.
  QVERIFY(d->text(8)->isEnabled());
  // Ticking the description (box 4) while Tables is ticked must untick and disable Tables and both
  // boxes that depend on it.
  QTest::mouseClick(d->check(4), Qt::LeftButton, {}, QPoint(6, 6));
  QVERIFY(!d->check(7)->isChecked());
  QVERIFY(!d->check(7)->isEnabled());
  QVERIFY(!d->text(8)->isEnabled());
  QVERIFY(!d->text(9)->isEnabled());
  QTest::mouseClick(d->check(4), Qt::LeftButton, {}, QPoint(6, 6));
  QVERIFY(d->check(7)->isEnabled());
  QVERIFY(!d->check(7)->isChecked());
  // Tables has to be ticked by hand again before its row box and Label5 are enabled.
  QTest::mouseClick(d->check(7), Qt::LeftButton, {}, QPoint(6, 6));
  QVERIFY(d->text(8)->isEnabled());
  QVERIFY(d->findChild<QLabel*>(QStringLiteral("Label5"))->isEnabled());
}

void TestOptionsDialogs::html_dialog_texts_and_cancel() {
  MainWindowFixture f;
  HtmlSettings& html = f.form().session().settings().html;
  // The twelve text settings in the order of the dialog's text boxes 1 to 12. Each gets its own
  // "value n", so a box showing the wrong field is caught.
  QString* fields[] = {&html.webtitle, &html.text_color, &html.bg_color, &html.link_color,
                       &html.vl_color, &html.font_size,  &html.top_par,  &html.num_row,
                       &html.bordersize, &html.bot_par,  &html.bot_Author, &html.font_body};
  for (int n = 1; n <= 12; ++n) *fields[n - 1] = QStringLiteral("value %1").arg(n);

  f.action(QStringLiteral("sethtml"))->trigger();
  auto* d = f.form().findChild<HtmlSettingsDialog*>(QStringLiteral("htmlset"));
  for (int n = 1; n <= 12; ++n) QCOMPARE(d->text(n)->text(), *fields[n - 1]);

  // Opened again while open: the same dialog, not filled again.
  d->text(1)->setText(QStringLiteral("edited, <b>as typed</b>"));
  // Triggering the action while the dialog is open must not refill it, or the edit typed into box
  // 1 would be lost.
  f.action(QStringLiteral("sethtml"))->trigger();
  QCOMPARE(f.form().findChild<HtmlSettingsDialog*>(QStringLiteral("htmlset")), d);
  QCOMPARE(d->text(1)->text(), QStringLiteral("edited, <b>as typed</b>"));

  // Cancel changes nothing.
  const HtmlSettings before = html;
  // Command2 acts as Cancel: it closes without writing, so the whole settings struct still equals
  // the copy taken before.
  d->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  QCOMPARE(html, before);

  // After Cancel the action may reuse the old dialog or make a new one, so the loop keeps
  // whichever instance is visible.
  f.action(QStringLiteral("sethtml"))->trigger();
  d = nullptr;
  for (auto* candidate : f.form().findChildren<HtmlSettingsDialog*>(QStringLiteral("htmlset")))
    if (candidate->isVisible()) d = candidate;
  QVERIFY(d);
  // Reopening after Cancel fills the boxes from the settings again, so the earlier edit is gone.
  QCOMPARE(d->text(1)->text(), QStringLiteral("value 1"));
  // The leading and trailing spaces check that OK stores each text exactly as typed, without
  // trimming.
  for (int n = 1; n <= 12; ++n) d->text(n)->setText(QStringLiteral(" new %1 ").arg(n));
  d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  for (int n = 1; n <= 12; ++n) QCOMPARE(*fields[n - 1], QStringLiteral(" new %1 ").arg(n));
}

// Every caption can be read whole: none is cut off by its own width or by a
// box beside it.
void TestOptionsDialogs::html_dialog_captions_are_whole() {
  MainWindowFixture f;
  f.action(QStringLiteral("sethtml"))->trigger();
  auto* dialog = f.form().findChild<HtmlSettingsDialog*>(QStringLiteral("htmlset"));
  QVERIFY(dialog);
  for (const QLabel* label : dialog->findChildren<QLabel*>()) {
    const QString what = label->text();
    // The caption's size in the label's own font: the advance width of its text and the font's
    // line height.
    const QSize text(label->fontMetrics().horizontalAdvance(what), label->fontMetrics().height());
    // The caption must fit within the label's contents rectangle, the area left inside its frame
    // and margins.
    QVERIFY2(text.width() <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1: %2 > %3").arg(what).arg(text.width()).arg(label->width())));
    // alignedRect places a rectangle of the text's size inside the label's geometry according to
    // its alignment. This gives where the caption is actually drawn, in the parent's coordinates.
    const QRect drawn = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), text,
                                            label->geometry());
    // The boxes beside it, on its line.
    const int line = label->geometry().center().y();
    // Only line edits that are direct children of the label's parent are checked. A box counts as
    // on the same line when its vertical span holds the label's centre.
    for (const QWidget* box : label->parentWidget()->findChildren<QLineEdit*>(
             Qt::FindDirectChildrenOnly)) {
      const QRect place = box->geometry();
      // The drawn caption must end before the box begins or start after it ends; any horizontal
      // overlap fails with the caption as the message.
      if (place.top() <= line && line <= place.bottom())
        QVERIFY2(drawn.right() < place.left() || drawn.left() > place.right(), qPrintable(what));
    }
  }
}

void TestOptionsDialogs::viewing_dialog() {
  MainWindowFixture f;
  ViewerSettings& viewer = f.form().session().settings().viewer;
  // gif starts off and the other two start on, so each box's initial state can be told apart.
  viewer.bmpshow = QStringLiteral("1");
  viewer.gifshow = QStringLiteral("0");
  viewer.jpgshow = QStringLiteral("1");
  f.action(QStringLiteral("ImageView"))->trigger();
  auto* d = f.form().findChild<ViewingFlagsDialog*>(QStringLiteral("viewimage"));
  QVERIFY(d && d->isVisible());
  QCOMPARE(d->windowTitle(), QStringLiteral("Image Viewing"));
  // Boxes 1 to 3 follow bmp, gif and jpg, in that order.
  QVERIFY(d->check(1)->isChecked());
  QVERIFY(!d->check(2)->isChecked());
  QVERIFY(d->check(3)->isChecked());

  // Closing by the frame changes nothing.
  d->check(1)->setChecked(false);
  // close() does what the window frame's close button does; the unticked box must not reach the
  // settings.
  d->close();
  QCOMPARE(viewer.bmpshow, QStringLiteral("1"));

  f.action(QStringLiteral("ImageView"))->trigger();
  // Same search for the visible instance as in the HTML tests, so the test works whether the
  // dialog is reused or made anew.
  for (auto* candidate : f.form().findChildren<ViewingFlagsDialog*>(QStringLiteral("viewimage")))
    if (candidate->isVisible()) d = candidate;
  d->check(1)->setChecked(false);
  d->check(2)->setChecked(true);
  d->check(3)->setChecked(false);
  d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  // OK stores a ticked box as "1" but an unticked one as an empty string, not as "0".
  QCOMPARE(viewer.bmpshow, QString());
  QCOMPARE(viewer.gifshow, QStringLiteral("1"));
  QCOMPARE(viewer.jpgshow, QString());
  QVERIFY(!d->isVisible());
}

void TestOptionsDialogs::viewer_dialog() {
  // The space and the semicolon check that the path is stored and written as one whole string.
  const QString program = QStringLiteral("/opt/my viewer/view; now");
  {
    MainWindowFixture f;
    f.action(QStringLiteral("eBrowser"))->trigger();
    auto* d = f.form().findChild<ViewerChooserDialog*>(QStringLiteral("main_viewer"));
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Select a Viewer"));
    // Before any viewer is chosen, the label and the setting both hold "-" and the text box is
    // empty.
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("browse_name"))->text(), QStringLiteral("-"));
    QCOMPARE(d->text1()->text(), QString());

    // An empty path names no program.
    d->text1()->setText(QStringLiteral("  "));
    // A path of spaces only counts as empty: a notice appears, the dialog stays open and the
    // setting keeps "-".
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(f.form().notice_text(), QStringLiteral("You must enter the path of a viewer first."));
    QVERIFY(d->isVisible());
    QCOMPARE(f.form().session().settings().viewer.browser, QStringLiteral("-"));

    d->text1()->setText(program);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(f.form().session().settings().viewer.browser, program);
    // OK writes piman.dat at once: one line holding the path, encoded as UTF-8 and ended by CR LF.
    QCOMPARE(read_lines(f.work_path("piman.dat")).value(), QStringList{program});
    QCOMPARE(read_bytes(f.work_path("piman.dat")), program.toUtf8() + "\r\n");

    f.action(QStringLiteral("eBrowser"))->trigger();
    for (auto* candidate : f.form().findChildren<ViewerChooserDialog*>(QStringLiteral("main_viewer")))
      if (candidate->isVisible()) d = candidate;
    // Reopened, the dialog's label shows the program chosen before.
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("browse_name"))->text(), program);
    d->text1()->setText(QStringLiteral("/usr/bin/other"));
    // Command3 closes without taking the new text, so the stored viewer is unchanged.
    d->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    QCOMPARE(f.form().session().settings().viewer.browser, program);

    // Exit saves nothing, and the viewer is kept all the same.
    f.action(QStringLiteral("justexit"))->trigger();
    // Reading piman.dat afresh after the exit still gives the program, because OK wrote the file,
    // not Save Options.
    QCOMPARE(SettingsFiles(f.work_path()).read_viewer().browser, program);
  }
}

void TestOptionsDialogs::viewer_dialog_write_fails() {
  MainWindowFixture f;
  f.action(QStringLiteral("eBrowser"))->trigger();
  auto* d = f.form().findChild<ViewerChooserDialog*>(QStringLiteral("main_viewer"));
  d->text1()->setText(QStringLiteral("/usr/bin/viewer"));
  {
    // The work directory is read-only only while the guard lives, so the OK click inside this
    // block is the write that fails.
    ReadOnlyDirectory guard(f.work_path());
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }
  // A failed write is reported, but the viewer is still set in memory and no partial piman.dat is
  // left behind.
  QVERIFY(f.form().notice_text().startsWith(
      QStringLiteral("The viewer is set for this run only: piman.dat could not be written")));
  QCOMPARE(f.form().session().settings().viewer.browser, QStringLiteral("/usr/bin/viewer"));
  QVERIFY(!QFile::exists(f.work_path("piman.dat")));
}

void TestOptionsDialogs::program_chooser() {
  MainWindowFixture f;
  // A space in the name checks that paths are carried whole through the chooser.
  const QString program = f.work_path(QStringLiteral("show it.sh"));
  QVERIFY(write_bytes(program, "#!/bin/sh\n"));
  QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // A plain text file without execute permission, beside the executable script, so the listing's
  // filter can be seen.
  QVERIFY(write_bytes(f.work_path(QStringLiteral("notes.txt")), "text"));

  f.action(QStringLiteral("eBrowser"))->trigger();
  auto* viewer = f.form().findChild<ViewerChooserDialog*>(QStringLiteral("main_viewer"));
  viewer->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  auto* chooser = f.form().findChild<BrowserDialog*>(QStringLiteral("browser"));
  QVERIFY(chooser && chooser->isVisible());
  QCOMPARE(chooser->windowTitle(), QStringLiteral("Browser for Viewer"));
  // The chooser reports the directory with symbolic links resolved, so every expected path is
  // built from the canonical form.
  const QString canonical = QDir(f.work_path()).canonicalPath();
  QCOMPARE(chooser->lists()->path(), canonical);
  // The programs of the directory only.
  QCOMPARE(chooser->lists()->file_names(), QStringList{QStringLiteral("show it.sh")});

  QListWidget* file1 = chooser->lists()->file1();
  // Emitting itemClicked directly drives the dialog's handler without computing where the item
  // sits on screen.
  emit file1->itemClicked(file1->item(0));
  QCOMPARE(chooser->text1()->text(), canonical + QStringLiteral("/show it.sh"));
  // OK closes the chooser and hands the chosen path to the viewer dialog's text box.
  chooser->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  QVERIFY(!chooser->isVisible());
  QCOMPARE(viewer->text1()->text(), canonical + QStringLiteral("/show it.sh"));

  // Cancel of a second chooser leaves the viewer dialog's text alone.
  viewer->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  // Keeps the visible chooser, whether the second Browse reused the first one or made a new one.
  for (auto* candidate : f.form().findChildren<BrowserDialog*>(QStringLiteral("browser")))
    if (candidate->isVisible()) chooser = candidate;
  // Browse again while the chooser is open brings it forward: one chooser.
  viewer->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  // Counts only visible choosers, because hidden ones from earlier opens may still be children of
  // the form.
  int open_choosers = 0;
  for (auto* candidate : f.form().findChildren<BrowserDialog*>(QStringLiteral("browser")))
    open_choosers += candidate->isVisible();
  QCOMPARE(open_choosers, 1);
  QVERIFY(chooser->isVisible());
  chooser->text1()->setText(QStringLiteral("/elsewhere"));
  // Cancel drops "/elsewhere", so the viewer dialog keeps the path chosen before.
  chooser->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
  QCOMPARE(viewer->text1()->text(), canonical + QStringLiteral("/show it.sh"));
}

// The .moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOptionsDialogs)
#include "test_options_dialogs.moc"
