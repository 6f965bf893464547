// Save, Delete, the description search and the List and Convert menus,
// driven through the main window.

#include "gui/common/directory_lists.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_search.h"
#include "core/display/current_picture.h"
#include "gui/display/picture_controls.h"
#include "gui/lists/item_list_window.h"
#include "gui/lists/open_list_dialog.h"
#include "core/platform/text_file.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// The window's description editor: tests type into it to stand for a user's edit, and read it back
// to see what the window shows for the current cell.
QPlainTextEdit* desc_box(MainWindowFixture& f) {
  return f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
}

// Three 20x20 pictures in lower case on disk, with DIR.GIL naming them in upper case, so every
// test that uses this also relies on the catalogue matching names without regard to case.
void load_three(MainWindowFixture& f) {
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(make_picture(f.pics(n), 20, 20));
  // B.JPG is given an empty description: save_after_edits_and_delete expects it written back as
  // "Enter Description Here", and the search rows expect the empty text to skip it.
  QVERIFY(replace_file_lines(f.pics("DIR.GIL"), {"@A.JPG", "Sunset at the beach", "@B.JPG",
                                                  "", "@C.JPG", "Harbour, SUNSET light",
                                                  "@END,0"}));
  // After the load the current cell is 1, which is where text typed into the description box lands
  // when a later command stores it.
  f.load(f.pics());
}

// The cell of a name: the listing order of the file system decides it.
int cell_of(MainWindowFixture& f, const QString& name) {
  // Cells count from 1 to count(), so 0 is free to mean that no cell holds the name.
  const Catalogue& c = f.form().session().catalogue();
  for (int k = 1; k <= c.count(); ++k)
    if (c.file_name(k) == name) return k;
  return 0;
}

// DIR.GIL as a save writes it for the catalogue's order.
QStringList saved_lines(MainWindowFixture& f, const QHash<QString, QString>& descs) {
  // Builds the expected DIR.GIL: "@NAME" and its description for each cell in catalogue order,
  // then "@END,0". A cell whose name is not a key of `descs` is left out, which is how a deleted
  // picture drops out. For example, after B.JPG is deleted and removed from `descs`, its cell
  // holds the deleted marker, which is not a key either, so only A and C are written.
  QStringList lines;
  const Catalogue& c = f.form().session().catalogue();
  for (int k = 1; k <= c.count(); ++k) {
    if (!descs.contains(c.file_name(k))) continue;
    lines << u'@' + c.file_name(k) << descs.value(c.file_name(k));
  }
  return lines << QStringLiteral("@END,0");
}

}  // namespace

// Each slot builds its own fixture, so no window, catalogue or file is carried from one test to
// the next.
class TestCatalogueCommands : public QObject {
  Q_OBJECT

 private slots:
  void save_after_edits_and_delete();
  void save_without_directory_and_read_only();
  void delete_refuses_marked_and_undeletable();
  void deleted_picture_can_still_be_drawn();
  void search_data();
  void search();
  void search_shows_the_match_and_stores_the_box();
  void list_add_save_erase_load();
  void list_partial_load_adds_to_the_view();
  void list_add_without_directory();
  void convert_menu_notices();
};

void TestCatalogueCommands::save_after_edits_and_delete() {
  MainWindowFixture f;
  load_three(f);
  QHash<QString, QString> descs = {{"A.JPG", "Sunset at the beach"},
                                   {"B.JPG", "Enter Description Here"},
                                   {"C.JPG", "Harbour, SUNSET light"}};
  // The expected text goes to whichever name cell 1 holds, because the listing order, not the
  // name, decides which picture comes first.
  descs[f.form().session().catalogue().file_name(1)] = QStringLiteral("typed, saved without moving");
  desc_box(f)->setPlainText(QStringLiteral("typed, saved without moving"));
  // The typed text is only in the box, so the expected file also shows that Save stores the box
  // into the current cell before writing.
  f.action(QStringLiteral("save"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("Your Information has been saved."));
  QCOMPARE(read_lines(f.pics("DIR.GIL")).value(), saved_lines(f, descs));

  // Command2 steps to cell 2, so the Delete below acts on the picture that file_name(2) names.
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  const QString deleted = f.form().session().catalogue().file_name(2);
  f.action(QStringLiteral("file_delete"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("This file has been deleted."));
  // The disk name is the lower-case form of the catalogue name, as load_three made the files.
  QVERIFY(!QFile::exists(f.pics(deleted.toLower())));
  // The cell keeps its place and only its name becomes the marker, so the cells after it keep
  // their numbers.
  QCOMPARE(f.form().session().catalogue().file_name(2), Catalogue::kDeletedMarker);
  QCOMPARE(f.control<QComboBox>(QStringLiteral("combo1"))->currentText(), Catalogue::kDeletedMarker);
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), Catalogue::kDeletedMarker);
  QCOMPARE(desc_box(f)->toPlainText(), QString());
  QVERIFY(f.control<PictureBox>(QStringLiteral("image_spot"))->picture());  // stays on screen
  // Saved again with the deleted cell present: the expected lines leave it out entirely.
  f.action(QStringLiteral("save"))->trigger();
  descs.remove(deleted);
  QCOMPARE(read_lines(f.pics("DIR.GIL")).value(), saved_lines(f, descs));
}

void TestCatalogueCommands::save_without_directory_and_read_only() {
  MainWindowFixture f;
  // With nothing loaded, Save and Delete each refuse with their own notice; the two wordings
  // differ ("view" and "open").
  f.action(QStringLiteral("save"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must view a directory first."));
  f.action(QStringLiteral("file_delete"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must open a directory first."));

  load_three(f);
  const QByteArray before = read_bytes(f.pics("DIR.GIL"));
  desc_box(f)->setPlainText(QStringLiteral("cannot be written"));
  {
    // The guard lives only for the save: its destructor restores mode 0755 and the effective user
    // before the checks below read the file.
    ReadOnlyDirectory guard(f.pics());
    f.action(QStringLiteral("save"))->trigger();
  }
  QVERIFY(!f.form().notice_text().contains(QStringLiteral("has been saved")));
  QVERIFY(f.form().notice_text().contains(QStringLiteral("could not be saved")));
  // Byte for byte as before, so the failed save left no partial or emptied DIR.GIL behind.
  QCOMPARE(read_bytes(f.pics("DIR.GIL")), before);
  // The typed text still reached cell 1 in memory even though the file could not be written.
  QCOMPARE(f.form().session().catalogue().file_desc(1), QStringLiteral("cannot be written"));  // kept in memory
}

void TestCatalogueCommands::delete_refuses_marked_and_undeletable() {
  MainWindowFixture f;
  load_three(f);
  // A file literally named "*.JPG": if a name were expanded as a pattern, more pictures would go;
  // the count of entries below shows that only one did.
  QVERIFY(write_bytes(f.pics("*.JPG"), "a literal star"));
  const QString first = f.form().session().catalogue().file_name(1);
  f.action(QStringLiteral("file_delete"))->trigger();
  QVERIFY(!QFile::exists(f.pics(first.toLower())));
  // The same cell again: it now holds the marker, so Delete refuses and removes nothing more.
  f.action(QStringLiteral("file_delete"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("This file has already been deleted."));
  // What is left: b.jpg, c.jpg, DIR.GIL and "*.JPG".
  QCOMPARE(entries(f.pics()).size(), 4);  // two pictures, DIR.GIL and the literal "*.JPG"

  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  const QString second = f.form().session().catalogue().file_name(2);
  {
    ReadOnlyDirectory guard(f.pics());
    // Deletion fails inside the read-only directory; the cell must keep its real name rather than
    // take the marker.
    f.action(QStringLiteral("file_delete"))->trigger();
  }
  QVERIFY(f.form().notice_text().startsWith(QStringLiteral("This file could not be deleted")));
  QCOMPARE(f.form().session().catalogue().file_name(2), second);
  QVERIFY(QFile::exists(f.pics(second.toLower())));
}

// The picture stays on screen after Delete: Actual Size, a refit and a part
// of a large picture are drawn from what was shown, though the file is gone.
void TestCatalogueCommands::deleted_picture_can_still_be_drawn() {
  MainWindowFixture f;
  // Large enough that the load shows a reduced picture rather than decoding it whole, as the next
  // check requires.
  QVERIFY(make_picture(f.pics("big.jpg"), 3000, 2000));
  f.load(f.pics());
  auto* spot = f.control<PictureBox>(QStringLiteral("image_spot"));
  QVERIFY(spot->picture());
  QVERIFY(!spot->picture()->decoded_whole());
  f.action(QStringLiteral("file_delete"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("This file has been deleted."));
  QVERIFY(!QFile::exists(f.pics("big.jpg")));

  QTest::mouseClick(f.control(QStringLiteral("Check2")), Qt::LeftButton);
  // Larger than the stretched picture decoded at the load: decoded anew.
  QCOMPARE(spot->picture()->for_box(QSize(600, 400)).size(), QSize(600, 400));
  QCOMPARE(spot->picture()->part(QRect(100, 100, 50, 40)).image.isNull(), false);
  // The full 3000x2000 size is still available after the file is gone, though the picture was not
  // decoded whole before the delete.
  QCOMPARE(spot->picture()->whole().size(), QSize(3000, 2000));
}

// Each row gives the text searched and the cell expected, 0 for none, over the catalogue built in
// search(): cell 1 "Sunset at the beach", cell 2 (marked deleted) "gone from the Straße", cell 3
// "Harbour, SUNSET light, Fuß".
void TestCatalogueCommands::search_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("found");
  QTest::newRow("case ignored") << "sunset" << 1;
  QTest::newRow("last entry") << "harbour" << 3;
  // ", sun" matches only in cell 3's "Harbour, SUNSET", so the comma and the blank take part in
  // the match.
  QTest::newRow("comma and blank kept") << ", sun" << 3;
  QTest::newRow("empty text: first non-empty description") << "" << 1;
  QTest::newRow("marked entry searched too") << "gone" << 2;
  QTest::newRow("longer than every description") << "Sunset at the beach and more" << 0;
  // The leading blank is kept, and cell 1 begins with "Sunset", so nothing matches.
  QTest::newRow("not trimmed") << " sunset at" << 0;
  // No case folding turns ß into ss: "ss" and "STRASSE" miss "Straße", while "ße" finds cell 2.
  QTest::newRow("ss is not a sharp s") << "ss" << 0;
  QTest::newRow("nor is SS") << "STRASSE" << 0;
  QTest::newRow("sharp s finds itself") << QStringLiteral("\u00dfe") << 2;
  QTest::newRow("sharp s at the end, case ignored") << QStringLiteral("fu\u00df") << 3;
}

void TestCatalogueCommands::search() {
  QFETCH(QString, text);
  QFETCH(int, found);
  Catalogue c;
  // The marker name is given directly, so the search is checked on a marked cell without any
  // delete being done.
  for (const char* n : {"A.JPG", "*DELETED*", "C.JPG"}) c.append_entry(QString::fromLatin1(n));
  c.set_file_desc(1, QStringLiteral("Sunset at the beach"));
  c.set_file_desc(2, QStringLiteral("gone from the Stra\u00dfe"));
  c.set_file_desc(3, QStringLiteral("Harbour, SUNSET light, Fu\u00df"));
  QCOMPARE(search_descriptions(c, text), found);
  // An empty catalogue yields 0 for every row, the empty text included.
  QCOMPARE(search_descriptions(Catalogue(), text), 0);
}

void TestCatalogueCommands::search_shows_the_match_and_stores_the_box() {
  MainWindowFixture f;
  load_three(f);
  auto* search_txt = f.control<QLineEdit>(QStringLiteral("search_txt"));
  auto* button = f.control<QPushButton>(QStringLiteral("search_button"));
  desc_box(f)->setPlainText(QStringLiteral("harbour typed here, not stored"));
  // Cell 1's stored description is "Sunset at the beach", while the box holds text containing
  // "harbour"; C.JPG is found only if the stored text is what gets searched.
  search_txt->setText(QStringLiteral("HARBOUR"));
  const QString first = f.form().session().catalogue().file_name(1);
  button->click();
  QCOMPARE(f.form().session().catalogue().cur_index(), cell_of(f, "C.JPG"));  // typed text is not searched
  // Moving to the match stores the box into the cell that was current, so cell 1 now holds the
  // typed text.
  QCOMPARE(f.form().session().catalogue().file_desc(cell_of(f, first)),
           QStringLiteral("harbour typed here, not stored"));
  // The box and the name field now show the matched cell's stored text and name.
  QCOMPARE(desc_box(f)->toPlainText(), QStringLiteral("Harbour, SUNSET light"));
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("file_hole"))->text(), QStringLiteral("C.JPG"));
  // Every search starts at cell 1, where the text stored by the match now
  // stands.
  button->click();
  // Cell 1 now holds the typed text, which contains "harbour", so a search that starts at cell 1
  // finds it first.
  QCOMPARE(f.form().session().catalogue().cur_index(), cell_of(f, first));

  search_txt->setText(QStringLiteral("nowhere"));
  button->click();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The search criteria was not found."));
  // A failed search leaves the current cell where it was.
  QCOMPARE(f.form().session().catalogue().cur_index(), cell_of(f, first));
}

void TestCatalogueCommands::list_add_save_erase_load() {
  MainWindowFixture f;
  load_three(f);
  // A comma and quotes in the description check that the list file keeps them unaltered through a
  // save and a load.
  desc_box(f)->setPlainText(QStringLiteral("Sunset, \"quoted\""));
  // List_Add takes the current cell; with Command2 between the two adds, the list holds cells 1
  // and 2 in that order.
  f.action(QStringLiteral("List_Add"))->trigger();
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  f.action(QStringLiteral("List_Add"))->trigger();
  QCOMPARE(f.form().session().image_list().list_count(), 2);
  QVERIFY(f.form().list_view() && f.form().list_view()->isVisible());
  const Catalogue& c = f.form().session().catalogue();
  const QStringList names = {c.file_name(1), c.file_name(2)};
  QCOMPARE(f.form().list_view()->names(), names);

  f.action(QStringLiteral("list_save"))->trigger();
  QWidget* save = MainWindowFixture::window(QStringLiteral("Save_list"));
  QVERIFY(save);
  QCOMPARE(save->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("vd_list.vdl"));
  // Confirming does not write yet: it puts the name into the hidden Label16 and arms Timer8, and
  // firing the timer does the writing.
  save->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QCOMPARE(f.hidden_text(QStringLiteral("Label16")), QStringLiteral("vd_list.vdl"));
  QVERIFY(f.deferred(QStringLiteral("Timer8"))->is_armed());
  f.deferred(QStringLiteral("Timer8"))->fire();
  // The timer fires once and is then disarmed.
  QVERIFY(!f.deferred(QStringLiteral("Timer8"))->is_armed());
  QCOMPARE(f.form().notice_text(), QStringLiteral("List has been saved."));
  const QString dir = f.form().session().catalogue().dir_text();
  // Three lines per entry: the directory text, the description, then the file name.
  QCOMPARE(read_lines(f.work_path("vd_list.vdl")).value(),
           (QStringList{dir, "Sunset, \"quoted\"", names[0], dir, c.file_desc(2), names[1]}));

  f.action(QStringLiteral("list_erase"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("Your List has been erased."));
  // QTRY_VERIFY polls, since the list window may close only after events are processed.
  QTRY_VERIFY(!f.form().list_view());
  QCOMPARE(f.form().session().image_list().list_count(), 0);

  f.action(QStringLiteral("Load_list"))->trigger();
  auto* open = f.form().findChild<OpenListDialog*>(QStringLiteral("open_script"));
  QVERIFY(open && open->isVisible());
  QCOMPARE(open->lists()->file_names(), QStringList{"vd_list.vdl"});
  // Clicking the entry fills text1 with the list's full path, joined with a single slash.
  emit open->lists()->file1()->itemClicked(open->lists()->file1()->item(0));
  QCOMPARE(open->findChild<QLineEdit*>(QStringLiteral("text1"))->text(),
           with_trailing_slash(open->lists()->path()) + QStringLiteral("vd_list.vdl"));
  // As with saving, the load is deferred to Timer7 and happens only when it fires.
  open->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(f.deferred(QStringLiteral("Timer7"))->is_armed());
  f.deferred(QStringLiteral("Timer7"))->fire();
  QCOMPARE(f.form().session().image_list().list_count(), 2);
  QCOMPARE(f.form().session().image_list().list_desc(1), QStringLiteral("Sunset, \"quoted\""));
  QCOMPARE(f.form().list_view()->names(), names);
  // Adding after a load appends a third entry rather than starting a new list.
  f.action(QStringLiteral("List_Add"))->trigger();
  QCOMPARE(f.form().session().image_list().list_count(), 3);
}

void TestCatalogueCommands::list_partial_load_adds_to_the_view() {
  MainWindowFixture f;
  load_three(f);
  // The current cell stays 1, so all five adds hold the same picture.
  for (int i = 0; i < 5; ++i) f.action(QStringLiteral("List_Add"))->trigger();
  QVERIFY(replace_file_lines(f.work_path("two.vdl"), {"/D1/", "one", "X.GIF", "/D2/", "two", "Y.GIF"}));
  // The name is set on the session directly and Timer7 is fired without the dialog, the same step
  // that the Command1 in the Load_list dialog arms.
  f.form().session().set_list_to_read(QStringLiteral("two.vdl"));
  f.deferred(QStringLiteral("Timer7"))->fire();
  // The two read entries now stand in cells 1 and 2 with the first added picture in cell 3, while
  // list_count stays 5 and the view shows 7 names.
  QCOMPARE(f.form().session().image_list().list_count(), 5);
  QCOMPARE(f.form().list_view()->names().size(), 7);
  QCOMPARE(f.form().session().image_list().list_file(2), QStringLiteral("Y.GIF"));
  QCOMPARE(f.form().session().image_list().list_file(3), f.form().session().catalogue().file_name(1));

  // A list file that cannot be read leaves the count as it was, and the notice says so.
  f.form().session().set_list_to_read(QStringLiteral("missing.vdl"));
  f.deferred(QStringLiteral("Timer7"))->fire();
  QCOMPARE(f.form().session().image_list().list_count(), 5);
  QVERIFY(f.form().notice_text().contains(QStringLiteral("unchanged")));
}

void TestCatalogueCommands::list_add_without_directory() {
  MainWindowFixture f;
  // With nothing loaded, List_Add gives a notice and neither starts a list nor opens the list
  // window.
  f.action(QStringLiteral("List_Add"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must Open a directory first"));
  QCOMPARE(f.form().session().image_list().list_count(), 0);
  QVERIFY(!f.form().list_view());
}

void TestCatalogueCommands::convert_menu_notices() {
  MainWindowFixture f;
  // Before any load, each Convert command refuses with its own notice: HTML needs a directory,
  // List_HTML a list.
  f.action(QStringLiteral("HTML"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must view a directory first."));
  f.action(QStringLiteral("List_HTML"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("You must create a List first."));

  load_three(f);
  f.action(QStringLiteral("HTML"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The html file LIST.HTM has been created in this directory."));
  // The notice names LIST.HTM, while the file on disk is list.htm.
  QVERIFY(QFile::exists(f.pics("list.htm")));
  f.action(QStringLiteral("TXT"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("The html file LIST.TXT has been created in this directory."));
  QCOMPARE(read_lines(f.pics("list.txt"))->size(), 9);

  f.action(QStringLiteral("List_Add"))->trigger();
  f.action(QStringLiteral("List_HTML"))->trigger();
  // The notice names the folder as an absolute path ending in a slash, followed by a full stop.
  const QString folder = QDir(f.work_path("VDHTML")).absolutePath() + u'/';
  QCOMPARE(f.form().notice_text(), QStringLiteral("LIST_WEB.HTM has been created in ") + folder + u'.');
  QVERIFY(QFile::exists(f.work_path("VDHTML/list_web.htm")));
  // The listed picture's file also appears in VDHTML beside the page.
  QVERIFY(QFile::exists(f.work_path("VDHTML/") + f.form().session().image_list().list_file(1)));
}

// QTEST_MAIN gives the test a full application object, which these tests need because they drive
// widgets.
QTEST_MAIN(TestCatalogueCommands)
#include "test_catalogue_commands.moc"
