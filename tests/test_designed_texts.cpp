// Every sentence the windows word from a core outcome, as the person reads
// it: one row a sentence. The core's own tests assert the outcomes.

#include "gui/app/app_texts.h"
#include "gui/catalogue/catalogue_texts.h"
#include "gui/recovery/recovery_texts.h"
#include "gui/display/display_texts.h"
#include "gui/export/export_texts.h"
#include "gui/lists/list_texts.h"
#include "gui/options/options_texts.h"
#include "gui/search/search_texts.h"
#include "gui/shows/show_texts.h"
#include "core/catalogue/directory_loader.h"

#include <QTest>

using namespace vandrel;

// Data-driven QtTest case: for each private slot X, QtTest first runs X_data to build a table of
// named rows, then runs X once per row. Each row pairs the text a wording function returns for an
// outcome with the sentence expected for it. A failing row is reported by its name.
class TestDesignedTexts : public QObject {
  Q_OBJECT

 private slots:
  // Each test slot only calls compare(); the rows it checks come from the _data slot of the same
  // name, so a new group of sentences needs both slots declared here.
  void catalogue_data();
  void catalogue() { compare(); }
  void lists_data();
  void lists() { compare(); }
  void exports_data();
  void exports() { compare(); }
  void shows_data();
  void shows() { compare(); }
  void display_data();
  void display() { compare(); }
  void app_data();
  void app() { compare(); }
  void options_data();
  void options() { compare(); }
  void search_data();
  void search() { compare(); }

 private:
  // Declares the two QString columns every table uses. Each _data slot calls it before its first
  // newRow, because QtTest needs the columns declared before rows are added. The column names must
  // match the QFETCH names in compare().
  static void columns() {
    QTest::addColumn<QString>("worded");
    QTest::addColumn<QString>("designed");
  }
  // Reads the current row and compares the two strings; on a mismatch QCOMPARE prints both and
  // ends that row only. Expected sentences given as string literals are turned into QString by
  // QtTest's const char* stream operator, which decodes them as UTF-8. QString() stands for an
  // outcome that is worded as empty text.
  static void compare() {
    QFETCH(QString, worded);
    QFETCH(QString, designed);
    QCOMPARE(worded, designed);
  }
};

// Rows for saving, deleting and copying, the search miss, directory-load notices, the recovery
// offer and journal, and the choosable picture kinds. Several rows reuse one DirectoryLoad and
// change it between rows, so each row words the load as it stands at that point.
void TestDesignedTexts::catalogue_data() {
  columns();
  QTest::newRow("save: saved") << notice_text(SaveOutcome{SaveKind::Saved})
                               << "Your Information has been saved.";
  // The third value of the outcome is the count that is worded: 1 gives "description" and "it".
  // The 3 at the next row gives "descriptions" and "them".
  QTest::newRow("save: one changed elsewhere")
      << notice_text(SaveOutcome{SaveKind::Saved, {}, 1})
      << "Your Information has been saved. 1 description had been changed elsewhere since this "
         "directory was opened; yours replaced it.";
  QTest::newRow("save: three changed elsewhere")
      << notice_text(SaveOutcome{SaveKind::Saved, {}, 3})
      << "Your Information has been saved. 3 descriptions had been changed elsewhere since this "
         "directory was opened; yours replaced them.";
  QTest::newRow("save: no directory") << notice_text(SaveOutcome{SaveKind::NeedsDirectory})
                                      << "You must view a directory first.";
  // The reason follows a colon, and "DIR.GIL is unchanged." is added because a DIR.GIL existed
  // before. A reason starting "DIR.GIL" keeps its capitals here, while "Permission denied" in the
  // next row is expected as "permission denied".
  QTest::newRow("save: failed")
      << notice_text(SaveOutcome{SaveKind::Failed, {}, 0,
                                 "DIR.GIL could not be read when this directory was opened"})
      << "Your Information could not be saved: DIR.GIL could not be read when this directory "
         "was opened. DIR.GIL is unchanged.";
  // NotCreated ends at the reason: no "unchanged" clause, since no DIR.GIL existed before the
  // save.
  QTest::newRow("save: failed, no DIR.GIL before")
      << notice_text(SaveOutcome{SaveKind::NotCreated, {}, 0, "Permission denied"})
      << "Your Information could not be saved: permission denied.";
  // Sidecars that were written add nothing: the expected text is the plain saved sentence, even
  // with a count of 4.
  QTest::newRow("save: sidecars written")
      << notice_text(SaveOutcome{SaveKind::Saved},
                     SidecarSaveOutcome{SidecarSaveKind::Written, {}, 4})
      << "Your Information has been saved.";
  // With one sidecar not written, the path and lowered reason follow in parentheses. With 3 at the
  // next row, "the first," comes before the path.
  QTest::newRow("save: one sidecar not written")
      << notice_text(SaveOutcome{SaveKind::Saved},
                     SidecarSaveOutcome{SidecarSaveKind::NotWritten, "/pics/A.JPG.xmp", 1,
                                        "Permission denied"})
      << "Your Information has been saved. 1 description could not be written for other "
         "programs (/pics/A.JPG.xmp: permission denied).";
  // Both counts apply, and the changed-elsewhere sentence comes before the sidecar sentence.
  QTest::newRow("save: sidecars not written, one changed elsewhere")
      << notice_text(SaveOutcome{SaveKind::Saved, {}, 1},
                     SidecarSaveOutcome{SidecarSaveKind::NotWritten, "/pics/A.JPG.xmp", 3,
                                        "No space left on device"})
      << "Your Information has been saved. 1 description had been changed elsewhere since this "
         "directory was opened; yours replaced it. 3 descriptions could not be written for "
         "other programs (the first, /pics/A.JPG.xmp: no space left on device).";

  QTest::newRow("delete: deleted") << notice_text(DeleteOutcome{DeleteKind::Deleted})
                                   << "This file has been deleted.";
  QTest::newRow("delete: no directory") << notice_text(DeleteOutcome{DeleteKind::NeedsDirectory})
                                        << "You must open a directory first.";
  QTest::newRow("delete: already deleted")
      << notice_text(DeleteOutcome{DeleteKind::AlreadyDeleted})
      << "This file has already been deleted.";
  // Failed puts the reason after a colon. NotTrashed in the next row puts it in parentheses after
  // the trash clause.
  QTest::newRow("delete: failed")
      << notice_text(DeleteOutcome{DeleteKind::Failed, {}, 0, "No such file"})
      << "This file could not be deleted: no such file.";
  QTest::newRow("delete: no trash")
      << notice_text(DeleteOutcome{DeleteKind::NotTrashed, {}, 0, "Not supported"})
      << "This file could not be deleted: it could not be moved to the trash (not supported).";

  // The directory as given: no "/" added, none taken off.
  QTest::newRow("copy: copied") << notice_text(CopyOutcome{CopyKind::Copied, "/home/me/copies"})
                                << "You image has been copied to /home/me/copies.";
  // The trailing slash stays, and the sentence's full stop still follows it.
  QTest::newRow("copy: copied, trailing slash")
      << notice_text(CopyOutcome{CopyKind::Copied, "/home/me/copies/"})
      << "You image has been copied to /home/me/copies/.";
  // SidecarNotCopied still reports the image as copied, with the sidecar failure in a "but"
  // clause.
  QTest::newRow("copy: sidecar left behind")
      << notice_text(CopyOutcome{CopyKind::SidecarNotCopied, "/pics/copies", 0, "Permission denied"})
      << "Your image has been copied to /pics/copies, but the file with its description for "
         "other programs could not go along: permission denied.";
  // The expected text has no closing full stop, like the other "Open a directory first" rows. Each
  // row pins its exact wording.
  QTest::newRow("copy: no picture") << notice_text(CopyOutcome{CopyKind::NeedsPicture})
                                    << "You must Open a directory first";
  // AlreadyThere names the directory and says nothing was copied.
  QTest::newRow("copy: onto itself")
      << notice_text(CopyOutcome{CopyKind::AlreadyThere, "/pics"})
      << "This image is already in /pics: nothing was copied.";
  QTest::newRow("copy: failed")
      << notice_text(CopyOutcome{CopyKind::Failed, "/pics/copies", 0, "No such file"})
      << "Your image could not be copied to /pics/copies: no such file.";
  // NotTrashed: the existing file in the target could not be trashed, so no copy was made.
  QTest::newRow("copy: no trash for the old file")
      << notice_text(CopyOutcome{CopyKind::NotTrashed, "/pics/copies", 0, "Not supported"})
      << "Your image could not be copied to /pics/copies: the file of that name there could not "
         "be moved to the trash (not supported).";
  // NotPlaced: the old file did go to the trash, but the copy was not placed. The reason comes
  // first, then where the old file is.
  QTest::newRow("copy: old file in the trash, copy not placed")
      << notice_text(CopyOutcome{CopyKind::NotPlaced, "/pics/copies", 0, "File exists"})
      << "Your image could not be copied to /pics/copies: file exists; the file of that name that "
         "was there is in the trash.";

  QTest::newRow("search: not found") << search_not_found_text()
                                     << "The search criteria was not found.";

  // A default DirectoryLoad has nothing to report, so its notice is the empty string.
  DirectoryLoad load;
  QTest::newRow("load: as it should") << load_notice_text(load, "/pics/") << QString();
  load.hidden_by_case = QStringList{"A.jpg"};
  QTest::newRow("load: one name alike but for case")
      << load_notice_text(load, "/pics/")
      << "A.jpg is not shown, as its name differs only in case from a picture shown.";
  load.hidden_by_case = QStringList{"A.jpg", "a.JPG"};
  QTest::newRow("load: two names alike but for case")
      << load_notice_text(load, "/pics/")
      << "A.jpg and a.JPG are not shown, as their names differ only in case from pictures shown.";
  // With four names, the first three are listed and the rest counted: 4 − 3 gives "and 1 more".
  load.hidden_by_case = QStringList{"a.jpg", "A.jpg", "a.JPG", "A.JPG"};
  QTest::newRow("load: many names alike but for case")
      << load_notice_text(load, "/pics/")
      << "a.jpg, A.jpg, a.JPG and 1 more are not shown, as their names differ only in case from "
         "pictures shown.";
  // The time is built in UTC, but the expected text converts it to local time and formats it with
  // the default QLocale. The row therefore matches in any time zone or locale the test runs under.
  const QDateTime kept(QDate(2026, 12, 14), QTime(11, 4, 43), Qt::UTC);
  const QLocale locale;
  // One journal record in the given directory is worded as "1 picture".
  QTest::newRow("recovery: kept once")
      << recovery_offer_text("/pics/", {JournalRecord{"A.JPG", kept, "typed", {}}})
      << QStringLiteral("1 picture in /pics/ has a description that was typed and not saved "
                        "(kept on %1 at %2).")
             .arg(locale.toString(kept.toLocalTime().date(), QLocale::ShortFormat),
                  locale.toString(kept.toLocalTime().time(), QLocale::ShortFormat));
  QTest::newRow("journal: read from its end") << journal_cut_text("/pics/")
      << "The recovery journal of /pics/ is too large to be read whole: only its newest "
         "descriptions are offered.";
  // The reason appears in parentheses, followed by the advice to save often.
  QTest::newRow("journal: cannot be kept") << journal_failed_text("Permission denied")
      << "Descriptions you type cannot be kept for recovery (permission denied). Save often: what "
         "is not saved is lost if the program ends unexpectedly.";
  // Reset so that only the load block applies.
  load = DirectoryLoad();
  load.load_block = {WriteStatus::Failed, "Permission denied"};
  QTest::newRow("load: no load block")
      << load_notice_text(load, "/pics/")
      << "DIR.GIL cannot be written here: descriptions cannot be saved in this directory.";
  load = DirectoryLoad();
  // The 1000 is fixed in the sentence; only the 20 passed over comes from the load.
  load.passed_over = 20;
  QTest::newRow("load: past the table")
      << load_notice_text(load, "/pics/")
      << "Only the first 1000 images are shown; 20 more are in this directory.";
  load = DirectoryLoad();
  // Only descriptions_read is changed from the default here.
  load.descriptions_read = false;
  QTest::newRow("load: DIR.GIL unread")
      << load_notice_text(load, "/pics/")
      << "DIR.GIL cannot be read: its descriptions are not shown, and Save will not replace it.";
  // Each that applies is told, one after the other.
  load.passed_over = 20;
  // descriptions_read is still false from the row above, so four notices apply. They are joined by
  // "\n" in a fixed order (unread, past the table, not writable, case), not in the order the
  // fields were set.
  load.load_block = {WriteStatus::Failed, "Permission denied"};
  load.hidden_by_case = QStringList{"A.jpg"};
  QTest::newRow("load: all at once")
      << load_notice_text(load, "/pics/")
      << "DIR.GIL cannot be read: its descriptions are not shown, and Save will not replace it.\n"
         "Only the first 1000 images are shown; 20 more are in this directory.\n"
         "DIR.GIL cannot be written here: descriptions cannot be saved in this directory.\n"
         "A.jpg is not shown, as its name differs only in case from a picture shown.";
  // With every other notice still set, an unlisted directory gives only its own sentence.
  load.listed = false;
  QTest::newRow("load: directory unread") << load_notice_text(load, "/pics/")
                                          << "The directory /pics/ cannot be read.";

  // With no names shown, the text says the directory holds none of the kinds shown. One picture
  // gives "it" and "its kind".
  load = DirectoryLoad();
  load.choosable_kinds = QStringList{"PNG"};
  load.choosable_count = 1;
  QTest::newRow("kinds: one picture, none shown")
      << choosable_kinds_text(load, "/pics/")
      << "/pics/ holds no picture of the kinds shown, but holds 1 PNG picture. To see it, choose "
         "its kind in Options > Picture Kinds.";
  // The count sets the pronoun: 4 gives "them" and "their". One kind in the list still gives
  // "kind", not "kinds".
  load.choosable_count = 4;
  QTest::newRow("kinds: one kind, none shown")
      << choosable_kinds_text(load, "/pics/")
      << "/pics/ holds no picture of the kinds shown, but holds 4 PNG pictures. To see them, "
         "choose their kind in Options > Picture Kinds.";
  // Three kinds are joined as "JPEG, WEBP and HEIC", and the list's length makes it "their kinds".
  load.choosable_kinds = QStringList{"JPEG", "WEBP", "HEIC"};
  load.choosable_count = 19;
  QTest::newRow("kinds: kinds, none shown")
      << choosable_kinds_text(load, "/pics/")
      << "/pics/ holds no picture of the kinds shown, but holds 19 JPEG, WEBP and HEIC pictures. "
         "To see them, choose their kinds in Options > Picture Kinds.";
  // Once names hold pictures, the sentence turns to "also holds ... of kinds not shown".
  load.names = QStringList{"A.JPG", "B.JPG", "C.JPG"};
  QTest::newRow("kinds: kinds beside pictures shown")
      << choosable_kinds_text(load, "/pics/")
      << "/pics/ also holds 19 JPEG, WEBP and HEIC pictures of kinds not shown. To see them, "
         "choose their kinds in Options > Picture Kinds.";
  // Back to one kind and one picture beside pictures shown: "a kind not shown", "it", "its kind".
  load.choosable_kinds = QStringList{"PNG"};
  load.choosable_count = 1;
  QTest::newRow("kinds: one picture beside pictures shown")
      << choosable_kinds_text(load, "/pics/")
      << "/pics/ also holds 1 PNG picture of a kind not shown. To see it, choose its kind in "
         "Options > Picture Kinds.";
}

// Rows for adding to and loading a List, and for saving and erasing it. Done is worded as empty
// text.
void TestDesignedTexts::lists_data() {
  columns();
  QTest::newRow("add or load: done") << notice_text(ListOutcome(ListChangeKind::Done)) << QString();
  QTest::newRow("add: no picture") << notice_text(ListOutcome(ListChangeKind::NeedsPicture))
                                   << "You must Open a directory first";
  // The limit of 1000 is part of the sentence, not taken from the outcome.
  QTest::newRow("add: full") << notice_text(ListOutcome(ListChangeKind::Full))
                             << "Your List is full: it holds 1000 pictures, the most it can.";
  QTest::newRow("load: cut at 1000")
      << notice_text(ListOutcome(ListChangeKind::LoadCut))
      << "Only the first 1000 entries of the list file have been loaded: a List holds no more.";
  QTest::newRow("load: unreadable") << notice_text(ListOutcome(ListChangeKind::FileUnreadable))
                                    << "The list file could not be read. Your List is unchanged.";
  QTest::newRow("load: no entry")
      << notice_text(ListOutcome(ListChangeKind::FileNoEntry))
      << "The list file holds no complete entry. Your List is unchanged.";
  QTest::newRow("load: cut short")
      << notice_text(ListOutcome(ListChangeKind::FileCutShort))
      << "The last entry of the list file is incomplete and has not been loaded.";
  QTest::newRow("save: saved") << notice_text(ListSaveOutcome(ListSaveKind::Saved))
                               << "List has been saved.";
  // Failed adds that an older file of that name is unchanged. NotCreated in the next row stops at
  // the reason.
  QTest::newRow("save: failed")
      << notice_text(ListSaveOutcome(ListSaveKind::Failed, {}, 0, "Permission denied"))
      << "The List could not be saved: permission denied. An older file of that name is unchanged.";
  QTest::newRow("save: failed, no file before")
      << notice_text(ListSaveOutcome(ListSaveKind::NotCreated, {}, 0, "Permission denied"))
      << "The List could not be saved: permission denied.";
  QTest::newRow("erase") << list_erased_text() << "Your List has been erased.";
}

// Rows for the three exported files. Each file's name is fixed in its sentences, and the expected
// wording is pinned exactly as written.
void TestDesignedTexts::exports_data() {
  columns();
  QTest::newRow("directory page: created")
      << notice_text(DirectoryPageOutcome(DirectoryPageKind::Created))
      << "The html file LIST.HTM has been created in this directory.";
  QTest::newRow("directory page: no directory")
      << notice_text(DirectoryPageOutcome(DirectoryPageKind::NeedsDirectory))
      << "You must view a directory first.";
  QTest::newRow("directory page: failed")
      << notice_text(DirectoryPageOutcome(DirectoryPageKind::Failed, {}, 0, "Permission denied"))
      << "The html file LIST.HTM could not be created in this directory: permission denied.";

  QTest::newRow("text listing: created")
      << notice_text(TextListingOutcome(TextListingKind::Created))
      << "The html file LIST.TXT has been created in this directory.";
  QTest::newRow("text listing: no directory")
      << notice_text(TextListingOutcome(TextListingKind::NeedsDirectory))
      << "You must view a directory first.";
  QTest::newRow("text listing: failed")
      << notice_text(TextListingOutcome(TextListingKind::Failed, {}, 0, "Permission denied"))
      << "The text file LIST.TXT could not be created in this directory: permission denied.";

  // The second argument is the target directory, kept as given with its trailing slash. A count of
  // 0 adds no sentence about copying.
  QTest::newRow("list page: created")
      << notice_text(ListPageOutcome(ListPageKind::Created, "/home/me/VDHTML/"))
      << "LIST_WEB.HTM has been created in /home/me/VDHTML/.";
  // A third argument of 2 adds the sentence on pictures that could not be copied.
  QTest::newRow("list page: created, two not copied")
      << notice_text(ListPageOutcome(ListPageKind::Created, "/home/me/VDHTML/", 2))
      << "LIST_WEB.HTM has been created in /home/me/VDHTML/. 2 of the listed pictures could "
         "not be copied.";
  QTest::newRow("list page: no list") << notice_text(ListPageOutcome(ListPageKind::NeedsList))
                                      << "You must create a List first.";
  // The not-copied count is still reported when the page itself failed, after the reason.
  QTest::newRow("list page: failed, one not copied")
      << notice_text(ListPageOutcome(ListPageKind::Failed, "/home/me/VDHTML/", 1, "Disk full"))
      << "LIST_WEB.HTM could not be created in /home/me/VDHTML/: disk full. 1 of the listed "
         "pictures could not be copied.";
  QTest::newRow("list page: stopped") << notice_text(ListPageOutcome(ListPageKind::Stopped))
                                      << "Copying was stopped: LIST_WEB.HTM has not been created.";
}

// Rows for starting the viewer and the argument-less prompts. Their capitals and closing full
// stops differ from row to row, and each row pins its own.
void TestDesignedTexts::shows_data() {
  columns();
  QTest::newRow("viewer: started") << notice_text(ViewerOutcome(ViewerKind::Started)) << QString();
  QTest::newRow("viewer: no directory") << notice_text(ViewerOutcome(ViewerKind::NeedsDirectory))
                                        << "You must Open a directory first";
  QTest::newRow("viewer: none set up") << notice_text(ViewerOutcome(ViewerKind::NoViewer))
                                       << "You must set up a viewer first.";
  // NotStarted names the viewer path given to the outcome.
  QTest::newRow("viewer: not started")
      << notice_text(ViewerOutcome(ViewerKind::NotStarted, "/no/such/viewer"))
      << "The viewer /no/such/viewer could not be started.";
  QTest::newRow("open first") << open_first_text() << "You must Open a directory first";
  QTest::newRow("slide: no directory") << slide_needs_directory_text()
                                       << "You must open a directory first.";
  QTest::newRow("slide: no list") << slide_needs_list_text() << "You must Create a List first.";
}

void TestDesignedTexts::display_data() {
  columns();
  QTest::newRow("step: no directory") << step_needs_directory_text()
                                      << "You must open a directory first.";
  QTest::newRow("fold hint") << fold_hint_text()
                             << "If image is too large, Click image to fold into image screen.";
  // AlreadyOpen gets its own sentence, and its empty reason is not used.
  QTest::newRow("layout: file held open")
      << layout_not_saved_text({WriteStatus::AlreadyOpen, {}})
      << "Please close other Windows in Vandrel First.";
  QTest::newRow("layout: not written")
      << layout_not_saved_text({WriteStatus::Failed, "Permission denied"})
      << "The screen size could not be saved, so it stays as it was: permission denied.";
  // A Failed status with an empty reason falls back to "the file could not be written". The
  // options rows use the same fallback.
  QTest::newRow("layout: not written, no reason given")
      << layout_not_saved_text({WriteStatus::Failed, {}})
      << "The screen size could not be saved, so it stays as it was: the file could not be "
         "written.";
}

// Rows for what the program does with the path it starts on. Opens is worded as empty text.
void TestDesignedTexts::app_data() {
  columns();
  QTest::newRow("opens") << notice_text(StartOutcome(StartKind::Opens)) << QString();
  QTest::newRow("missing") << notice_text(StartOutcome(StartKind::Missing, "trip/gone.jpg"))
                           << "trip/gone.jpg cannot be opened: there is no such directory or picture.";
  QTest::newRow("directory unreadable")
      << notice_text(StartOutcome(StartKind::DirectoryUnreadable, "/pics/locked"))
      << "The directory /pics/locked cannot be read.";
  // With no kinds chosen, only the built-in .GIF, .JPG and .BMP are listed, joined with "or".
  QTest::newRow("not a picture")
      << notice_text(StartOutcome(StartKind::NotAPicture, "/pics/notes.txt"))
      << "/pics/notes.txt is not a .GIF, .JPG or .BMP picture.";
  // Built once and passed to notice_text as its second argument in two rows. Its kinds are added
  // after the built-in three with a dot before each.
  const PictureKinds png_heic = PictureKinds::from_lines({"PNG", "HEIC"});
  QTest::newRow("not a picture, kinds chosen")
      << notice_text(StartOutcome(StartKind::NotAPicture, "/pics/notes.txt"), png_heic)
      << "/pics/notes.txt is not a .GIF, .JPG, .BMP, .PNG or .HEIC picture.";
  // UnchosenKind adds a second sentence naming the path's own ending uppercased, .webp becoming
  // .WEBP.
  QTest::newRow("a kind not chosen")
      << notice_text(StartOutcome(StartKind::UnchosenKind, "/pics/shot.webp"))
      << "/pics/shot.webp is not a .GIF, .JPG or .BMP picture. Pictures ending in .WEBP are "
         "shown once chosen in Options > Picture Kinds.";
  QTest::newRow("a kind not chosen, others chosen")
      << notice_text(StartOutcome(StartKind::UnchosenKind, "/pics/shot.webp"), png_heic)
      << "/pics/shot.webp is not a .GIF, .JPG, .BMP, .PNG or .HEIC picture. Pictures ending in "
         ".WEBP are shown once chosen in Options > Picture Kinds.";
  QTest::newRow("picture unreadable")
      << notice_text(StartOutcome(StartKind::PictureUnreadable, "/pics/a.jpg"))
      << "The picture /pics/a.jpg cannot be read.";
}

// Rows for saving options, sharing, the viewer path and picture kinds. Reasons are expected in
// lowered form, as elsewhere.
void TestDesignedTexts::options_data() {
  columns();
  QTest::newRow("saved") << options_saved_text() << "Options have been saved.";
  QTest::newRow("not saved")
      << options_not_saved_text({WriteStatus::Failed, "No space left on device"})
      << "The options could not be saved: no space left on device.";
  QTest::newRow("not saved, no reason given") << options_not_saved_text({WriteStatus::Failed, {}})
      << "The options could not be saved: the file could not be written.";
  // The flag is the sharing state that stays in force: false gives "still not shared", true in the
  // next row gives "still shared".
  QTest::newRow("sharing still off")
      << sharing_not_saved_text(false, "Permission denied")
      << "Descriptions are still not shared with other programs: share.dat could not be written "
         "(permission denied).";
  QTest::newRow("sharing still on")
      << sharing_not_saved_text(true, "Read-only file system")
      << "Descriptions are still shared with other programs: share.dat could not be written "
         "(read-only file system).";
  QTest::newRow("no viewer path") << viewer_path_needed_text()
                                  << "You must enter the path of a viewer first.";
  QTest::newRow("viewer for this run")
      << viewer_for_this_run_only_text({WriteStatus::Failed, "Permission denied"})
      << "The viewer is set for this run only: piman.dat could not be written (permission denied).";
  // The empty-reason fallback is placed inside the parentheses.
  QTest::newRow("viewer for this run, no reason given")
      << viewer_for_this_run_only_text({WriteStatus::Failed, {}})
      << "The viewer is set for this run only: piman.dat could not be written (the file could "
         "not be written).";
  QTest::newRow("kinds: heading") << kinds_heading_text()
      << "Besides .GIF, .JPG and .BMP, take pictures ending with these from the next directory "
         "opened:";
  QTest::newRow("kinds: not written") << kinds_not_saved_text("Permission denied")
      << "The picture kinds were not changed: kinds.dat could not be written (permission denied).";
}

void TestDesignedTexts::search_data() {
  columns();
  // One word for the directories gone through, while searching and after.
  QTest::newRow("progress") << search_progress_text(3) << "Searching... 3 directories searched";
  // Set field by field. 2 directories gives the plural and 1 unreadable gives "directory". The
  // index error adds a sentence with the lowered reason in parentheses.
  SearchOutcome found;
  found.status = SearchStatus::NothingFound;
  found.directories = 2;
  found.unreadable = 1;
  found.index_error = "Disk I/O error";
  QTest::newRow("index not kept") << search_texts(found)
                                  << "Nothing found; 2 directories searched, 1 directory could not "
                                     "be read. The search index could not be kept (disk I/O "
                                     "error): every directory was read.";
}

// Supplies main with a QCoreApplication and no GUI, running every private slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDesignedTexts)
#include "test_designed_texts.moc"
