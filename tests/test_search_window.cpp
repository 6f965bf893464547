// The Search All Directories window: searching off the GUI thread, Cancel,
// and opening a hit in the main window.

#include "core/catalogue/catalogue.h"
#include "core/common/deferred_action.h"
#include "core/search/search_job.h"
#include "gui/search/search_all_window.h"
#include "support/main_window_fixture.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

SearchAllWindow* open_search_window(MainWindowFixture& f) {
  f.action(QStringLiteral("search_all"))->trigger();
  return f.form().findChild<SearchAllWindow*>(QStringLiteral("search_all_window"));
}

// Runs a search from the window's controls as a person would, and waits
// for the job off the GUI thread to report.
void search_from_controls(SearchAllWindow* w, const QString& root, const QString& words) {
  auto* root_box = w->findChild<QLineEdit*>(QStringLiteral("search_root"));
  auto* words_box = w->findChild<QLineEdit*>(QStringLiteral("search_text"));
  root_box->setText(root);
  words_box->setText(words);
  QSignalSpy finished(&w->job(), &SearchJob::finished);
  QTest::keyClick(words_box, Qt::Key_Return);
  QVERIFY(w->property("busy").toBool());
  QVERIFY(finished.wait(20000));
  QVERIFY(!w->property("busy").toBool());
}

}  // namespace

class TestSearchWindow : public QObject {
  Q_OBJECT

 private slots:
  void a_hit_opens_its_picture_in_the_main_window() {
    MainWindowFixture f;
    QDir().mkpath(f.pics(QStringLiteral("trip")));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      QVERIFY(make_picture(f.pics(QStringLiteral("trip/")) + QLatin1String(name), 40, 30));
    write_bytes(f.pics(QStringLiteral("trip/DIR.GIL")),
                "@A.JPG\r\nthe house\r\n@B.JPG\r\nfirst line\r\nthe old lighthouse\r\n@END,0\r\n");

    SearchAllWindow* w = open_search_window(f);
    QVERIFY(w);
    QCOMPARE(open_search_window(f), w);  // one per program
    search_from_controls(w, f.pics(), QStringLiteral("LIGHT"));
    auto* results = w->findChild<QAbstractItemView*>(QStringLiteral("search_results"));
    QCOMPARE(results->model()->rowCount(), 1);
    QCOMPARE(results->model()->index(0, 1).data().toString(), QStringLiteral("b.jpg"));
    QCOMPARE(results->model()->index(0, 2).data().toString(), QStringLiteral("the old lighthouse"));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("search_status"))->text().startsWith(u'1'));

    results->setCurrentIndex(results->model()->index(0, 0));
    QTest::keyClick(results, Qt::Key_Return);
    DeferredAction* load = f.deferred(QStringLiteral("Timer1"));
    QVERIFY(load->is_armed());
    load->fire();
    const Catalogue& catalogue = f.form().session().catalogue();
    QCOMPARE(catalogue.file_name(catalogue.cur_index()), QStringLiteral("B.JPG"));

    // The next window starts at the folder last searched.
    QPointer<SearchAllWindow> closed = w;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    SearchAllWindow* again = open_search_window(f);
    QVERIFY(again);
    QCOMPARE(again->findChild<QLineEdit*>(QStringLiteral("search_root"))->text(), f.pics());
  }

  // A long directory takes up to half the window and is whole in its
  // tooltip; a short one is given all its room.
  void directory_column_fits_its_paths() {
    MainWindowFixture f;
    const QString deep = f.pics(QStringLiteral("a directory whose name is long enough to need more "
                                               "room than half the window/and deeper/trip"));
    const QString near = f.pics(QStringLiteral("near"));
    for (const QString& dir : {deep, near}) {
      QVERIFY(QDir().mkpath(dir));
      QVERIFY(make_picture(dir + QStringLiteral("/a.jpg"), 40, 30));
      QVERIFY(write_bytes(dir + QStringLiteral("/DIR.GIL"), "@A.JPG\r\nthe lighthouse\r\n@END,0\r\n"));
    }
    SearchAllWindow* w = open_search_window(f);
    auto* results = w->findChild<QTreeView*>(QStringLiteral("search_results"));
    search_from_controls(w, near, QStringLiteral("lighthouse"));
    QCOMPARE(results->model()->rowCount(), 1);
    // The tests' temporary directory may itself be long: no more than half.
    QVERIFY(results->columnWidth(0) >=
            std::min(results->fontMetrics().horizontalAdvance(near), w->width() / 2));

    search_from_controls(w, f.pics(), QStringLiteral("lighthouse"));
    QCOMPARE(results->model()->rowCount(), 2);
    QCOMPARE(results->columnWidth(0), w->width() / 2);
    for (int row = 0; row < 2; ++row) {
      const QModelIndex directory = results->model()->index(row, 0);
      QCOMPARE(directory.data(Qt::ToolTipRole), directory.data());
    }

    // The same rows again keep the widths fitted; in a narrower window
    // they are fitted to it.
    search_from_controls(w, f.pics(), QStringLiteral("lighthouse"));
    QCOMPARE(results->columnWidth(0), w->width() / 2);
    w->resize(w->width() - 100, w->height());
    search_from_controls(w, f.pics(), QStringLiteral("lighthouse"));
    QCOMPARE(results->columnWidth(0), w->width() / 2);
  }

  // The window searches as the menu's Share Descriptions choice stands.
  void shared_descriptions_count_once_chosen() {
    MainWindowFixture f;
    QDir().mkpath(f.pics(QStringLiteral("trip")));
    QVERIFY(make_picture(f.pics(QStringLiteral("trip/a.jpg")), 40, 30));
    write_bytes(f.pics(QStringLiteral("trip/a.jpg.xmp")),
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
                "<rdf:Alt><rdf:li xml:lang=\"x-default\">a lighthouse</rdf:li></rdf:Alt>"
                "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>");
    SearchAllWindow* w = open_search_window(f);
    search_from_controls(w, f.pics(), QStringLiteral("lighthouse"));
    QCOMPARE(w->hits().size(), 0);
    f.action(QStringLiteral("share_descriptions"))->trigger();
    search_from_controls(w, f.pics(), QStringLiteral("lighthouse"));
    QCOMPARE(w->hits().size(), 1);
  }

  // The progress bar and Cancel come once a search has run a moment, in
  // room kept for them (the list is not laid out again), and go at its end.
  void progress_shows_once_a_search_has_run_a_moment() {
    MainWindowFixture f;
    write_bytes(f.pics(QStringLiteral("p.jpg")), QByteArray());
    write_bytes(f.pics(QStringLiteral("DIR.GIL")), "@P.JPG\r\nwave\r\n@END,0\r\n");
    SearchAllWindow* w = open_search_window(f);
    w->set_root(f.pics());
    w->set_words(QStringLiteral("wave"));
    auto* progress = w->findChild<QProgressBar*>(QStringLiteral("search_progress"));
    auto* cancel = w->findChild<QPushButton*>(QStringLiteral("search_cancel"));
    auto* results = w->findChild<QTreeView*>(QStringLiteral("search_results"));
    auto* show_progress = w->findChild<DeferredAction*>(QStringLiteral("show_search_progress"));
    QVERIFY(progress && cancel && results && show_progress);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect list_room = results->geometry();

    QSignalSpy finished(&w->job(), &SearchJob::finished);
    w->findChild<QPushButton*>(QStringLiteral("search_go"))->click();
    QVERIFY(!progress->isVisible() && !cancel->isVisible());
    QVERIFY(show_progress->is_armed());
    // The job's end is delivered by the event loop, which has not run yet.
    show_progress->fire();
    QVERIFY(progress->isVisible() && cancel->isVisible());
    QVERIFY(!show_progress->is_armed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(results->geometry(), list_room);

    QVERIFY(finished.wait(20000));
    QVERIFY(!progress->isVisible() && !cancel->isVisible());
    QVERIFY(!show_progress->is_armed());
    QCOMPARE(w->hits().size(), 1);
  }

  void cancel_ends_the_search_at_once() {
    MainWindowFixture f;
    for (int k = 0; k < 300; ++k) {
      const QString dir = f.pics(QStringLiteral("d%1").arg(k));
      QDir().mkpath(dir);
      write_bytes(dir + QStringLiteral("/p.jpg"), QByteArray());
      write_bytes(dir + QStringLiteral("/DIR.GIL"), "@P.JPG\r\nwave\r\n@END,0\r\n");
    }
    SearchAllWindow* w = open_search_window(f);
    w->set_root(f.pics());
    w->set_words(QStringLiteral("wave"));
    w->findChild<QPushButton*>(QStringLiteral("search_go"))->click();
    QVERIFY(w->property("busy").toBool());
    w->findChild<QPushButton*>(QStringLiteral("search_cancel"))->click();
    QVERIFY(!w->property("busy").toBool());
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("search_status"))->text(),
             QStringLiteral("Search cancelled."));
    w->job().wait_for_idle();
    QCoreApplication::processEvents();
    QCOMPARE(w->hits().size(), 0);  // what the cancelled search found is not shown

    // The window hears of progress every so often, not at every directory.
    // Its rows come in a few batches, not one update of the list a hit.
    QSignalSpy progress(&w->job(), &SearchJob::progress);
    auto* results = w->findChild<QAbstractItemView*>(QStringLiteral("search_results"));
    QSignalSpy inserted(results->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(results->model(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    clock.start();
    search_from_controls(w, f.pics(), QStringLiteral("wave"));
    QVERIFY2(progress.count() <= 1 + clock.elapsed() / 50,
             qPrintable(QStringLiteral("%1 reports in %2 ms").arg(progress.count()).arg(clock.elapsed())));
    QCOMPARE(w->hits().size(), 300);
    QCOMPARE(results->model()->rowCount(), 300);
    const qsizetype batches = inserted.count() + reset.count();
    QVERIFY2(batches <= 2 + clock.elapsed() / 50,  // the list emptied, then filled
             qPrintable(QStringLiteral("%1 batches in %2 ms").arg(batches).arg(clock.elapsed())));
    // In order: by directory, then by name.
    for (int row = 1; row < 300; ++row)
      QVERIFY(results->model()->index(row - 1, 0).data().toString() <
              results->model()->index(row, 0).data().toString());
  }

  void a_root_that_does_not_exist_is_told() {
    MainWindowFixture f;
    SearchAllWindow* w = open_search_window(f);
    search_from_controls(w, f.pics(QStringLiteral("nowhere")), QStringLiteral("x"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("search_status"))->text(),
             f.pics(QStringLiteral("nowhere")) + QStringLiteral(" does not exist."));
  }
};

QTEST_MAIN(TestSearchWindow)
#include "test_search_window.moc"
