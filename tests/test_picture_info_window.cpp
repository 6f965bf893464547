// The Picture Information window beside the main window: it follows the
// current picture, shows its values as text (never as markup), hands the
// position to the desktop and keeps its place for the run.

#include "core/display/navigation_step.h"
#include "gui/information/picture_info_window.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Reports success only when exiftool ran to a normal exit with code 0. A program that fails to
// start, or that runs past 60 seconds, gives false. -overwrite_original keeps exiftool from
// leaving a copy with "_original" appended to the name beside the picture, where it would show up
// as one more file in the pictures directory.
bool exiftool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("exiftool"),
          QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} + args);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// Receives the URIs handed to the desktop instead of a map program.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Each URI passed to open, in the order it arrived.
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls the handler's method by the name given to setUrlHandler, so this slot
  // must be named open and take a QUrl.
  void open(const QUrl& url) { urls << url; }
};

class TestPictureInfoWindow : public QObject {
  Q_OBJECT

 private slots:
  void follows_the_main_window();
  void late_readings_are_dropped();
  void keeps_its_place();
};

void TestPictureInfoWindow::follows_the_main_window() {
  MainWindowFixture f;
  // Two pictures of different sizes, so the Pixels line shows which file the window read.
  QVERIFY(make_picture(f.pics(QStringLiteral("A.JPG")), 64, 48));
  QVERIFY(make_picture(f.pics(QStringLiteral("B.JPG")), 32, 24));
  // The maker carries markup and an ampersand, so the window must show it literally rather than
  // render it.
  QVERIFY(exiftool({QStringLiteral("-EXIF:Make=<b>Bold</b> & Co"),
                    QStringLiteral("-EXIF:GPSLatitude=48.8584"), QStringLiteral("-EXIF:GPSLatitudeRef=N"),
                    QStringLiteral("-EXIF:GPSLongitude=2.2945"), QStringLiteral("-EXIF:GPSLongitudeRef=E"),
                    QStringLiteral("-EXIF:DateTimeOriginal=2024:05:01 10:20:30"),
                    QStringLiteral("-EXIF:OffsetTimeOriginal=-03:30"),
                    QStringLiteral("-EXIF:ExposureTime=1/250"), QStringLiteral("-EXIF:FNumber=5.6"),
                    QStringLiteral("-EXIF:FocalLength=25"),
                    QStringLiteral("-EXIF:FocalLengthIn35mmFormat=50"), QStringLiteral("-EXIF:Flash#=25"),
                    QStringLiteral("-XMP-xmp:Rating=4"), f.pics(QStringLiteral("A.JPG"))}));
  f.load(f.pics());
  f.action(QStringLiteral("picture_info_item"))->trigger();
  auto* window = qobject_cast<PictureInfoWindow*>(MainWindowFixture::window(QStringLiteral("picture_info")));
  QVERIFY(window);
  QVERIFY(window->path().endsWith(QStringLiteral("/A.JPG")));
  // Until the reading arrives: the name, and "…" for what is still read.
  QVERIFY2(window->text().contains(QStringLiteral("Name: A.JPG")), qPrintable(window->text()));
  QVERIFY(window->text().contains(QStringLiteral("Camera maker: …")));

  // finish_reading waits for the current picture's reading; after it, every "…" placeholder is
  // replaced by a value or a dash.
  window->finish_reading();
  const QString text = window->text();
  QVERIFY2(text.contains(QStringLiteral("Camera maker: <b>Bold</b> & Co")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("Pixels: 64 × 48")));
  QVERIFY2(text.contains(QStringLiteral("Position: 48.858400° N, 2.294500° E")), qPrintable(text));
  for (const char* line : {"Taken: 2024-05-01 10:20:30 -03:30", "Exposure: 1/250 s", "F-number: f/5.6",
                           "Focal length: 25 mm (50 mm in 35 mm film)", "Flash: fired, auto",
                           "Rating: 4 of 5", "Description from: no description"})
    QVERIFY2(text.contains(QString::fromUtf8(line)), line);
  // No altitude was written, so the link holds only latitude and longitude, each with six
  // decimals.
  QCOMPARE(window->geo_link(), QStringLiteral("geo:48.858400,2.294500"));

  // The position's link goes to the desktop; no other link is followed.
  UrlCatcher catcher;
  // Both schemes go to the catcher, so a followed file link would appear in urls instead of
  // opening anything.
  QDesktopServices::setUrlHandler(QStringLiteral("geo"), &catcher, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("picture_info_text"));
  emit browser->anchorClicked(QUrl(window->geo_link()));
  emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  QDesktopServices::unsetUrlHandler(QStringLiteral("geo"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // Only the geo URI reached the desktop; the file link was dropped.
  QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("geo:48.858400,2.294500"))});

  // Forward.
  f.form().show_current(Step::Forward);
  QVERIFY(window->path().endsWith(QStringLiteral("/B.JPG")));
  window->finish_reading();
  QVERIFY(window->text().contains(QStringLiteral("Pixels: 32 × 24")));
  // A field the picture lacks shows a dash, not the "…" of a value still being read.
  QVERIFY(window->text().contains(QStringLiteral("Camera maker: —")));
  QVERIFY(window->geo_link().isEmpty());

  // The name box, and a description typed here since DIR.GIL was read.
  auto* combo = f.control<QComboBox>(QStringLiteral("combo1"));
  const int a = combo->findText(QStringLiteral("A.JPG"));
  QVERIFY(a >= 0);
  combo->setCurrentIndex(a);
  // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so the
  // test emits it to act like one.
  emit combo->activated(a);
  QVERIFY(f.wait_until_drawn());  // a jump's texts come once its picture is in
  QVERIFY(window->path().endsWith(QStringLiteral("/A.JPG")));
  f.control<QPlainTextEdit>(QStringLiteral("desc_hole"))->setPlainText(QStringLiteral("at the tower"));
  // Stepping away and back turns the typed description into the entry's text, which the window
  // then reports as not yet saved.
  f.form().show_current(Step::Forward);
  f.form().show_current(Step::Back);
  window->finish_reading();
  QVERIFY2(window->text().contains(QStringLiteral("Description from: typed here, DIR.GIL on the next Save")),
           qPrintable(window->text()));
  // After Save the typed text is in DIR.GIL, so the source line changes to DIR.GIL.
  f.action(QStringLiteral("save"))->trigger();
  window->finish_reading();
  QVERIFY2(window->text().contains(QStringLiteral("Description from: DIR.GIL")), qPrintable(window->text()));

  // Another directory whose first picture has the same name.
  QDir(f.work_path()).mkdir(QStringLiteral("more"));
  QVERIFY(make_picture(f.work_path(QStringLiteral("more/B.JPG")), 16, 16));
  // The same name, B.JPG, in another directory with another size: 16 × 16 shows the window read
  // the new file rather than a result kept for the old name.
  f.load(f.work_path(QStringLiteral("more")));
  QVERIFY(window->path().contains(QStringLiteral("/more/")));
  window->finish_reading();
  QVERIFY(window->text().contains(QStringLiteral("Pixels: 16 × 16")));
}

void TestPictureInfoWindow::late_readings_are_dropped() {
  QTemporaryDir dir;
  QVERIFY(make_picture(dir.filePath(QStringLiteral("one.jpg")), 10, 10));
  QVERIFY(make_picture(dir.filePath(QStringLiteral("two.jpg")), 20, 20));
  // No parent, so the window is tested on its own, without a main window.
  PictureInfoWindow window(nullptr);
  window.show_picture(dir.filePath(QStringLiteral("one.jpg")), {});
  // The second picture is shown before the first one's reading has finished, so only two.jpg's
  // result may reach the text.
  window.show_picture(dir.filePath(QStringLiteral("two.jpg")), {});
  window.finish_reading();
  // processEvents delivers any result still queued, so a late result for one.jpg would overwrite
  // the text here if it were not dropped.
  QCoreApplication::processEvents();
  QVERIFY2(window.text().contains(QStringLiteral("Name: two.jpg")), qPrintable(window.text()));
  QVERIFY(window.text().contains(QStringLiteral("Pixels: 20 × 20")));
  // An empty path clears the window to its "No picture" text.
  window.show_picture(QString(), {});
  QCoreApplication::processEvents();
  QVERIFY(window.text().contains(QStringLiteral("No picture")));
}

void TestPictureInfoWindow::keeps_its_place() {
  MainWindowFixture f;
  QVERIFY(make_picture(f.pics(QStringLiteral("A.JPG")), 8, 8));
  f.load(f.pics());
  QAction* item = f.action(QStringLiteral("picture_info_item"));
  item->trigger();
  QWidget* window = MainWindowFixture::window(QStringLiteral("picture_info"));
  QVERIFY(window);
  window->move(150, 120);
  const QPoint place = window->pos();
  window->close();
  // Once closed, the window is no longer found by its name.
  QVERIFY(!MainWindowFixture::window(QStringLiteral("picture_info")));
  item->trigger();
  // Reopening gives back the same object, at the place it was moved to.
  QCOMPARE(MainWindowFixture::window(QStringLiteral("picture_info")), window);
  QCOMPARE(window->pos(), place);
}

QTEST_MAIN(TestPictureInfoWindow)
#include "test_picture_info_window.moc"
