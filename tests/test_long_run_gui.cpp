// A long scripted session in the main window: a few thousand commands of
// every kind, drawn from a fixed seed, against a sample directory. The test
// keeps its own account of what every description must be and checks the
// window against it after each command and DIR.GIL after each save, and
// checks that the memory the process uses stops growing.

#include "core/catalogue/catalogue.h"
#include "gui/display/picture_controls.h"
#include "core/export/html_page.h"
#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "core/platform/text_file.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "support/description_check.h"
#include "support/main_window_fixture.h"
#include "support/picture_fixtures.h"
#include "support/process_memory.h"
#include "support/sanitizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <optional>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

constexpr int kCommands = 3000;
constexpr quint32 kSeed = 0x5eed2024;

// The pictures of the sample: tiny, in all three formats, a few under
// awkward names. The copies are the ones that get deleted now and then.
const char* const kPictures[] = {
    "p01.jpg", "p02.gif", "p03.bmp", "p04.jpg", "p05.gif", "p06.bmp", "p07.jpg", "p08.gif",
    "p09.bmp", "p10.jpg", "p11.gif", "p12.bmp", "Bild ü.jpg", "a, b.gif", "\"q\".bmp",
    "@at.jpg"};
const char* const kCopies[] = {"copy 1.jpg", "copy 2.gif", "copy 3.bmp", "Kopie ä.jpg"};

QByteArray tiny_picture(const QString& name, quint32 seed) {
  const QImage image = fixtures::photo_like(QSize(16, 12), seed);
  if (name.endsWith(u"bmp")) return fixtures::bmp_bytes(image);
  if (name.endsWith(u"gif")) return fixtures::gif_bytes(image);
  return fixtures::jpeg_bytes(image, 80);
}

// Description text a user might type: commas, quotes, line breaks, lines
// that begin with "@", markup, letters beyond ASCII, blanks.
QString random_text(QRandomGenerator& rng) {
  static const QStringList pieces = {
      QStringLiteral("sunset"), QStringLiteral("Harbour"), QStringLiteral(","),
      QStringLiteral(", "), QStringLiteral("\""), QStringLiteral("\"quoted, twice\""),
      QStringLiteral("'"), QStringLiteral("\n"), QStringLiteral("\n@"), QStringLiteral("@"),
      QStringLiteral("é"), QStringLiteral("ß"), QStringLiteral("Ärger"), QStringLiteral("日本語"),
      QStringLiteral("€"), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"),
      QStringLiteral(";"), QStringLiteral("&amp;"), QStringLiteral("<b>"), QStringLiteral("</b>"),
      QStringLiteral("@END,0"), QStringLiteral("Enter Description Here"), QStringLiteral("\n\n"),
      QStringLiteral("\u00a0")};
  QString text;
  if (rng.bounded(4) == 0) text += u'@';
  const int n = int(rng.bounded(8));
  for (int i = 0; i < n; ++i) text += pieces.at(rng.bounded(int(pieces.size())));
  return text;
}

enum class Command {
  Forward, Back, First, Jump, Search, Edit, Save, Delete, Reload, ListAdd, ListSave,
  ListLoad, ListErase, Html, Txt, ListHtml, Thumbs, DirectoryShow, ListShow, Layout, Fit
};

struct Weighted {
  Command command;
  int weight;
  const char* name;
};

// Deletes and reloads are kept rare; edits and steps are the bulk.
const Weighted kMix[] = {
    {Command::Forward, 28, "forward"}, {Command::Back, 16, "back"},
    {Command::First, 6, "first"},      {Command::Jump, 16, "jump"},
    {Command::Search, 10, "search"},   {Command::Edit, 40, "edit"},
    {Command::Save, 12, "save"},       {Command::Delete, 1, "delete"},
    {Command::Reload, 2, "reload"},    {Command::ListAdd, 10, "list add"},
    {Command::ListSave, 3, "list save"}, {Command::ListLoad, 2, "list load"},
    {Command::ListErase, 1, "list erase"}, {Command::Html, 3, "html"},
    {Command::Txt, 3, "txt"},          {Command::ListHtml, 2, "list html"},
    {Command::Thumbs, 8, "thumbnails"}, {Command::DirectoryShow, 4, "directory show"},
    {Command::ListShow, 2, "list show"}, {Command::Layout, 4, "layout"},
    {Command::Fit, 4, "fit mode"},
};

// The session: the window, and the test's own account of it.
class UserRun {
 public:
  explicit UserRun(MainWindowFixture& f) : f_(f), rng_(kSeed) {}

  void write_sample() {
    quint32 seed = 1;
    for (const char* name : kPictures)
      QVERIFY(fixtures::write_file(f_.pics(QString::fromUtf8(name)), tiny_picture(QString::fromUtf8(name), seed++)));
    write_missing_copies();
  }

  void run_one(int index) {
    const Command command = draw();
    log_.append(QStringLiteral("%1: %2").arg(index).arg(QString::fromLatin1(name_of(command))));
    if (log_.size() > 12) log_.removeFirst();
    ++counts_[command];
    switch (command) {
      case Command::Forward: forward(); break;
      case Command::Back: back(); break;
      case Command::First: first(); break;
      case Command::Jump: jump_somewhere(); break;
      case Command::Search: search(); break;
      case Command::Edit: edit(); break;
      case Command::Save: save(); break;
      case Command::Delete: delete_a_copy(); break;
      case Command::Reload: reload(); break;
      case Command::ListAdd: list_add(); break;
      case Command::ListSave: list_save(); break;
      case Command::ListLoad: list_load(); break;
      case Command::ListErase: list_erase(); break;
      case Command::Html: html(); break;
      case Command::Txt: txt(); break;
      case Command::ListHtml: list_html(); break;
      case Command::Thumbs: thumbnails(); break;
      case Command::DirectoryShow: directory_show(); break;
      case Command::ListShow: list_show(); break;
      case Command::Layout: layout(); break;
      case Command::Fit: fit(); break;
    }
    // Windows closed by the command go, as they would when the event loop
    // runs again; nothing else is let run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!QTest::currentTestFailed()) check_window();
  }

  QString recent() const { return log_.join(QStringLiteral("; ")); }
  QString summary() const {
    QStringList parts;
    for (const Weighted& w : kMix) parts << QStringLiteral("%1 %2").arg(counts_.value(w.command)).arg(QString::fromLatin1(w.name));
    return parts.join(QStringLiteral(", "));
  }

  void reload() {
    write_missing_copies();
    f_.load(f_.pics());
    pending_.reset();
    expected_.clear();
    for (int k = 1; k <= cat().count(); ++k)
      expected_.insert(cat().file_name(k), saved_.value(cat().file_name(k), Catalogue::kDefaultDescription));
    QCOMPARE(cat().count(), int(std::size(kPictures) + std::size(kCopies)));
  }

 private:
  Catalogue& cat() { return f_.form().session().catalogue(); }
  QPlainTextEdit* box() { return f_.control<QPlainTextEdit>(QStringLiteral("desc_hole")); }
  ShowCommands& shows() { return *f_.form().findChild<ShowCommands*>(QStringLiteral("show_commands")); }
  QString current() { return cat().file_name(cat().cur_index()); }
  void fire(const char* name) { f_.deferred(QString::fromLatin1(name))->fire(); }
  void fire_if_armed(const char* name) {
    if (f_.deferred(QString::fromLatin1(name))->is_armed()) fire(name);
  }
  void trigger(const char* item) { f_.action(QString::fromLatin1(item))->trigger(); }
  QString notice() { return f_.form().notice_text(); }

  static const char* name_of(Command c) {
    for (const Weighted& w : kMix)
      if (w.command == c) return w.name;
    return "?";
  }

  Command draw() {
    int total = 0;
    for (const Weighted& w : kMix) total += w.weight;
    int pick = int(rng_.bounded(total));
    for (const Weighted& w : kMix) {
      if (pick < w.weight) return w.command;
      pick -= w.weight;
    }
    return Command::Forward;
  }

  // Present names in a fixed order, so the seed alone decides the run.
  QStringList present() const {
    QStringList names = expected_.keys();
    names.sort();
    return names;
  }

  void write_missing_copies() {
    quint32 seed = 100;
    for (const char* name : kCopies) {
      const QString path = f_.pics(QString::fromUtf8(name));
      if (!QFile::exists(path)) QVERIFY(fixtures::write_file(path, tiny_picture(path, seed)));
      ++seed;
    }
  }

  // What was typed for `name` is stored: the box's text has gone into its
  // entry. A deleted entry is no longer accounted for.
  void commit(const QString& name) {
    if (pending_ && expected_.contains(name)) expected_[name] = *pending_;
    pending_.reset();
  }

  // The picture area painted, so that pictures are decoded as on screen.
  void paint() {
    const bool actual = f_.control<QCheckBox>(QStringLiteral("Check2"))->isChecked();
    f_.control(actual ? QStringLiteral("image_spot") : QStringLiteral("Image_hole"))->grab();
  }

  void forward() {
    const int before = cat().cur_index();
    const QString name = current();
    f_.control<QPushButton>(QStringLiteral("Command2"))->click();
    if (before < cat().count()) {
      commit(name);
      QCOMPARE(cat().cur_index(), before + 1);
    } else {
      QCOMPARE(cat().cur_index(), before);  // at the end nothing is stored
    }
    paint();
  }

  void back() {
    const int before = cat().cur_index();
    const QString name = current();
    f_.control<QPushButton>(QStringLiteral("Command1"))->click();
    if (before != 1) {
      commit(name);
      QCOMPARE(cat().cur_index(), before - 1);
    } else {
      QCOMPARE(cat().cur_index(), 1);
    }
    paint();
  }

  void first() {
    const QString name = current();
    trigger("file_back");
    commit(name);
    QCOMPARE(cat().cur_index(), 1);
    paint();
  }

  void jump(const QString& target) {
    const QString name = current();
    auto* combo = f_.control<QComboBox>(QStringLiteral("combo1"));
    const int index = combo->findText(target);
    QVERIFY2(index >= 0, qPrintable(target));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    commit(name);
    QCOMPARE(current(), target);
    paint();
  }

  void jump_somewhere() {
    const QStringList names = present();
    if (!names.isEmpty()) jump(names.at(rng_.bounded(int(names.size()))));
  }

  // Searches for the mark of a stored description, or for one that no
  // description holds.
  void search() {
    QString mark = QStringLiteral("#none#");
    QString holder;
    const QStringList names = present();
    const QString candidate = names.isEmpty() ? QString() : names.at(rng_.bounded(int(names.size())));
    const QString desc = expected_.value(candidate);
    const qsizetype at = desc.indexOf(u'#');
    if (rng_.bounded(5) != 0 && at >= 0) {
      mark = desc.mid(at, desc.indexOf(u'#', at + 1) - at + 1);
      holder = candidate;
    }
    const QString name = current();
    f_.control<QLineEdit>(QStringLiteral("search_txt"))->setText(mark);
    f_.control<QPushButton>(QStringLiteral("search_button"))->click();
    if (holder.isEmpty()) {
      QCOMPARE(notice(), QStringLiteral("The search criteria was not found."));
    } else {
      commit(name);
      QCOMPARE(current(), holder);
    }
    paint();
  }

  void edit() {
    QString text = random_text(rng_);
    // Most texts carry a mark of their own to search for.
    if (rng_.bounded(4) != 0) text += QStringLiteral(" #%1#").arg(++marks_);
    box()->setPlainText(text);
    pending_ = text;
  }

  void save() {
    trigger("save");
    commit(current());
    QCOMPARE(notice(), QStringLiteral("Your Information has been saved."));
    const QStringList names = present();
    const QString problems =
        saved_file_problems(cat().description_file_path(), QSet<QString>(names.begin(), names.end()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    // Read back by a fresh catalogue, every description is what was typed.
    saved_ = read_back(cat().dir_text(), names);
    for (const QString& name : names)
      QVERIFY2(saved_.value(name) == as_read_back(expected_.value(name)),
               qPrintable(QStringLiteral("%1: read back %2, typed %3")
                              .arg(name, saved_.value(name), expected_.value(name))));
    ++saves_;
  }

  void delete_a_copy() {
    QStringList copies;
    for (const char* copy : kCopies) {
      const QString name = QString::fromUtf8(copy).toUpper();
      if (expected_.contains(name)) copies.append(name);
    }
    if (copies.isEmpty()) return;
    const QString target = copies.at(rng_.bounded(int(copies.size())));
    jump(target);
    const QString path = cat().disk_path_of(cat().cur_index());
    trigger("file_delete");
    QCOMPARE(notice(), QStringLiteral("This file has been deleted."));
    QVERIFY(!QFile::exists(path));
    expected_.remove(target);
    pending_.reset();
    ++deletes_;
  }

  void list_add() {
    const ListEntry entry{cat().dir_text(), f_.form().session().typed_description(), cat().current_name()};
    trigger("List_Add");
    if (list_.size() < ImageList::kLastCell) list_.append(entry);
    QCOMPARE(f_.form().session().image_list().entries(), list_);
  }

  void list_save() {
    if (list_.isEmpty()) return;
    trigger("list_save");
    QWidget* dialog = MainWindowFixture::window(QStringLiteral("Save_list"));
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("run.vdl"));
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    fire("Timer8");
    QCOMPARE(notice(), QStringLiteral("List has been saved."));
    saved_list_ = list_;
    for (ListEntry& e : saved_list_) e.desc.replace(u'\n', u' ');
    QCOMPARE(list_file::parse(read_lines(f_.work_path(QStringLiteral("run.vdl"))).value()), saved_list_);
  }

  void list_load() {
    if (saved_list_.isEmpty()) return;
    // As the open-a-list dialog's OK hands the path over.
    f_.form().session().set_list_to_read(f_.work_path(QStringLiteral("run.vdl")));
    fire("Timer7");
    for (qsizetype i = 0; i < saved_list_.size(); ++i) {
      if (i < list_.size())
        list_[i] = saved_list_[i];
      else
        list_.append(saved_list_[i]);
    }
    QCOMPARE(f_.form().session().image_list().entries(), list_);
  }

  void list_erase() {
    trigger("list_erase");
    list_.clear();
    QCOMPARE(f_.form().session().image_list().list_count(), 0);
  }

  void html() {
    trigger("HTML");
    QCOMPARE(notice(), QStringLiteral("The html file LIST.HTM has been created in this directory."));
  }

  void txt() {
    trigger("TXT");
    QCOMPARE(notice(), QStringLiteral("The html file LIST.TXT has been created in this directory."));
  }

  void list_html() {
    trigger("List_HTML");
    if (list_.isEmpty())
      QCOMPARE(notice(), QStringLiteral("You must create a List first."));
    else
      QVERIFY2(notice().startsWith(QStringLiteral("LIST_WEB.HTM has been created in")), qPrintable(notice()));
  }

  void thumbnails() {
    ThumbnailWindow* open = shows().thumbnail_window();
    const int choice = int(rng_.bounded(4));
    if (!open || choice == 0) {
      trigger("thumbnail");
      fire("Timer4");
    } else if (choice == 1 && open->forward_button()->isEnabled()) {
      open->forward_button()->click();
      fire("Timer4");
    } else if (choice == 2 && open->backward_button()->isEnabled()) {
      open->backward_button()->click();
      fire("Timer9");
    } else {
      open->close();
      return;
    }
    ThumbnailWindow* t = shows().thumbnail_window();
    QVERIFY(t);
    t->grab();
    const int base = shows().paging().thumb_base();
    for (int k = 1; k <= ThumbnailWindow::kSlots; ++k) {
      const int cell = base + k - 1;
      QCOMPARE(t->label(k)->text(), cell <= cat().count() ? cat().file_name(cell) : QString());
    }
  }

  // Starts a show through its dialog, steps it a few times and ends it with
  // a click on its picture if it has not ended by itself.
  void run_show(const char* item, const char* dialog_name, const char* step_action) {
    trigger(item);
    QWidget* dialog = MainWindowFixture::window(QString::fromLatin1(dialog_name));
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("2"));
    dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(rng_.bounded(2) == 0);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    DeferredAction* step = f_.deferred(QString::fromLatin1(step_action));
    const bool directory = qstrcmp(item, "Slide") == 0;
    for (int i = int(rng_.bounded(1, 6)); i > 0 && step->is_armed(); --i) {
      const QString name = current();
      step->fire();
      // A step of the directory show stores what the box holds.
      if (directory && step->is_armed()) commit(name);
      if (SlideWindow* slide = shows().slide_window()) slide->grab();
    }
    // A picture that could not be loaded leaves nothing to click on: then
    // the window is closed by its frame.
    if (SlideWindow* slide = shows().slide_window()) {
      if (slide->picture1()->rect().isEmpty())
        slide->close();
      else
        QTest::mouseClick(slide->picture1(), Qt::LeftButton, {}, QPoint(0, 0));
    }
    QVERIFY(!step->is_armed());
    QVERIFY(!shows().slide_window());
    // Closing the slide window shows the current entry again.
    const QString name = current();
    fire("Timer3");
    commit(name);
  }

  void directory_show() { run_show("Slide", "slide_sec", "Timer2"); }
  void list_show() { run_show("list_slide", "l_slide", "Timer6"); }

  void layout() {
    const QString name = current();
    trigger(rng_.bounded(2) == 0 ? "sixfour" : "eightsix");
    fire_if_armed("refresh_timer");
    commit(name);
    paint();
  }

  void fit() {
    const char* boxes[] = {"Check1", "Check2", "Check3", "Check4"};
    auto* b = f_.control<QCheckBox>(QString::fromLatin1(boxes[rng_.bounded(4)]));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    const QString name = current();
    fire_if_armed("refresh_timer");
    commit(name);
    paint();
  }

  // The window agrees with the account: the entries present, their stored
  // descriptions, and the box.
  void check_window() {
    QVERIFY(f_.wait_until_drawn());
    QStringList names;
    for (int k = 1; k <= cat().count(); ++k) {
      const QString name = cat().file_name(k);
      if (name == Catalogue::kDeletedMarker) continue;
      names.append(name);
      QVERIFY2(expected_.contains(name), qPrintable(name));
      QVERIFY2(cat().file_desc(k) == expected_.value(name),
               qPrintable(QStringLiteral("%1 holds %2, expected %3")
                              .arg(name, cat().file_desc(k), expected_.value(name))));
    }
    names.sort();
    QCOMPARE(names, present());
    if (current() != Catalogue::kDeletedMarker)
      QCOMPARE(f_.form().session().typed_description(), pending_.value_or(expected_.value(current())));
  }

  MainWindowFixture& f_;
  QRandomGenerator rng_;
  QHash<QString, QString> expected_;  // name -> the description its entry must hold
  QHash<QString, QString> saved_;     // name -> the description DIR.GIL gives back
  std::optional<QString> pending_;    // typed into the box and not stored yet
  QList<ListEntry> list_;
  QList<ListEntry> saved_list_;
  QStringList log_;
  QMap<Command, int> counts_;
  int marks_ = 0;

 public:
  int saves_ = 0;
  int deletes_ = 0;
};

}  // namespace

class TestLongRunGui : public QObject {
  Q_OBJECT

 private slots:
  void mixed_commands();
};

void TestLongRunGui::mixed_commands() {
  QElapsedTimer clock;
  clock.start();
  MainWindowFixture f;
  UserRun session(f);
  session.write_sample();
  session.reload();
  if (QTest::currentTestFailed()) return;

  const qint64 rss_start = resident_kb();
  qint64 rss_middle = 0;
  for (int i = 1; i <= kCommands; ++i) {
    session.run_one(i);
    if (QTest::currentTestFailed()) {
      qWarning("after: %s", qPrintable(session.recent()));
      return;
    }
    if (i == kCommands / 2) rss_middle = resident_kb();
  }
  const qint64 rss_end = resident_kb();
  qInfo("%d commands in %lld ms: %s", kCommands, clock.elapsed(), qPrintable(session.summary()));
  qInfo("VmRSS start %lld kB, middle %lld kB, end %lld kB; VmHWM %lld kB", rss_start, rss_middle,
        rss_end, peak_resident_kb());
  QVERIFY(session.saves_ > 0);
  QVERIFY(session.deletes_ > 0);
  // After the first half has warmed every cache, the second may not keep
  // growing (under the sanitizer its leak check stands in).
  if (!vandrel::testing::kAddressSanitizer)
    QVERIFY2(rss_end - rss_middle < 4 * 1024,
           qPrintable(QStringLiteral("grew by %1 kB").arg(rss_end - rss_middle)));
}

QTEST_MAIN(TestLongRunGui)
#include "test_long_run_gui.moc"
