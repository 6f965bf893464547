// The slide-show, thumbnail-page and list commands on a session alone: no
// main window, a fake screen that records what they show, and every
// deferred action run at once.

#include "core/common/deferred_action.h"
#include "core/app/session.h"
#include "core/lists/list_file.h"
#include "gui/lists/list_commands.h"
#include "gui/shows/show_commands.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/fake_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A session over a directory of `count` pictures named P01.GIF, P02.GIF ...
// (only their names: nothing here draws them), the first one current.
struct SessionOnDirectory {
  // The members are built in the order they are declared, not the order of this list, so
  // `settings` exists before the session takes its path and the session exists before the screen
  // is built on it.
  explicit SessionOnDirectory(int count) : session(settings.path()), screen(session) {
    Catalogue& c = session.catalogue();
    session.set_dir_text(pictures.path());
    for (int k = 1; k <= count; ++k)
      c.append_entry(QStringLiteral("P%1.GIF").arg(k, 2, 10, QChar(u'0')));
    c.set_cur_index(1);
    // The current name is set from entry 1 so the catalogue has a picture in view, as the commands
    // below expect.
    c.set_current_name(c.file_name(1));
  }
  // Returns the catalogue's name for 1-based entry k; the tests compare what windows and the fake
  // screen show against it.
  QString name(int k) const { return session.catalogue().file_name(k); }

  // Both temporary directories are removed with the fixture, so the settings and any list file
  // written under them do not outlive one test.
  QTemporaryDir settings;
  QTemporaryDir pictures;
  Session session;
  FakeScreen screen;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestCommands : public QObject {
  Q_OBJECT

 private slots:
  void directory_show_steps_data();
  void directory_show_steps();
  void thumbnail_pages_turn_both_ways();
  void pick_by_click_mode_data();
  void pick_by_click_mode();
  void list_written_and_read_through_the_handoff();
};

void TestCommands::directory_show_steps_data() {
  QTest::addColumn<bool>("loop");
  QTest::addColumn<QList<int>>("shown");  // entries shown by the steps, in order
  // Starting at entry 1 of three, the steps show 2 and 3; with the loop on, four steps show 2, 3,
  // then wrap to 1 and 2.
  QTest::newRow("once through, then the show ends") << false << QList<int>{2, 3};
  QTest::newRow("loop: back to the first") << true << QList<int>{2, 3, 1, 2};
}

void TestCommands::directory_show_steps() {
  QFETCH(bool, loop);
  QFETCH(QList<int>, shown);
  SessionOnDirectory d(3);
  ShowCommands shows(d.session, d.screen);
  DeferredAction* step = d.session.actions().directory_slide;
  d.session.set_typed_description(QStringLiteral("typed for the first"));
  d.session.set_loop(loop);
  // The step is armed so that fire() acts; the test fires it by hand rather than waiting out the
  // interval.
  step->arm(5000);

  // One fire per expected entry; each must show the next entry and leave the step armed again
  // (checked below).
  for (int k = 0; k < shown.size(); ++k) step->fire();
  QList<int> moved;
  for (const FakeScreen::Shown& s : d.screen.entries) {
    // The order is compared by address, so it must be the kSlide object itself, not an equal copy.
    QCOMPARE(s.order, &entry_order::kSlide);
    moved.append(s.index);
  }
  QCOMPARE(moved, shown);
  // The first step kept what was typed for the entry it left.
  QCOMPARE(d.session.catalogue().file_desc(1), QStringLiteral("typed for the first"));
  QVERIFY(step->is_armed());

  if (!loop) {
    step->fire();  // past the last picture
    // Without the loop, the extra step leaves the show disarmed, arms the refresh that follows a
    // show, does not minimize the screen, and adds no entry.
    QVERIFY(!step->is_armed());
    QVERIFY(d.session.actions().refresh_after_show->is_armed());
    QVERIFY(!d.screen.minimized);
    QCOMPARE(int(d.screen.entries.size()), shown.size());
  }
}

void TestCommands::thumbnail_pages_turn_both_ways() {
  // Twelve pictures fill one page of ten labels and two labels of a second page.
  SessionOnDirectory d(12);
  ShowCommands shows(d.session, d.screen);
  const MainActions& actions = d.session.actions();

  // Opening the window only arms next_thumbnails; the first fire fills page one rather than
  // turning a page.
  shows.thumbnail_command();
  ThumbnailWindow* window = shows.thumbnail_window();
  QVERIFY(window);
  QVERIFY(actions.next_thumbnails->is_armed());
  actions.next_thumbnails->fire();
  QVERIFY(!actions.next_thumbnails->is_armed());
  for (int k = 1; k <= 10; ++k) QCOMPARE(window->label(k)->text(), d.name(k));
  QVERIFY(window->forward_button()->isEnabled());

  // A fire leaves the action disarmed, so it is armed again before each later turn.
  actions.next_thumbnails->arm();
  actions.next_thumbnails->fire();
  QCOMPARE(window->label(1)->text(), d.name(11));
  QCOMPARE(window->label(2)->text(), d.name(12));
  // Labels past the last picture are left empty, and the forward button is off on the last page.
  QCOMPARE(window->label(3)->text(), QString());
  QVERIFY(!window->forward_button()->isEnabled());
  QVERIFY(window->backward_button()->isEnabled());

  actions.previous_thumbnails->arm();
  actions.previous_thumbnails->fire();
  QVERIFY(!actions.previous_thumbnails->is_armed());
  QCOMPARE(window->label(1)->text(), d.name(1));
  QCOMPARE(window->label(10)->text(), d.name(10));
  // Closed so the window does not outlive the test.
  window->close();
}

void TestCommands::pick_by_click_mode_data() {
  QTest::addColumn<int>("mode");
  // ClickMode::Edit has no row; its case in the switch below does nothing.
  QTest::newRow("Add to List") << int(ClickMode::AddToList);
  QTest::newRow("Forward") << int(ClickMode::Forward);
  QTest::newRow("View") << int(ClickMode::View);
}

void TestCommands::pick_by_click_mode() {
  QFETCH(int, mode);
  SessionOnDirectory d(3);
  ShowCommands shows(d.session, d.screen);
  const MainActions& actions = d.session.actions();
  d.session.settings().click_mode = static_cast<ClickMode>(mode);
  // The View case expects this typed text to be dropped rather than stored on entry 1.
  d.session.set_typed_description(QStringLiteral("typed, never stored"));
  shows.thumbnail_command();
  actions.next_thumbnails->fire();

  // The handoff keeps the name exactly as emitted, lower case included, and the action on it waits
  // for the deferred act_on_pick.
  emit shows.thumbnail_window()->picked(d.name(3).toLower());  // names match in any case
  QCOMPARE(d.session.handoff().thumbnail_pick, d.name(3).toLower());
  QVERIFY(actions.act_on_pick->is_armed());
  actions.act_on_pick->fire();
  QVERIFY(!actions.act_on_pick->is_armed());

  switch (static_cast<ClickMode>(mode)) {
    case ClickMode::AddToList:
      QCOMPARE(d.session.image_list().list_count(), 1);
      // The list entry gets "-" as its description, not the text typed for the current entry.
      QCOMPARE(d.session.image_list().list_desc(1), QStringLiteral("-"));
      QCOMPARE(d.screen.list_names, QStringList{d.name(3).toLower()});
      break;
    case ClickMode::Forward:
      QVERIFY(actions.next_thumbnails->is_armed());
      break;
    case ClickMode::View:
      // View takes a second deferred step: only after view_pick fires is entry 3 shown with the
      // pick order and a slide window open.
      QVERIFY(actions.view_pick->is_armed());
      actions.view_pick->fire();
      QVERIFY(!actions.view_pick->is_armed());
      QCOMPARE(int(d.screen.entries.size()), 1);
      QCOMPARE(d.screen.entries.front().index, 3);
      QCOMPARE(d.screen.entries.front().order, &entry_order::kPick);
      QCOMPARE(d.session.catalogue().file_desc(1), QString());  // the typed text dropped
      QVERIFY(shows.slide_window());
      break;
    case ClickMode::Edit:
      break;
  }
  // Checked first because the window may be null by this point.
  if (shows.thumbnail_window()) shows.thumbnail_window()->close();
}

void TestCommands::list_written_and_read_through_the_handoff() {
  SessionOnDirectory d(2);
  ListCommands lists(d.session, d.screen);
  const MainActions& actions = d.session.actions();
  d.session.set_typed_description(QStringLiteral("first, typed"));
  // Adds the current entry with the typed description; the second add below is made after only the
  // current name has been switched to entry 2.
  lists.add_current();
  d.session.catalogue().set_current_name(d.name(2));
  d.session.set_typed_description(QStringLiteral("second"));
  lists.add_current();
  QCOMPARE(d.screen.list_names, (QStringList{d.name(1), d.name(2)}));

  // The list file goes in the settings directory, so it is removed with the fixture.
  const QString file = QDir(d.settings.path()).filePath(QStringLiteral("trip.vdl"));
  // Writing and reading both take their path from the session and run in a deferred action, which
  // the test arms and fires at once.
  d.session.set_list_to_write(file);
  actions.write_list->arm();
  actions.write_list->fire();
  QVERIFY(!actions.write_list->is_armed());
  QCOMPARE(d.screen.notices.last(), QStringLiteral("List has been saved."));

  lists.erase();
  QCOMPARE(d.session.image_list().list_count(), 0);
  QVERIFY(d.screen.list_names.isEmpty());

  d.session.set_list_to_read(file);
  actions.read_list->arm();
  actions.read_list->fire();
  QVERIFY(!actions.read_list->is_armed());
  QCOMPARE(d.session.image_list().list_count(), 2);
  // Reading restores the descriptions typed when the entries were added, and the busy state is
  // cleared afterwards.
  QCOMPARE(d.session.image_list().list_desc(1), QStringLiteral("first, typed"));
  QCOMPARE(d.screen.list_names, (QStringList{d.name(1), d.name(2)}));
  QVERIFY(!d.screen.busy);
}

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
