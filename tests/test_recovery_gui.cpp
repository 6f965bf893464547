// The recovery journal in the running program: a process killed after
// typing loses nothing, what was typed is offered back when the directory
// is opened again, and a Save writes what was brought back.

#include "core/catalogue/description_file.h"
#include "gui/app/termination_signals.h"
#include "gui/recovery/recovery_window.h"
#include "gui/app/splash_window.h"
#include "gui/recovery/unsaved_descriptions.h"
#include "gui/common/notice_window.h"
#include "support/main_window_fixture.h"

#include <QSessionManager>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

const char* const kChildFlag = "--type-and-wait";
const char* const kSignalChildFlag = "--type-and-end-on-signal";
const QString kTyped = QStringLiteral("Typed before the kill");

// The killed process: the program's main window on the directory, text
// typed into the description box, Forward clicked; then it says so and
// waits to be killed.
int type_and_wait(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  MainWindow form(QString::fromLocal8Bit(argv[2]));
  form.session().set_dir_text(QString::fromLocal8Bit(argv[3]));
  form.session().actions().load_directory->arm();
  form.session().actions().load_directory->fire();
  form.findChild<QPlainTextEdit*>(QStringLiteral("desc_hole"))->selectAll();
  QTest::keyClicks(form.findChild<QPlainTextEdit*>(QStringLiteral("desc_hole")), kTyped);
  form.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  std::printf("typed %s\n", qPrintable(form.session().catalogue().file_name(form.session().catalogue().cur_index())));
  std::fflush(stdout);
  return app.exec();
}

// The process ended by a signal: the program's main window with its
// handlers, text typed into the box a moment ago; it says so, and runs until
// the signal ends it as Exit does.
int type_and_end_on_signal(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  MainWindow form(QString::fromLocal8Bit(argv[2]));
  end_on_termination_signals(&form, [&form] { form.end_program(); });
  form.show();
  form.session().set_dir_text(QString::fromLocal8Bit(argv[3]));
  form.session().actions().load_directory->arm();
  form.session().actions().load_directory->fire();
  auto* box = form.findChild<QPlainTextEdit*>(QStringLiteral("desc_hole"));
  box->selectAll();
  QTest::keyClicks(box, kTyped);
  std::printf("typed\n");
  std::fflush(stdout);
  const int status = app.exec();
  return status == 0 ? 0 : 4;
}

// What the journal of a directory holds, as the next window reads it.
QStringList journal_texts(const MainWindowFixture& f) {
  RecoveryJournal journal(f.work_path(QStringLiteral("state/vandrel")));
  QStringList texts;
  for (const JournalRecord& r : journal.records(f.pics() + u'/')) texts.append(r.name + u'=' + r.text);
  return texts;
}

// Types into the box of a loaded window; the idle record is still to come.
void type_into_box(MainWindowFixture& f, const QString& text) {
  auto* box = f.control<QPlainTextEdit>(QStringLiteral("desc_hole"));
  box->selectAll();
  QTest::keyClicks(box, text);
  QVERIFY(f.deferred(QStringLiteral("journal_timer"))->is_armed());
}

RecoveryWindow* recovery_window() {
  return qobject_cast<RecoveryWindow*>(MainWindowFixture::window(QStringLiteral("p_recover")));
}

QHash<QString, QString> saved_descriptions(const QString& dir) {
  return description_file::parse_text(read_text(dir + QStringLiteral("/DIR.GIL")).value_or(QString()));
}

}  // namespace

class TestRecoveryGui : public QObject {
  Q_OBJECT

 private slots:
  void killed_process_loses_nothing();
  void idle_box_is_kept_and_untouched_box_writes_nothing();
  void discard_forgets_the_offer();
  void offer_and_notice_wait_for_the_splash();
  void names_that_look_like_markup_show_as_they_are();
  void save_shows_what_another_window_saved();
  void every_way_out_keeps_the_box_data();
  void every_way_out_keeps_the_box();
  void termination_signals_end_as_exit_does_data();
  void termination_signals_end_as_exit_does();
  void journal_that_cannot_be_written_is_told_once();
};

void TestRecoveryGui::killed_process_loses_nothing() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  QVERIFY(make_picture(f.pics("b.jpg"), 40, 30));
  QVERIFY(write_bytes(f.pics("DIR.GIL"), "@A.JPG\r\nold a\r\n@B.JPG\r\nold b\r\n@END,0\r\n"));

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), f.work_path());
  env.insert(QStringLiteral("XDG_STATE_HOME"), f.work_path(QStringLiteral("state")));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kChildFlag), f.work_path(), f.pics()});
  QVERIFY(child.waitForStarted());
  while (!child.canReadLine()) QVERIFY2(child.waitForReadyRead(30000), "the child never typed");
  QCOMPARE(child.readLine().trimmed(), QByteArray("typed B.JPG"));
  ::kill(pid_t(child.processId()), SIGKILL);
  QVERIFY(child.waitForFinished(10000));
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);
  QCOMPARE(saved_descriptions(f.pics()).value("A.JPG"), QStringLiteral("old a"));

  // A new window on that directory offers the text back.
  f.load(f.pics());
  RecoveryWindow* offer = recovery_window();
  QVERIFY(offer);
  // The directory as it is named on disk, not the upper-cased directory text.
  QVERIFY2(offer->message().startsWith(QStringLiteral("1 picture in %1/ has a description")
                                           .arg(f.pics())),
           qPrintable(offer->message()));
  QCOMPARE(offer->findChild<QLabel*>(QStringLiteral("hole"))->text(), offer->message());
  offer->findChild<QPushButton*>(QStringLiteral("bring_back"))->click();
  QVERIFY(!recovery_window());
  QCOMPARE(f.form().session().typed_description(), kTyped);  // entry 1 is A.JPG, shown at once

  f.action(QStringLiteral("save"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("Your Information has been saved."));
  const auto saved = saved_descriptions(f.pics());
  QCOMPARE(saved.value("A.JPG"), kTyped);
  QCOMPARE(saved.value("B.JPG"), QStringLiteral("old b"));
  // Saved: nothing is offered any more.
  f.load(f.pics());
  QVERIFY(!recovery_window());
}

void TestRecoveryGui::idle_box_is_kept_and_untouched_box_writes_nothing() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  QVERIFY(make_picture(f.pics("b.jpg"), 40, 30));
  f.load(f.pics());
  auto* unsaved = f.form().findChild<UnsavedDescriptions*>();
  QVERIFY(unsaved);
  RecoveryJournal& journal = unsaved->journal();
  const QString dir = f.form().session().catalogue().journal_dir();
  DeferredAction* idle = f.deferred(QStringLiteral("journal_timer"));
  QVERIFY(idle);
  QCOMPARE(idle->interval(), UnsavedDescriptions::kIdleMs);

  // Stepping and showing texts arms the action, but writes nothing.
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  QVERIFY(idle->is_armed());
  idle->fire();
  QVERIFY(!idle->is_armed());
  QVERIFY(!QFileInfo::exists(journal.path_for(dir)));

  // Typing, then two seconds without: the box's text is kept.
  f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->selectAll();
  QTest::keyClicks(f.control<QPlainTextEdit>(QStringLiteral("desc_hole")), QStringLiteral("half a thought"));
  QVERIFY(idle->is_armed());
  idle->fire();
  const QList<JournalRecord> kept = journal.records(dir);
  QCOMPARE(kept.size(), 1);
  QCOMPARE(kept[0].name, QStringLiteral("B.JPG"));
  QCOMPARE(kept[0].text, QStringLiteral("half a thought"));
  QVERIFY(QFileInfo(journal.path_for(dir)).absolutePath() == f.work_path(QStringLiteral("state/vandrel")));
}

void TestRecoveryGui::discard_forgets_the_offer() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  f.load(f.pics());
  f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->selectAll();
  QTest::keyClicks(f.control<QPlainTextEdit>(QStringLiteral("desc_hole")), QStringLiteral("never saved"));
  f.deferred(QStringLiteral("journal_timer"))->fire();

  f.load(f.pics());  // opened again in this window: the catalogue lost the text
  RecoveryWindow* offer = recovery_window();
  QVERIFY(offer);
  QCOMPARE(f.form().session().typed_description(), Catalogue::kDefaultDescription);
  offer->findChild<QPushButton*>(QStringLiteral("discard"))->click();
  QCOMPARE(f.form().session().typed_description(), Catalogue::kDefaultDescription);
  f.load(f.pics());
  QVERIFY(!recovery_window());
}

// At start the splash window would cover what a load offers and tells:
// those come when it closes.
void TestRecoveryGui::offer_and_notice_wait_for_the_splash() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  f.load(f.pics());
  f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->selectAll();
  QTest::keyClicks(f.control<QPlainTextEdit>(QStringLiteral("desc_hole")), QStringLiteral("never saved"));
  f.deferred(QStringLiteral("journal_timer"))->fire();
  QVERIFY(make_picture(f.pics("A.JPG"), 40, 30));  // a notice for the next load

  f.form().show();
  QVERIFY(f.form().splash_window() && f.form().splash_window()->isVisible());
  f.load(f.pics());
  QVERIFY(!recovery_window());
  QVERIFY(!f.form().notice_window());
  // Nor does the notice close itself unseen.
  auto* waiting = f.form().findChild<NoticeWindow*>(QStringLiteral("p_note"));
  QVERIFY(waiting && !waiting->close_timer()->is_armed());

  f.form().splash_window()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QVERIFY(recovery_window());
  QVERIFY(f.form().notice_text().contains(u"a.jpg"));
  QVERIFY(f.form().notice_window()->close_timer()->is_armed());
}

// A directory may be named like markup: the windows that name it show the
// name's characters, not a heading.
void TestRecoveryGui::names_that_look_like_markup_show_as_they_are() {
  MainWindowFixture f;
  const QString dir = f.work_path(QStringLiteral("<H1>BIG<br>"));
  QVERIFY(QDir().mkpath(dir));
  QVERIFY(make_picture(dir + QStringLiteral("/a.jpg"), 40, 30));
  f.load(dir);
  f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->selectAll();
  QTest::keyClicks(f.control<QPlainTextEdit>(QStringLiteral("desc_hole")), QStringLiteral("typed"));
  f.deferred(QStringLiteral("journal_timer"))->fire();
  f.load(dir);
  const QString shown = f.form().session().catalogue().dir_text();
  QVERIFY(shown.contains(u"<H1>BIG<BR>"));

  QVERIFY(recovery_window());
  const auto* offer = recovery_window()->findChild<QLabel*>(QStringLiteral("hole"));
  QVERIFY(offer->text().contains(dir + u'/'));
  QCOMPARE(offer->textFormat(), Qt::PlainText);
  const auto* caption = f.control<QLabel>(QStringLiteral("Label14"));
  QCOMPARE(caption->text(), shown);
  QCOMPARE(caption->textFormat(), Qt::PlainText);
  f.form().show_notice(QStringLiteral("The directory %1 cannot be read.").arg(shown));
  const auto* notice = f.form().notice_window()->findChild<QLabel*>(QStringLiteral("hole"));
  QCOMPARE(notice->textFormat(), Qt::PlainText);
}

void TestRecoveryGui::save_shows_what_another_window_saved() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  QVERIFY(make_picture(f.pics("b.jpg"), 40, 30));
  f.load(f.pics());
  // Another window saves a text for the picture shown here, untouched here.
  QVERIFY(write_bytes(f.pics("DIR.GIL"), "@A.JPG\r\nfrom the other window\r\n@END,0\r\n"));
  f.action(QStringLiteral("save"))->trigger();
  QCOMPARE(f.form().notice_text(), QStringLiteral("Your Information has been saved."));
  QCOMPARE(f.form().session().typed_description(), QStringLiteral("from the other window"));
  QCOMPARE(saved_descriptions(f.pics()).value("A.JPG"), QStringLiteral("from the other window"));
}

void TestRecoveryGui::every_way_out_keeps_the_box_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("window closed") << "close";
  QTest::newRow("Exit") << "justexit";
  QTest::newRow("Save Options and Exit") << "Exit";
  QTest::newRow("desktop session ends") << "commit";
}

void TestRecoveryGui::every_way_out_keeps_the_box() {
  QFETCH(QString, way);
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  f.form().show();
  f.load(f.pics());
  type_into_box(f, QStringLiteral("typed a moment ago"));
  QVERIFY(journal_texts(f).isEmpty());

  if (way == u"close") {
    f.form().close();
  } else if (way == u"commit") {
    // The session manager itself is not used: only what it asks for.
    alignas(QSessionManager) char manager[sizeof(QSessionManager)] = {};
    emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager*>(manager));
  } else {
    f.action(way)->trigger();
  }
  QCOMPARE(journal_texts(f), QStringList{"A.JPG=typed a moment ago"});
  // Silent: nothing is asked, nothing else is said.
  QVERIFY(f.form().notice_text().isEmpty());
}

void TestRecoveryGui::termination_signals_end_as_exit_does_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGHUP") << int(SIGHUP);
  QTest::newRow("SIGINT") << int(SIGINT);
}

void TestRecoveryGui::termination_signals_end_as_exit_does() {
  QFETCH(int, signal);
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), f.work_path());
  env.insert(QStringLiteral("XDG_STATE_HOME"), f.work_path(QStringLiteral("state")));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kSignalChildFlag), f.work_path(), f.pics()});
  QVERIFY(child.waitForStarted());
  while (!child.canReadLine()) QVERIFY2(child.waitForReadyRead(30000), "the child never typed");
  QCOMPARE(child.readLine().trimmed(), QByteArray("typed"));
  ::kill(pid_t(child.processId()), signal);
  QVERIFY(child.waitForFinished(30000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(journal_texts(f), QStringList{"A.JPG=" + kTyped});
}

void TestRecoveryGui::journal_that_cannot_be_written_is_told_once() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics("a.jpg"), 40, 30));
  QVERIFY(make_picture(f.pics("b.jpg"), 40, 30));
  // The state directory is a file: no journal can be made.
  QVERIFY(QDir().mkpath(f.work_path(QStringLiteral("state"))));
  QVERIFY(write_bytes(f.work_path(QStringLiteral("state/vandrel")), "not a directory"));
  f.load(f.pics());
  type_into_box(f, QStringLiteral("first"));
  f.deferred(QStringLiteral("journal_timer"))->fire();
  QVERIFY2(f.form().notice_text().startsWith(
               QStringLiteral("Descriptions you type cannot be kept for recovery (")),
           qPrintable(f.form().notice_text()));
  f.form().notice_window()->close();

  // Once a run: stepping on and typing again says nothing more.
  type_into_box(f, QStringLiteral("second"));
  f.control<QPushButton>(QStringLiteral("Command2"))->click();
  type_into_box(f, QStringLiteral("third"));
  f.deferred(QStringLiteral("journal_timer"))->fire();
  QCOMPARE(f.form().notice_text(), QString());
}

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0) return type_and_wait(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], kSignalChildFlag) == 0)
    return type_and_end_on_signal(argc, argv);
  QApplication app(argc, argv);
  TestRecoveryGui test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_recovery_gui.moc"
