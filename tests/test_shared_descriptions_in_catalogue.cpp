// Descriptions shared with other programs, as the catalogue, its commands
// and the main window take them: share.dat and its menu item, the reading
// in the background, Save, Delete and the copy with the sidecars, and none
// of it when sharing is off.

#include "core/app/session.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/image_copy.h"
#include "core/catalogue/save_and_delete.h"
#include "core/display/entry_order.h"
#include "core/platform/text_file.h"
#include "core/recovery/recovery_journal.h"
#include "core/sharing/seen_shared_texts.h"
#include "gui/catalogue/catalogue_commands.h"
#include "gui/catalogue/catalogue_texts.h"
#include "gui/common/notice_window.h"
#include "gui/options/options_texts.h"
#include "support/fake_screen.h"
#include "support/main_window_fixture.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QMenu>
#include <QMutex>
#include <QProcess>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Stands in for the metadata library: a picture says what `says` holds for
// its file name, and every picture asked about is recorded (from the
// reading's threads).
class FakeLibrary {
 public:
  // Maps a bare file name to the text that picture gives. A name missing from the map yields an
  // empty SharedDescription, the same as a picture that says nothing. Tests fill it before open()
  // and may change it between opens.
  QHash<QString, QString> says;

  // The lambda captures this, so this object must outlive the reader it is given to. In SharedDir,
  // library is declared before tmp_ and session_, so it is destroyed after them.
  SharedDescriptionReader::ReadOne reader() {
    return [this](const QString& path) {
      // Only the file name is matched, so an A.JPG in any directory gets the same answer.
      const QString name = QFileInfo(path).fileName();
      // The reading calls this from its own threads, so the lookup and the record are both taken
      // under the one lock.
      QMutexLocker lock(&mutex_);
      // Each call is recorded, including those for names with no text. With three pictures and one
      // reading, asked() has three entries, as a_save_starts_the_reading_still_due expects.
      asked_.append(name);
      const auto found = says.constFind(name);
      // A found text is reported as coming from a sidecar; an unknown name gives a default
      // SharedDescription.
      return found == says.constEnd() ? SharedDescription{}
                                      : SharedDescription{*found, SharedSource::Sidecar};
    };
  }
  // Hands back a copy taken under the lock, so a test can inspect it while threads may still
  // append.
  QStringList asked() {
    QMutexLocker lock(&mutex_);
    return asked_;
  }

 private:
  // Guards asked_ only; it is locked once per call, never nested.
  QMutex mutex_;
  QStringList asked_;
};

// A picture directory with its settings beside it, opened by a session as
// the main window opens it, on a screen without windows.
class SharedDir {
 public:
  // Makes pics and settings under its own temp dir, with a 16x16 picture for each name. share.dat
  // is written before the Session is built, because the session takes the setting when it is
  // constructed (see sharing_file). With sharing false, no share.dat exists at all, which reads as
  // off.
  explicit SharedDir(bool sharing, const QStringList& names = {"A.JPG", "B.JPG", "C.JPG"}) {
    QDir(tmp_.path()).mkdir(QStringLiteral("pics"));
    QDir(tmp_.path()).mkdir(QStringLiteral("settings"));
    for (const QString& name : names) make_picture(pic(name), 16, 16);
    if (sharing) write_bytes(settings(QStringLiteral("share.dat")), "1\r\n");
    session_ = std::make_unique<Session>(settings());
    // Installed before any open, so no real metadata is read. Tests that want the real reader call
    // set_read_one(read_shared_description) again, still before open().
    session_->shared_reader().set_read_one(library.reader());
    // The screen and the commands hold references to the session. Members are destroyed in reverse
    // order, so commands_ and screen_ go before session_.
    screen_ = std::make_unique<FakeScreen>(*session_);
    commands_ = std::make_unique<CatalogueCommands>(*session_, *screen_);
  }

  QString pics() const { return tmp_.filePath(QStringLiteral("pics")); }
  QString pic(const QString& name) const { return pics() + u'/' + name; }
  // With no name this is the settings directory itself, which is what the Session is given.
  // settings("share.dat") gives <tmp>/settings/share.dat.
  QString settings(const QString& name = {}) const {
    return tmp_.filePath(QStringLiteral("settings")) + (name.isEmpty() ? QString() : u'/' + name);
  }

  // What the main window's load does: the catalogue, the first entry on
  // screen, then the reading in the background armed for after its paint.
  void open(const QString& dir = {}) {
    // Any reading of the directory opened before is stopped first, so its texts cannot land in the
    // new catalogue. a_directory_change_drops_what_was_read depends on this.
    session_->stop_shared_descriptions();
    // An empty argument means the pics directory.
    session_->set_dir_text(dir.isEmpty() ? pics() : dir);
    fill_catalogue(catalogue());
    screen_->show_entry(1, entry_order::kLoad);
    // The box starts with entry 1's stored text. A later set_typed_description therefore replaces
    // that text, just as typing would.
    session_->set_typed_description(catalogue().file_desc(1));
    // This only arms the reading. It begins through start_reading, finish_shared_descriptions or a
    // Save.
    session_->read_shared_descriptions_after_paint();
  }
  // The event loop comes to the armed start of the reading.
  void start_reading() {
    // QVERIFY inside a void helper records the failure and returns from the helper only; the
    // calling test goes on.
    QVERIFY(session_->shared_reading_action()->is_armed());
    // Runs the armed step as the event loop would. The texts still arrive later, through events.
    session_->shared_reading_action()->fire();
  }

  Session& session() { return *session_; }
  Catalogue& catalogue() { return session_->catalogue(); }
  FakeScreen& screen() { return *screen_; }
  CatalogueCommands& commands() { return *commands_; }
  // Catalogue cells are 1-based up to count(); 0 means no entry has that name.
  int cell(const QString& name) {
    for (int k = 1; k <= catalogue().count(); ++k)
      if (catalogue().file_name(k) == name) return k;
    return 0;
  }
  QString desc(const QString& name) { return catalogue().file_desc(cell(name)); }
  // Steps to an entry as the window does: the box then shows its text.
  void go_to(const QString& name) {
    // Navigating lets the screen store whatever the box held for the entry being left. The box
    // then takes the new entry's stored text, so it holds nothing typed.
    screen_->show_entry(cell(name), entry_order::kNavigate);
    session_->set_typed_description(desc(name));
  }

  FakeLibrary library;

 private:
  // Declared before session_, so the directory outlives the session's files while the session
  // closes.
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<FakeScreen> screen_;
  std::unique_ptr<CatalogueCommands> commands_;
};

// exiftool, the independent reader and writer: its output, or a marker that
// fails the comparison where it fails.
QByteArray exiftool(const QStringList& arguments) {
  // Waits up to 60 s. A timeout, a crash or a nonzero exit gives the marker with exiftool's
  // stderr, so the failing comparison shows why.
  QProcess p;
  p.start(QStringLiteral("exiftool"), arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QByteArray("<exiftool failed: ") + p.readAllStandardError() + '>';
  return p.readAllStandardOutput();
}

QString description_in(const QString& file) {
  // -b prints the bare value without a tag label, so a multi-line or non-ASCII text compares
  // exactly.
  return QString::fromUtf8(exiftool({QStringLiteral("-b"), QStringLiteral("-XMP-dc:Description"), file}));
}

QByteArray checksum(const QString& path) {
  // SHA-256 of the whole file, used to show that a Save left the pictures' bytes alone.
  return QCryptographicHash::hash(read_bytes(path), QCryptographicHash::Sha256);
}

ino_t inode(const QString& path) {
  struct stat st {};
  // Gives 0 when stat fails. An unchanged inode shows the file was not replaced by a new one.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Another program writes a description into a sidecar or a picture.
void write_elsewhere(const QString& file, const QString& text) {
  // -q makes a success print nothing, so any output fails the comparison. -overwrite_original
  // leaves no backup copy beside the file that would appear in entries().
  QCOMPARE(exiftool({"-q", "-overwrite_original", "-XMP-dc:Description=" + text, file}),
           QByteArray());
}

QString saved_text(const SharedDir& d, const QString& name) {
  // A missing DIR.GIL parses as empty text, and a name without a block then gives an empty string.
  return description_file::parse_text(read_text(d.pic("DIR.GIL")).value_or(QString())).value(name);
}

// Where what was seen of a directory's pictures is kept.
QString seen_file(Catalogue& catalogue) {
  // The record is placed by the catalogue's journal directory under the state root, not among the
  // pictures; a_text_written_elsewhere_later_wins checks this.
  return SeenSharedTexts(default_state_root()).path_for(catalogue.journal_dir());
}

// Looked up by object name; callers check the result before use where it matters.
QAction* share_item(MainWindowFixture& f) { return f.action(QStringLiteral("share_descriptions")); }

}  // namespace

class TestSharedDescriptionsInCatalogue : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void sharing_file_data();
  void sharing_file();
  void menu_item_writes_share_dat_at_once();
  void menu_item_that_cannot_write_changes_nothing();
  void dir_gil_text_wins_data();
  void dir_gil_text_wins();
  void texts_arrive_in_the_background();
  void the_reading_starts_once_the_first_picture_is_up();
  void a_save_starts_the_reading_still_due();
  void a_text_typed_first_stays_in_the_box();
  void the_text_box_shows_what_arrives();
  void save_and_search_wait_for_the_reading();
  void a_directory_change_drops_what_was_read();
  void dir_gil_saved_elsewhere_wins_over_a_shared_text();
  void sharing_off_reads_and_writes_nothing();
  void save_writes_the_sidecars_that_differ();
  void sidecars_that_cannot_be_written();
  void delete_and_copy_take_the_sidecars_along();
  void copy_takes_only_xmp_files_with_their_mode();
  void a_text_written_elsewhere_later_wins_data();
  void a_text_written_elsewhere_later_wins();
  void a_text_typed_here_wins_over_a_later_one();
  void without_what_was_seen_nothing_is_replaced_data();
  void without_what_was_seen_nothing_is_replaced();
  void a_line_beginning_with_at_reaches_the_sidecar_as_typed();

 private:
  // Lives as long as the test object, so HOME and the trash stay valid across every test.
  QTemporaryDir home_;
};

void TestSharedDescriptionsInCatalogue::initTestCase() {
  // A home and a trash of this test's own, on the file system of its pictures.
  qputenv("HOME", QFile::encodeName(home_.path()));
  // The trash lies under XDG_DATA_HOME, at share/Trash/files here, which
  // delete_and_copy_take_the_sidecars_along inspects.
  qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("share"))));
}

// Each test starts with an empty trash.
void TestSharedDescriptionsInCatalogue::init() {
  // Removing a directory that does not exist succeeds, so the first test starts the same way as
  // the rest.
  QDir(home_.filePath(QStringLiteral("share"))).removeRecursively();
}

void TestSharedDescriptionsInCatalogue::sharing_file_data() {
  // present chooses whether share.dat exists, content is its bytes, and on is the setting
  // expected.
  QTest::addColumn<bool>("present");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("on");
  // Sharing is on only when the first line, trimmed of blanks, is exactly 1, whatever the line
  // end. "11", a word, a 1 on the second line, an empty file or no file all mean off.
  QTest::newRow("1 CR LF") << true << QByteArray("1\r\n") << true;
  QTest::newRow("1 LF, blanks around") << true << QByteArray(" 1 \n") << true;
  QTest::newRow("1 without a line end") << true << QByteArray("1") << true;
  QTest::newRow("0") << true << QByteArray("0\r\n") << false;
  QTest::newRow("11") << true << QByteArray("11\r\n") << false;
  QTest::newRow("a word") << true << QByteArray("yes\r\n") << false;
  QTest::newRow("1 on the second line") << true << QByteArray("\r\n1\r\n") << false;
  QTest::newRow("empty") << true << QByteArray() << false;
  QTest::newRow("no file") << false << QByteArray() << false;
}

void TestSharedDescriptionsInCatalogue::sharing_file() {
  QFETCH(bool, present);
  QFETCH(QByteArray, content);
  QFETCH(bool, on);
  QTemporaryDir tmp;
  if (present) QVERIFY(write_bytes(tmp.filePath(QStringLiteral("share.dat")), content));
  // A fresh Session reads share.dat while it is constructed. The settings value and the
  // catalogue's flag must agree.
  const Session session(tmp.path());
  QCOMPARE(session.settings().share_descriptions, on);
  QCOMPARE(session.catalogue().shares_descriptions(), on);
  // Reading never writes it.
  QCOMPARE(QFileInfo::exists(tmp.filePath(QStringLiteral("share.dat"))), present);
}

// The fixture's work path has no share.dat, so the item starts unchecked.
void TestSharedDescriptionsInCatalogue::menu_item_writes_share_dat_at_once() {
  MainWindowFixture f;
  QAction* item = share_item(f);
  QVERIFY(item);
  QVERIFY(item->isCheckable());
  QVERIFY(!item->isChecked());
  // The item must hang directly in the menu object named Options.
  QCOMPARE(qobject_cast<QMenu*>(item->parent())->objectName(), QStringLiteral("Options"));

  // The file is written on the trigger itself, not at exit, which is why a new Session on the same
  // path already sees it.
  item->trigger();
  QVERIFY(item->isChecked());
  QCOMPARE(read_bytes(f.work_path("share.dat")), QByteArray("1\r\n"));
  QVERIFY(f.form().session().catalogue().shares_descriptions());
  // A new run starts with it.
  QVERIFY(Session(f.work_path()).settings().share_descriptions);

  item->trigger();
  QVERIFY(!item->isChecked());
  // Turning sharing off writes 0 rather than removing the file.
  QCOMPARE(read_bytes(f.work_path("share.dat")), QByteArray("0\r\n"));
  QVERIFY(!f.form().session().settings().share_descriptions);
  QVERIFY(!f.form().session().catalogue().shares_descriptions());
}

// When share.dat cannot be written, the checkmark, the settings and the catalogue all stay off,
// and a notice gives the reason in parentheses.
void TestSharedDescriptionsInCatalogue::menu_item_that_cannot_write_changes_nothing() {
  MainWindowFixture f;
  // A directory where the file should be: it cannot be replaced.
  QVERIFY(QDir(f.work_path()).mkdir(QStringLiteral("share.dat")));
  share_item(f)->trigger();
  QVERIFY(!share_item(f)->isChecked());
  QVERIFY(!f.form().session().settings().share_descriptions);
  QVERIFY(!f.form().session().catalogue().shares_descriptions());
  QVERIFY2(f.form().notice_text().startsWith(
               QStringLiteral("Descriptions are still not shared with other programs: share.dat "
                              "could not be written (")),
           qPrintable(f.form().notice_text()));
  // The directory blocking the write is left as it was.
  QVERIFY(QFileInfo(f.work_path("share.dat")).isDir());
}

// A's own non-blank text in DIR.GIL keeps the other program's text out, and the library is never
// asked about A. The default text, a blank block, a block for another picture, or no DIR.GIL at
// all counts as no text of its own.
void TestSharedDescriptionsInCatalogue::dir_gil_text_wins_data() {
  QTest::addColumn<QByteArray>("dir_gil");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("asked");
  const QString elsewhere = QStringLiteral("Written elsewhere");
  QTest::newRow("a text of its own") << QByteArray("@A.JPG\r\nOur own\r\n@END,0\r\n")
                                     << QStringLiteral("Our own") << false;
  QTest::newRow("the default text a Save wrote")
      << QByteArray("@A.JPG\r\nEnter Description Here\r\n@END,0\r\n") << elsewhere << true;
  QTest::newRow("a blank block") << QByteArray("@A.JPG\r\n \r\n@END,0\r\n") << elsewhere << true;
  QTest::newRow("no block") << QByteArray("@B.JPG\r\nOther\r\n@END,0\r\n") << elsewhere << true;
  QTest::newRow("no DIR.GIL") << QByteArray() << elsewhere << true;
}

void TestSharedDescriptionsInCatalogue::dir_gil_text_wins() {
  QFETCH(QByteArray, dir_gil);
  QFETCH(QString, shown);
  QFETCH(bool, asked);
  SharedDir d(true);
  d.library.says.insert(QStringLiteral("A.JPG"), QStringLiteral("Written elsewhere"));
  if (!dir_gil.isEmpty()) QVERIFY(write_bytes(d.pic("DIR.GIL"), dir_gil));
  d.open();
  // Waits for the whole reading, so the checks below see its final result.
  d.session().finish_shared_descriptions();
  QCOMPARE(d.desc("A.JPG"), shown);
  QCOMPARE(d.library.asked().contains(QStringLiteral("A.JPG")), asked);
  // Taken, not typed: the entry is as read.
  QVERIFY(!edited_since_read(d.catalogue(), d.cell("A.JPG")));
}

// B has one line and C has two. C's line break must survive the way in.
void TestSharedDescriptionsInCatalogue::texts_arrive_in_the_background() {
  SharedDir d(true);
  d.library.says.insert(QStringLiteral("B.JPG"), QStringLiteral("Bee"));
  d.library.says.insert(QStringLiteral("C.JPG"), QStringLiteral("Sea\nsecond line"));
  d.open();
  d.start_reading();
  // Nothing arrives within the load itself: it comes through the event loop.
  QCOMPARE(d.desc("B.JPG"), Catalogue::kDefaultDescription);
  // QTRY_COMPARE keeps running the event loop until the text arrives or the default timeout
  // passes.
  QTRY_COMPARE(d.desc("B.JPG"), QStringLiteral("Bee"));
  QTRY_COMPARE(d.desc("C.JPG"), QStringLiteral("Sea\nsecond line"));
  // The reading is over once every text has arrived.
  QVERIFY(!d.session().shared_reader().reading());
  // A picture that says nothing keeps the default text.
  QCOMPARE(d.desc("A.JPG"), Catalogue::kDefaultDescription);
  QVERIFY(!edited_since_read(d.catalogue(), d.cell("C.JPG")));
}

// Runs through the real main window: the reading is a deferred step named
// read_shared_descriptions.
void TestSharedDescriptionsInCatalogue::the_reading_starts_once_the_first_picture_is_up() {
  MainWindowFixture f;
  FakeLibrary library;
  library.says.insert(QStringLiteral("a.jpg"), QStringLiteral("Said"));
  f.form().session().shared_reader().set_read_one(library.reader());
  f.form().session().set_share_descriptions(true);
  QVERIFY(make_picture(f.pics("a.jpg"), 16, 16));
  QVERIFY(make_picture(f.pics("b.jpg"), 16, 16));
  f.load(f.pics());
  DeferredAction* start = f.deferred(QStringLiteral("read_shared_descriptions"));
  QVERIFY(start);
  // The first picture is on screen and nothing is read yet: no thread
  // competes with its drawing.
  QVERIFY(!f.control<QWidget>(QStringLiteral("Image_hole"))->grab().isNull());
  QVERIFY(start->is_armed());
  QVERIFY(!f.form().session().shared_reader().reading());
  QVERIFY(library.asked().isEmpty());

  start->fire();
  // Firing disarms the step, so it cannot start a second reading.
  QVERIFY(!start->is_armed());
  f.form().session().finish_shared_descriptions();
  // One ask for each of the two pictures.
  QCOMPARE(library.asked().size(), 2);
  QCOMPARE(f.form().session().catalogue().file_desc(1), QStringLiteral("Said"));

  // Sharing off: no reading is armed.
  f.form().session().set_share_descriptions(false);
  // Reloading with sharing off leaves the same deferred step unarmed.
  f.load(f.pics());
  QVERIFY(!start->is_armed());
}

// The reading is armed but has not started when Save is chosen.
void TestSharedDescriptionsInCatalogue::a_save_starts_the_reading_still_due() {
  SharedDir d(true);
  d.library.says.insert(QStringLiteral("B.JPG"), QStringLiteral("Bee"));
  d.open();
  QVERIFY(d.session().shared_reading_action()->is_armed());
  QVERIFY(d.library.asked().isEmpty());
  d.commands().save();
  // The Save ran the reading itself and asked about all three pictures before writing.
  QCOMPARE(d.library.asked().size(), 3);
  const QHash<QString, QString> saved =
      description_file::parse_text(read_text(d.pic("DIR.GIL")).value_or(QString()));
  // B's text from elsewhere went into DIR.GIL through that reading.
  QCOMPARE(saved.value("B.JPG"), QStringLiteral("Bee"));
  // Done once: the action does not read again later.
  QVERIFY(!d.session().shared_reading_action()->is_armed());
}

// Every picture says something, but the box was typed in before the reading finished.
void TestSharedDescriptionsInCatalogue::a_text_typed_first_stays_in_the_box() {
  SharedDir d(true);
  for (const char* name : {"A.JPG", "B.JPG", "C.JPG"})
    d.library.says.insert(QString::fromLatin1(name), QStringLiteral("Elsewhere"));
  QSignalSpy arrived(&d.session(), &Session::current_description_arrived);
  d.open();
  d.session().set_typed_description(QStringLiteral("Typed first"));
  d.session().finish_shared_descriptions();
  // No arrival is announced for the current entry, because what was typed stays in the box.
  QCOMPARE(arrived.count(), 0);
  QCOMPARE(d.session().typed_description(), QStringLiteral("Typed first"));
  // Entries that are not on screen still take the arrived text.
  QCOMPARE(d.catalogue().file_desc(2), QStringLiteral("Elsewhere"));
  // The step on stores what was typed.
  d.screen().show_entry(2, entry_order::kNavigate);
  // Leaving entry 1 stores the typed text over the text that arrived for A.
  QCOMPARE(d.catalogue().file_desc(1), QStringLiteral("Typed first"));
}

// Nothing was typed, so the arrived text reaches the box and becomes the session's typed
// description as well.
void TestSharedDescriptionsInCatalogue::the_text_box_shows_what_arrives() {
  MainWindowFixture f;
  FakeLibrary library;
  library.says.insert(QStringLiteral("a.jpg"), QStringLiteral("From the camera's owner"));
  f.form().session().shared_reader().set_read_one(library.reader());
  f.form().session().set_share_descriptions(true);
  QVERIFY(make_picture(f.pics("a.jpg"), 16, 16));
  f.load(f.pics());
  auto* box = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  QCOMPARE(box->toPlainText(), Catalogue::kDefaultDescription);
  f.deferred(QStringLiteral("read_shared_descriptions"))->fire();
  QTRY_COMPARE(box->toPlainText(), QStringLiteral("From the camera's owner"));
  QCOMPARE(f.form().session().typed_description(), QStringLiteral("From the camera's owner"));
}

// The first block: Save without a turn of the event loop. The second block: search without one.
void TestSharedDescriptionsInCatalogue::save_and_search_wait_for_the_reading() {
  {
    SharedDir d(true);
    QVERIFY(write_bytes(d.pic("DIR.GIL"), "@B.JPG\r\nOur own\r\n@END,0\r\n"));
    d.library.says.insert(QStringLiteral("A.JPG"), QStringLiteral("Ay"));
    d.library.says.insert(QStringLiteral("C.JPG"), QStringLiteral("Sea"));
    d.open();
    // No event is handled before the Save: it waits for the reading itself.
    d.commands().save();
    // The plain notice shows that nothing was reported as lost or conflicting.
    QCOMPARE(d.screen().notices.last(), QStringLiteral("Your Information has been saved."));
    const QHash<QString, QString> saved =
        description_file::parse_text(read_text(d.pic("DIR.GIL")).value_or(QString()));
    QCOMPARE(saved.value("A.JPG"), QStringLiteral("Ay"));
    // B's own DIR.GIL block wins over the reading, while A and C take theirs from the library.
    QCOMPARE(saved.value("B.JPG"), QStringLiteral("Our own"));
    QCOMPARE(saved.value("C.JPG"), QStringLiteral("Sea"));
    // The busy state is cleared once the Save has waited and written.
    QVERIFY(!d.screen().busy);
  }
  {
    SharedDir d(true);
    d.library.says.insert(QStringLiteral("C.JPG"), QStringLiteral("A lighthouse"));
    d.open();
    // Only C's text, which came from the reading, holds the word. Search must wait for the reading
    // to find it.
    d.commands().search(QStringLiteral("lighthouse"));
    // The last entry shown is the one the search moved to.
    QCOMPARE(d.screen().entries.back().index, d.cell("C.JPG"));
    // No notice such as a not-found message was given.
    QVERIFY(d.screen().notices.isEmpty());
  }
}

// Both directories have an A.JPG. Since the fake matches only the file name, any text left over
// from the first reading would show as "Said" at cell 1.
void TestSharedDescriptionsInCatalogue::a_directory_change_drops_what_was_read() {
  SharedDir d(true);
  const QString other = d.pics() + QStringLiteral("/other");
  QVERIFY(QDir().mkdir(other));
  QVERIFY(make_picture(other + QStringLiteral("/A.JPG"), 16, 16));
  d.library.says.insert(QStringLiteral("A.JPG"), QStringLiteral("Said"));
  // Every picture of the first directory says something, none of the second.
  d.open();
  d.start_reading();
  // The second directory's pictures say nothing.
  d.library.says.clear();
  d.open(other);
  d.session().finish_shared_descriptions();
  // Delivers any arrivals still queued from the dropped reading, so the check below would see
  // them.
  QCoreApplication::processEvents();
  QCOMPARE(d.catalogue().file_name(1), QStringLiteral("A.JPG"));
  QCOMPARE(d.catalogue().file_desc(1), Catalogue::kDefaultDescription);
}

// Texts taken from elsewhere count as unedited, so another window's DIR.GIL wins over them at Save
// without any conflict.
void TestSharedDescriptionsInCatalogue::dir_gil_saved_elsewhere_wins_over_a_shared_text() {
  SharedDir d(true);
  d.library.says.insert(QStringLiteral("A.JPG"), QStringLiteral("Elsewhere"));
  d.library.says.insert(QStringLiteral("B.JPG"), QStringLiteral("Bee"));
  d.open();
  d.session().finish_shared_descriptions();
  // The box holds entry 1's stored text, so the Save has nothing typed to store.
  QCOMPARE(d.session().typed_description(), d.catalogue().file_desc(1));
  // Another window saves texts of its own meanwhile.
  QVERIFY(replace_file_lines(d.pic("DIR.GIL"),
                             {"@A.JPG", "Saved by another window", "@B.JPG", "Also saved there",
                              "@END,0"}));
  d.commands().save();
  // No text of this window's replaced another's: the taken ones were not typed.
  QCOMPARE(d.screen().notices.last(), QStringLiteral("Your Information has been saved."));
  QCOMPARE(d.desc("A.JPG"), QStringLiteral("Saved by another window"));
  QCOMPARE(d.desc("B.JPG"), QStringLiteral("Also saved there"));
}

// Sidecars already exist for A and B. With sharing off, they must be neither read nor changed.
void TestSharedDescriptionsInCatalogue::sharing_off_reads_and_writes_nothing() {
  SharedDir d(false);
  d.library.says.insert(QStringLiteral("A.JPG"), QStringLiteral("Elsewhere"));
  d.library.says.insert(QStringLiteral("B.JPG"), QStringLiteral("Elsewhere"));
  const QByteArray sidecar = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  QVERIFY(write_bytes(d.pic("A.JPG.xmp"), sidecar));
  QVERIFY(write_bytes(d.pic("B.JPG.xmp"), sidecar));
  d.open();
  d.session().finish_shared_descriptions();
  QCoreApplication::processEvents();
  // The library was never asked, even after finishing and handling events.
  QVERIFY(d.library.asked().isEmpty());
  QCOMPARE(d.desc("A.JPG"), Catalogue::kDefaultDescription);

  d.session().set_typed_description(QStringLiteral("Typed here"));
  // The listing is compared only across the Save, so any file the Save added would show.
  const QStringList before = entries(d.pics());
  d.commands().save();
  QCOMPARE(entries(d.pics()), before);
  QCOMPARE(read_bytes(d.pic("A.JPG.xmp")), sidecar);

  // Delete and the copy leave the sidecars where they are.
  const QString copies = d.pics() + QStringLiteral("/copies");
  QVERIFY(QDir().mkdir(copies));
  d.screen().show_entry(d.cell("B.JPG"), entry_order::kNavigate);
  // Only the picture is copied; its sidecar is not taken along.
  QCOMPARE(copy_current_picture(d.catalogue(), copies).kind, CopyKind::Copied);
  QCOMPARE(entries(copies), QStringList{"B.JPG"});
  QCOMPARE(delete_current_image(d.catalogue()).kind, DeleteKind::Deleted);
  QVERIFY(!QFileInfo::exists(d.pic("B.JPG")));
  // Delete removed the picture but left its sidecar behind.
  QCOMPARE(read_bytes(d.pic("B.JPG.xmp")), sidecar);
}

void TestSharedDescriptionsInCatalogue::save_writes_the_sidecars_that_differ() {
  // Five pictures cover five cases. A has a sidecar that stays the same, B has embedded XMP that
  // is changed, C keeps the default text, D is emptied, and E has a text only in DIR.GIL.
  SharedDir d(true, {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "E.JPG"});
  // The real reader, so exiftool can check what is written.
  d.session().shared_reader().set_read_one(read_shared_description);
  // A's sidecar and B's own XMP say something; E is described in DIR.GIL.
  QCOMPARE(exiftool({"-q", "-o", d.pic("A.JPG.xmp"), "-XMP-dc:Description=Same as ever"}),
           QByteArray());
  QCOMPARE(exiftool({"-q", "-overwrite_original", "-XMP-dc:Description=Old", d.pic("B.JPG")}),
           QByteArray());
  QVERIFY(write_bytes(d.pic("DIR.GIL"), "@E.JPG\r\nTyped here\r\n@END,0\r\n"));
  const QByteArray sidecar_a = read_bytes(d.pic("A.JPG.xmp"));
  // Checksums of every picture taken before any Save.
  QHash<QString, QByteArray> sums;
  for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "E.JPG"})
    sums.insert(name, checksum(d.pic(name)));

  d.open();
  d.session().finish_shared_descriptions();
  QCOMPARE(d.desc("A.JPG"), QStringLiteral("Same as ever"));
  QCOMPARE(d.desc("B.JPG"), QStringLiteral("Old"));
  // B gets a new text of two lines; D's is emptied.
  const QString new_text = QStringLiteral("New text\nsecond line: Ærø, 東京");
  // Leaving D with an empty box stores the empty text in D. Stepping on to B stores that, then B's
  // box gets the new text.
  d.screen().show_entry(d.cell("D.JPG"), entry_order::kNavigate);
  d.session().set_typed_description(QString());
  d.screen().show_entry(d.cell("B.JPG"), entry_order::kNavigate);
  d.session().set_typed_description(new_text);
  d.commands().save();
  QCOMPARE(d.screen().notices.last(), QStringLiteral("Your Information has been saved."));

  // A's sidecar already said the same, so its bytes stay.
  QCOMPARE(read_bytes(d.pic("A.JPG.xmp")), sidecar_a);
  // B's new text goes into a new sidecar, not into the picture that held the old one.
  QCOMPARE(description_in(d.pic("B.JPG.xmp")), new_text);
  QCOMPARE(description_in(d.pic("E.JPG.xmp")), QStringLiteral("Typed here"));
  // Neither the default text nor an empty one is written.
  QVERIFY(!QFileInfo::exists(d.pic("C.JPG.xmp")));
  QVERIFY(!QFileInfo::exists(d.pic("D.JPG.xmp")));
  // No picture was touched, B's included.
  for (auto it = sums.cbegin(); it != sums.cend(); ++it)
    QVERIFY2(checksum(d.pic(it.key())) == it.value(), qPrintable(it.key()));

  // Saved again, nothing differs: no sidecar is replaced.
  const ino_t b = inode(d.pic("B.JPG.xmp"));
  const ino_t e = inode(d.pic("E.JPG.xmp"));
  // The second Save finds every sidecar already equal, so the files keep their inodes.
  d.commands().save();
  QCOMPARE(inode(d.pic("B.JPG.xmp")), b);
  QCOMPARE(inode(d.pic("E.JPG.xmp")), e);
}

void TestSharedDescriptionsInCatalogue::sidecars_that_cannot_be_written() {
  {
    // Directories stand where A's and B's sidecars would go, so those two writes fail.
    SharedDir d(true);
    d.session().shared_reader().set_read_one(read_shared_description);
    // Directories where two sidecars would go.
    QVERIFY(QDir(d.pics()).mkdir(QStringLiteral("A.JPG.xmp")));
    QVERIFY(QDir(d.pics()).mkdir(QStringLiteral("B.JPG.xmp")));
    d.open();
    // Set straight in the catalogue; the box is then given entry 1's text so the Save does not
    // overwrite A.
    d.catalogue().set_file_desc(d.cell("A.JPG"), QStringLiteral("First"));
    d.catalogue().set_file_desc(d.cell("B.JPG"), QStringLiteral("Second"));
    d.catalogue().set_file_desc(d.cell("C.JPG"), QStringLiteral("Third"));
    d.session().set_typed_description(d.catalogue().file_desc(1));
    d.commands().save();
    // The Save still succeeds, and the notice counts the two failures and names the first.
    QVERIFY2(d.screen().notices.last().startsWith(QStringLiteral(
                 "Your Information has been saved. 2 descriptions could not be written for other "
                 "programs (the first, ")),
             qPrintable(d.screen().notices.last()));
    const QHash<QString, QString> saved =
        description_file::parse_text(read_text(d.pic("DIR.GIL")).value_or(QString()));
    // DIR.GIL takes every text, including those whose sidecars failed.
    QCOMPARE(saved.value("A.JPG"), QStringLiteral("First"));
    QCOMPARE(saved.value("B.JPG"), QStringLiteral("Second"));
    // A failure does not stop the sidecars that can be written.
    QCOMPARE(description_in(d.pic("C.JPG.xmp")), QStringLiteral("Third"));
  }
  {
    // A read-only directory takes no DIR.GIL either: the save fails as
    // designed, and no sidecar is tried.
    SharedDir d(true);
    d.session().shared_reader().set_read_one(read_shared_description);
    d.open();
    d.session().set_typed_description(QStringLiteral("Typed"));
    const QStringList before = entries(d.pics());
    {
      // The guard is scoped, so write permission is back before the checks and before the temp dir
      // is removed.
      ReadOnlyDirectory guard(d.pics());
      d.commands().save();
    }
    QVERIFY2(d.screen().notices.last().startsWith(
                 QStringLiteral("Your Information could not be saved: ")),
             qPrintable(d.screen().notices.last()));
    // Nothing was added to the directory, no sidecar either.
    QCOMPARE(entries(d.pics()), before);
  }
}

void TestSharedDescriptionsInCatalogue::delete_and_copy_take_the_sidecars_along() {
  // A has both sidecar namings, A.JPG.xmp and A.xmp. B has only B.JPG.xmp.
  SharedDir d(true, {"A.JPG", "B.JPG"});
  const QString trash = home_.filePath(QStringLiteral("share/Trash/files"));
  QVERIFY(write_bytes(d.pic("A.JPG.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
  QVERIFY(write_bytes(d.pic("A.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
  QVERIFY(write_bytes(d.pic("B.JPG.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'>new</x:xmpmeta>"));
  // The copy's target holds another B.JPG with sidecars of its own.
  const QString copies = d.pics() + QStringLiteral("/copies");
  QVERIFY(QDir().mkdir(copies));
  // The red 24x24 picture differs from the source, so the checksum below proves it was replaced.
  QVERIFY(make_picture(copies + "/B.JPG", 24, 24, Qt::red));
  QVERIFY(write_bytes(copies + "/B.JPG.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'>old</x:xmpmeta>"));
  QVERIFY(write_bytes(copies + "/B.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'>old</x:xmpmeta>"));
  d.open();

  d.screen().show_entry(d.cell("A.JPG"), entry_order::kNavigate);
  QCOMPARE(delete_current_image(d.catalogue()).kind, DeleteKind::Deleted);
  // Both of A's sidecars left the directory along with A.
  QCOMPARE(entries(d.pics()), (QStringList{"B.JPG", "B.JPG.xmp", "DIR.GIL"}));
  for (const char* name : {"A.JPG", "A.JPG.xmp", "A.xmp"})
    QVERIFY2(QFileInfo::exists(trash + u'/' + QLatin1String(name)), name);

  d.screen().show_entry(d.cell("B.JPG"), entry_order::kNavigate);
  QCOMPARE(copy_current_picture(d.catalogue(), copies).kind, CopyKind::Copied);
  // The target's old B.xmp is gone, since the source has no such file. Its old B.JPG.xmp now
  // matches the source.
  QCOMPARE(entries(copies), (QStringList{"B.JPG", "B.JPG.xmp"}));
  QCOMPARE(read_bytes(copies + "/B.JPG.xmp"), read_bytes(d.pic("B.JPG.xmp")));
  QCOMPARE(checksum(copies + "/B.JPG"), checksum(d.pic("B.JPG")));
  // What the copy replaced is in the trash.
  QCOMPARE(read_bytes(trash + "/B.JPG.xmp"), QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'>old</x:xmpmeta>"));
  QVERIFY(QFileInfo::exists(trash + "/B.xmp"));
  QVERIFY(QFileInfo::exists(trash + "/B.JPG"));
}

// A sidecar that is a link to a private file elsewhere stays behind, and
// the notice says so; a file that is no XMP stays too; an XMP file keeps
// who may read it.
void TestSharedDescriptionsInCatalogue::copy_takes_only_xmp_files_with_their_mode() {
  // A's sidecar is a link to a 0600 file outside the directory. B's sidecar is a real 0600 XMP
  // file, and B.xmp holds plain text.
  SharedDir d(true, {"A.JPG", "B.JPG"});
  QTemporaryDir elsewhere;
  const QByteArray secret = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>private</x:xmpmeta>";
  const QString private_file = elsewhere.filePath(QStringLiteral("private.xmp"));
  QVERIFY(write_bytes(private_file, secret));
  QVERIFY(::chmod(QFile::encodeName(private_file).constData(), 0600) == 0);
  QVERIFY(QFile::link(private_file, d.pic("A.JPG.xmp")));
  QVERIFY(write_bytes(d.pic("B.JPG.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'>mine</x:xmpmeta>"));
  QVERIFY(::chmod(QFile::encodeName(d.pic("B.JPG.xmp")).constData(), 0600) == 0);
  QVERIFY(write_bytes(d.pic("B.xmp"), "not XMP at all"));
  const QString copies = d.pics() + QStringLiteral("/copies");
  QVERIFY(QDir().mkdir(copies));
  d.open();

  d.screen().show_entry(d.cell("A.JPG"), entry_order::kNavigate);
  const CopyOutcome linked = copy_current_picture(d.catalogue(), copies);
  // The copy reports the link rather than plain success, and copies the picture alone.
  QCOMPARE(linked.kind, CopyKind::SidecarIsLink);
  QVERIFY2(notice_text(linked).contains(QStringLiteral("is a link")),
           qPrintable(notice_text(linked)));
  QCOMPARE(entries(copies), QStringList{"A.JPG"});

  d.screen().show_entry(d.cell("B.JPG"), entry_order::kNavigate);
  // A file that is no XMP is no sidecar: nothing is missing.
  QCOMPARE(copy_current_picture(d.catalogue(), copies).kind, CopyKind::Copied);
  QCOMPARE(entries(copies), (QStringList{"A.JPG", "B.JPG", "B.JPG.xmp"}));
  QCOMPARE(read_bytes(copies + "/B.JPG.xmp"), read_bytes(d.pic("B.JPG.xmp")));
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(copies + "/B.JPG.xmp").constData(), &st), 0);
  // The mask 07777 compares the permission, setuid, setgid and sticky bits, so the copy has
  // exactly 0600.
  QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

void TestSharedDescriptionsInCatalogue::a_text_written_elsewhere_later_wins_data() {
  // in_picture puts the text in Y.JPG itself; otherwise it goes in Y.JPG.xmp. reopened reopens the
  // directory before the next Save.
  QTest::addColumn<bool>("in_picture");  // else in the sidecar
  QTest::addColumn<bool>("reopened");    // before the next Save
  QTest::newRow("sidecar, reopened") << false << true;
  QTest::newRow("sidecar, same run") << false << false;
  QTest::newRow("picture, reopened") << true << true;
  QTest::newRow("picture, same run") << true << false;
}

// A text saved here, then changed by another program: no later Save puts
// the old one back, and the directory takes the new one as from outside.
void TestSharedDescriptionsInCatalogue::a_text_written_elsewhere_later_wins() {
  QFETCH(bool, in_picture);
  QFETCH(bool, reopened);
  SharedDir d(true, {"X.JPG", "Y.JPG"});
  d.session().shared_reader().set_read_one(read_shared_description);
  const QString changed = in_picture ? d.pic("Y.JPG") : d.pic("Y.JPG.xmp");
  // With the text embedded, the Save below writes no Y sidecar, because DIR.GIL already agrees
  // with what the picture says.
  if (in_picture) write_elsewhere(d.pic("Y.JPG"), QStringLiteral("old"));
  d.open();
  d.session().finish_shared_descriptions();
  d.go_to(QStringLiteral("Y.JPG"));
  // In the sidecar case, the old text is typed so the Save writes Y.JPG.xmp.
  if (!in_picture) d.session().set_typed_description(QStringLiteral("old"));
  QCOMPARE(d.session().typed_description(), QStringLiteral("old"));
  d.commands().save();
  QCOMPARE(saved_text(d, "Y.JPG"), QStringLiteral("old"));
  QCOMPARE(QFileInfo::exists(d.pic("Y.JPG.xmp")), !in_picture);

  // Another program changes the text after this program's Save.
  write_elsewhere(changed, QStringLiteral("new"));
  if (reopened) {
    d.open();
    d.session().finish_shared_descriptions();
    QCOMPARE(d.desc("Y.JPG"), QStringLiteral("new"));
    QVERIFY(!edited_since_read(d.catalogue(), d.cell("Y.JPG")));
  }
  // Typing only for X, so the Save has nothing of Y's own to write.
  d.go_to(QStringLiteral("X.JPG"));
  d.session().set_typed_description(QStringLiteral("another picture"));
  d.commands().save();
  QCOMPARE(d.screen().notices.last(), QStringLiteral("Your Information has been saved."));
  // The Save did not put "old" back where the change was made.
  QCOMPARE(description_in(changed), QStringLiteral("new"));
  QCOMPARE(QFileInfo::exists(d.pic("Y.JPG.xmp")), !in_picture);
  // The Save took it in, as from another window.
  QCOMPARE(saved_text(d, "Y.JPG"), QStringLiteral("new"));
  QCOMPARE(d.desc("Y.JPG"), QStringLiteral("new"));
  QVERIFY(!edited_since_read(d.catalogue(), d.cell("Y.JPG")));
  QCOMPARE(saved_text(d, "X.JPG"), QStringLiteral("another picture"));
  // The record is the program's own, private, and not among the pictures.
  QCOMPARE(entries(d.pics()),
           in_picture ? QStringList({"DIR.GIL", "X.JPG", "X.JPG.xmp", "Y.JPG"})
                      : QStringList({"DIR.GIL", "X.JPG", "X.JPG.xmp", "Y.JPG", "Y.JPG.xmp"}));
  struct stat st {};
  // lstat, so a link in the record's place would not count as a regular file.
  QCOMPARE(::lstat(QFile::encodeName(seen_file(d.catalogue())).constData(), &st), 0);
  QVERIFY(S_ISREG(st.st_mode));
  // Only the owner may read or write the record.
  QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

// As with two windows: a later text reaches the box where nothing was
// typed, and what is typed here over a later text wins.
void TestSharedDescriptionsInCatalogue::a_text_typed_here_wins_over_a_later_one() {
  // One picture. "old" is typed and saved, so both DIR.GIL and the sidecar hold it.
  SharedDir d(true, {"Y.JPG"});
  d.session().shared_reader().set_read_one(read_shared_description);
  d.open();
  d.session().set_typed_description(QStringLiteral("old"));
  d.commands().save();
  write_elsewhere(d.pic("Y.JPG.xmp"), QStringLiteral("new"));
  // A Save with nothing new typed takes the later sidecar text into the box and into DIR.GIL.
  d.commands().save();
  QCOMPARE(d.session().typed_description(), QStringLiteral("new"));
  QCOMPARE(saved_text(d, "Y.JPG"), QStringLiteral("new"));
  QCOMPARE(description_in(d.pic("Y.JPG.xmp")), QStringLiteral("new"));

  write_elsewhere(d.pic("Y.JPG.xmp"), QStringLiteral("newer"));
  // Typing after the later change makes this side win, and the sidecar is overwritten.
  d.session().set_typed_description(QStringLiteral("typed here"));
  d.commands().save();
  QCOMPARE(description_in(d.pic("Y.JPG.xmp")), QStringLiteral("typed here"));
  QCOMPARE(saved_text(d, "Y.JPG"), QStringLiteral("typed here"));
}

void TestSharedDescriptionsInCatalogue::without_what_was_seen_nothing_is_replaced_data() {
  // How the record of what was seen is spoiled before reopening.
  QTest::addColumn<QString>("record");
  QTest::newRow("missing") << "missing";
  QTest::newRow("damaged") << "damaged";
  QTest::newRow("a link") << "link";
}

// Without a sound record of what was seen, neither side's text is lost:
// DIR.GIL's is shown and kept, the other program's stays in its sidecar.
void TestSharedDescriptionsInCatalogue::without_what_was_seen_nothing_is_replaced() {
  QFETCH(QString, record);
  SharedDir d(true, {"X.JPG", "Y.JPG"});
  d.session().shared_reader().set_read_one(read_shared_description);
  // Saving "ours" for Y writes its sidecar and creates the record.
  d.open();
  d.go_to(QStringLiteral("Y.JPG"));
  d.session().set_typed_description(QStringLiteral("ours"));
  d.commands().save();
  const QString file = seen_file(d.catalogue());
  QVERIFY(QFileInfo(file).isFile());
  write_elsewhere(d.pic("Y.JPG.xmp"), QStringLiteral("theirs"));
  if (record == "missing") {
    QVERIFY(QFile::remove(file));
  } else if (record == "damaged") {
    QByteArray bytes = read_bytes(file);
    // From byte 10 on, every seventh byte becomes 0xFF.
    for (qsizetype i = 10; i < bytes.size(); i += 7) bytes[i] = char(0xFF);
    QVERIFY(write_bytes(file, bytes));
  } else {
    // Followed, it would give the records.
    QVERIFY(QFile::rename(file, file + ".real") && QFile::link(file + ".real", file));
  }
  d.open();
  d.session().finish_shared_descriptions();
  // With no trustworthy record, DIR.GIL's text is shown, not the sidecar's.
  QCOMPARE(d.desc("Y.JPG"), QStringLiteral("ours"));
  d.go_to(QStringLiteral("X.JPG"));
  d.session().set_typed_description(QStringLiteral("another picture"));
  d.commands().save();
  // The other program's text stays in Y's sidecar; nothing overwrites it.
  QCOMPARE(description_in(d.pic("Y.JPG.xmp")), QStringLiteral("theirs"));
  QCOMPARE(saved_text(d, "Y.JPG"), QStringLiteral("ours"));
  // X's sidecar is still written, since there is nothing to weigh for X.
  QCOMPARE(description_in(d.pic("X.JPG.xmp")), QStringLiteral("another picture"));
}

// DIR.GIL keeps such a line with a blank in front; the sidecar has it as
// typed, and later Saves leave it alone.
void TestSharedDescriptionsInCatalogue::a_line_beginning_with_at_reaches_the_sidecar_as_typed() {
  // DIR.GIL marks its blocks with lines that begin with @, such as @A.JPG and @END,0, so a typed
  // line starting with @ needs the leading blank there.
  SharedDir d(true, {"A.JPG"});
  d.session().shared_reader().set_read_one(read_shared_description);
  const QString typed = QStringLiteral("@home\nsecond line\n@work");
  d.open();
  d.session().set_typed_description(typed);
  d.commands().save();
  QCOMPARE(description_in(d.pic("A.JPG.xmp")), typed);
  // The first four CRLF lines of DIR.GIL are the header and the three typed lines, with a blank in
  // front of each @ line.
  QCOMPARE(read_text(d.pic("DIR.GIL")).value_or(QString()).split(QStringLiteral("\r\n")).mid(0, 4),
           (QStringList{"@A.JPG", " @home", "second line", " @work"}));

  const ino_t written = inode(d.pic("A.JPG.xmp"));
  // Reopened and saved twice, the stored blank is not read back as a difference from the sidecar,
  // so the sidecar keeps its inode.
  for (int i = 0; i < 2; ++i) {
    d.open();
    d.session().finish_shared_descriptions();
    d.commands().save();
    QCOMPARE(inode(d.pic("A.JPG.xmp")), written);
    QCOMPARE(description_in(d.pic("A.JPG.xmp")), typed);
  }
}

// Builds the application and runs each private slot in turn, feeding each _data slot's rows to the
// test of the same name. The .moc include follows because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestSharedDescriptionsInCatalogue)
#include "test_shared_descriptions_in_catalogue.moc"
