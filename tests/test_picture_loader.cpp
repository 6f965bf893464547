// Reading pictures: sizes from headers, EXIF orientation, the memory limits,
// hostile files, scaled decoding, and the GIF encoder of the fixtures.

#include "core/pictures/picture_loader.h"
#include "support/picture_fixtures.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdlib>

using namespace vandrel;
using namespace vandrel::fixtures;

namespace {

// Lowers Qt's allocation limit for one test. The loader sets its own limit
// at its first call, so a test calls it once before lowering.
class AllocationLimit {
 public:
  // Saves the limit in force before replacing it, so the destructor can put it back when the test
  // ends. The value is in megabytes, which is Qt's unit for this setting. Copying is deleted so
  // that only one object restores the old value.
  explicit AllocationLimit(int mb) : old_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(mb);
  }
  ~AllocationLimit() { QImageReader::setAllocationLimit(old_); }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

 private:
  // Limit that was in force at construction, restored by the destructor.
  int old_;
};

// JPEG moves colours a little; the tests only need to tell them apart.
bool near(QRgb actual, QRgb expected, int tolerance = 40) {
  // Compares each colour channel separately and ignores alpha. For example, (220,30,10) counts as
  // near red (255,0,0) at the default tolerance of 40, because no channel differs by more than 35.
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Used only to build failure messages, so a failing check shows the colour it actually found.
QString describe(QRgb c) {
  return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Grey with a red square in the top-left corner, to see where a turn takes it.
QImage marked_corner(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(qRgb(128, 128, 128));
  // The temporary painter is destroyed at the end of this statement, so painting has finished
  // before the image is returned. The red square is 12 by 12 pixels.
  QPainter(&image).fillRect(0, 0, 12, 12, Qt::red);
  return image;
}

// Red above, blue below.
QImage two_halves(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::blue);
  // Integer division gives the red part height/2 rows, so an odd height leaves the extra row blue.
  // For 20x20, rows 0 to 9 are red.
  QPainter(&image).fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
  return image;
}

QByteArray encoded(const QImage& image, const QString& type) {
  // Any other type, including "jpg", falls through to JPEG.
  if (type == u"gif") return gif_bytes(image);
  if (type == u"bmp") return bmp_bytes(image);
  return jpeg_bytes(image);
}

}  // namespace

// Every test shares one temporary directory. initTestCase runs before the other slots and writes
// the large JPEG that two of the tests read. Tests that reuse a file name overwrite the file for
// each data row.
class TestPictureLoader : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void exif_orientation_turns_size_and_pixels_data();
  void exif_orientation_turns_size_and_pixels();
  void size_comes_from_the_header_alone();
  void loads_48_megapixel_photo_whole();
  void jpeg_is_decoded_at_reduced_size();
  void scaled_load_fills_the_box_data();
  void scaled_load_fills_the_box();
  void hostile_files_are_refused_or_partly_decoded_data();
  void hostile_files_are_refused_or_partly_decoded();
  void upper_case_name_finds_lower_case_file();
  void scaled_loads_run_on_worker_threads();
  void gif_encoder_round_trip_data();
  void gif_encoder_round_trip();

 private:
  // Deleted with its contents when the test object is destroyed.
  QTemporaryDir tmp_;
  QString big_jpeg_;
};

void TestPictureLoader::initTestCase() {
  QVERIFY(tmp_.isValid());
  big_jpeg_ = tmp_.filePath(QStringLiteral("big.jpg"));
  // 8000x6000 is the 48-megapixel photo. It is written once because encoding it is costly.
  QVERIFY(write_photo_jpeg(big_jpeg_, QSize(8000, 6000)));
}

void TestPictureLoader::exif_orientation_turns_size_and_pixels_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QSize>("shown");
  QTest::addColumn<QPoint>("marker");  // where the stored top-left corner ends up, in 0..1
  // Orientation 0 is expected to behave like 1, leaving the stored layout unchanged.
  QTest::newRow("none") << 0 << QSize(96, 64) << QPoint(0, 0);
  QTest::newRow("1: as stored") << 1 << QSize(96, 64) << QPoint(0, 0);
  QTest::newRow("3: half a turn") << 3 << QSize(96, 64) << QPoint(1, 1);
  // Tag 6 swaps the sides, turning 96x64 into 64x96, and moves the stored top-left corner to the
  // top right.
  QTest::newRow("6: quarter turn clockwise") << 6 << QSize(64, 96) << QPoint(1, 0);
  QTest::newRow("8: quarter turn counter-clockwise") << 8 << QSize(64, 96) << QPoint(0, 1);
}

void TestPictureLoader::exif_orientation_turns_size_and_pixels() {
  QFETCH(int, orientation);
  QFETCH(QSize, shown);
  QFETCH(QPoint, marker);
  const QString path = tmp_.filePath(QStringLiteral("turned%1.jpg").arg(orientation));
  QVERIFY(write_file(path, jpeg_bytes(marked_corner(QSize(96, 64)), 90, orientation)));

  QCOMPARE(read_picture_size(path), shown);

  // For tag 6 this asks for 32x48. The scaled load must honour the turn as well.
  const QSize half = shown / 2;
  const QImage whole = load_picture(path);
  const QImage scaled = load_picture_scaled(path, half);
  QCOMPARE(whole.size(), shown);
  QCOMPARE(scaled.size(), half);
  for (const QImage& image : {whole, scaled}) {
    // Samples one pixel in from the corner, at 1 or at size minus 2. This stays inside the red
    // square even at half size, where it is about 6 pixels wide.
    const int x = marker.x() ? image.width() - 2 : 1;
    const int y = marker.y() ? image.height() - 2 : 1;
    QVERIFY2(near(image.pixel(x, y), qRgb(255, 0, 0)), qPrintable(describe(image.pixel(x, y))));
    // The diagonally opposite corner must still be grey, which rules out a mirror in place of a
    // turn.
    const int ox = marker.x() ? 1 : image.width() - 2;
    const int oy = marker.y() ? 1 : image.height() - 2;
    QVERIFY(near(image.pixel(ox, oy), qRgb(128, 128, 128)));
  }
}

void TestPictureLoader::size_comes_from_the_header_alone() {
  // Neither file holds its pixels: only a header can tell these sizes.
  const QString bmp = tmp_.filePath(QStringLiteral("empty.bmp"));
  QVERIFY(write_file(bmp, bmp_claiming(QSize(3000, 2000))));
  QCOMPARE(read_picture_size(bmp), QSize(3000, 2000));

  const QString jpeg = tmp_.filePath(QStringLiteral("head.jpg"));
  // Orientation 6 is written here so the header must also yield the turned size, 480x640.
  const QByteArray bytes = jpeg_bytes(photo_like(QSize(640, 480)), 85, 6);
  // Finds the start-of-scan marker. indexOf gives -1 when the marker is absent, and the check
  // below fails in that case.
  const qsizetype scan = bytes.indexOf(QByteArray("\xff\xda", 2));
  QVERIFY(scan > 0);
  // The two bytes after the marker are a big-endian length. The file is cut after the scan header,
  // so no entropy-coded pixel data remains.
  const int scan_header = (uchar(bytes[scan + 2]) << 8) | uchar(bytes[scan + 3]);
  QVERIFY(write_file(jpeg, bytes.left(scan + 2 + scan_header)));
  QCOMPARE(read_picture_size(jpeg), QSize(480, 640));
}

void TestPictureLoader::loads_48_megapixel_photo_whole() {
  const QImage expected = photo_like(QSize(8000, 6000));
  QString error;
  const QImage image = load_picture(big_jpeg_, &error);
  QVERIFY2(!image.isNull(), qPrintable(error));
  QCOMPARE(image.size(), QSize(8000, 6000));
  // Checks both far corners, the centre and an off-centre point against the same generated
  // picture. The tighter tolerance applies because this photo is not scaled.
  for (const QPoint p : {QPoint(0, 0), QPoint(7999, 5999), QPoint(4000, 3000), QPoint(123, 5432)})
    QVERIFY2(near(image.pixel(p), expected.pixel(p), 24), qPrintable(describe(image.pixel(p))));
}

void TestPictureLoader::jpeg_is_decoded_at_reduced_size() {
  QCOMPARE(read_picture_size(big_jpeg_), QSize(8000, 6000));
  // The whole picture needs 183 MiB; an eighth of each side fits in 8.
  AllocationLimit small(8);
  // At 8000x6000 and 4 bytes per pixel, the whole picture needs 192,000,000 bytes, about 183 MiB.
  // It is refused under the 8 MB limit.
  QVERIFY(load_picture(big_jpeg_).isNull());
  // Reading the header still works under the limit, because it decodes no pixels.
  QCOMPARE(read_picture_size(big_jpeg_), QSize(8000, 6000));
  QString error;
  // At an eighth of each side, the decode is 1000x750, about 2.9 MiB. The result must then match
  // the 89x89 box exactly, even though the aspect ratio differs.
  const QImage thumb = load_picture_scaled(big_jpeg_, QSize(89, 89), &error);
  QVERIFY2(!thumb.isNull(), qPrintable(error));
  QCOMPARE(thumb.size(), QSize(89, 89));
}

void TestPictureLoader::scaled_load_fills_the_box_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSize>("box");
  // Each row requires the result to be exactly the box size, whether shrinking or enlarging and
  // whatever the aspect ratio.
  QTest::newRow("JPEG made smaller") << "jpg" << QSize(800, 600) << QSize(89, 89);
  QTest::newRow("JPEG made larger") << "jpg" << QSize(40, 30) << QSize(369, 425);
  QTest::newRow("BMP made smaller") << "bmp" << QSize(600, 800) << QSize(89, 89);
  QTest::newRow("GIF made smaller") << "gif" << QSize(500, 300) << QSize(89, 89);
  QTest::newRow("GIF made larger") << "gif" << QSize(20, 20) << QSize(100, 60);
}

void TestPictureLoader::scaled_load_fills_the_box() {
  QFETCH(QString, type);
  QFETCH(QSize, picture);
  QFETCH(QSize, box);
  const QString path = tmp_.filePath(QStringLiteral("halves.") + type);
  QVERIFY(write_file(path, encoded(two_halves(picture), type)));

  QString error;
  const QImage image = load_picture_scaled(path, box, &error);
  QVERIFY2(!image.isNull(), qPrintable(error));
  QCOMPARE(image.size(), box);
  // Samples the middle column at the second row and at the second-to-last row. These must still be
  // red and blue after scaling.
  QVERIFY(near(image.pixel(box.width() / 2, 1), qRgb(255, 0, 0)));
  QVERIFY(near(image.pixel(box.width() / 2, box.height() - 2), qRgb(0, 0, 255)));
}

void TestPictureLoader::hostile_files_are_refused_or_partly_decoded_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("header");   // what read_picture_size gives
  QTest::addColumn<bool>("decodes");   // whether Qt may return a (partial) picture
  // A default QSize is invalid, meaning the header yields no size.
  const QSize none;
  QTest::newRow("JPEG cut in its header")
      << "cut1.jpg" << truncated_jpeg(QSize(200, 150), 0.05) << none << false;
  QTest::newRow("JPEG cut in its pixels")
      << "cut2.jpg" << truncated_jpeg(QSize(200, 150), 0.5) << QSize(200, 150) << true;
  QTest::newRow("JPEG with a corrupt marker")
      << "marker.jpg" << jpeg_with_corrupt_marker(QSize(200, 150)) << none << false;
  QTest::newRow("zero-byte GIF") << "empty.gif" << QByteArray() << none << false;
  QTest::newRow("text named as a picture") << "text.jpg" << QByteArray("hello\r\n") << none
                                           << false;
  QTest::newRow("BMP claiming 20000x20000")
      << "huge1.bmp" << bmp_claiming(QSize(20000, 20000)) << none << false;
  QTest::newRow("BMP claiming 16000x16000")
      << "huge2.bmp" << bmp_claiming(QSize(16000, 16000)) << none << false;
  QTest::newRow("BMP claiming a side over the limit")
      << "long.bmp" << bmp_claiming(QSize(40000, 10)) << none << false;
  QTest::newRow("BMP claiming 3000x2000 with no pixels")
      << "thin.bmp" << bmp_claiming(QSize(3000, 2000)) << QSize(3000, 2000) << true;
  // Qt's header scan disbelieves such a screen and reports the frame, but
  // its decoder would need the screen: it refuses.
  QTest::newRow("GIF with a huge logical screen")
      << "screen.gif" << gif_claiming(QSize(65535, 65535), QSize(1, 1)) << QSize(1, 1) << false;
  QTest::newRow("GIF with a huge frame")
      << "frame.gif" << gif_claiming(QSize(20000, 20000), QSize(20000, 20000)) << none << false;
}

void TestPictureLoader::hostile_files_are_refused_or_partly_decoded() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, header);
  QFETCH(bool, decodes);
  const QString path = tmp_.filePath(name);
  QVERIFY(write_file(path, bytes));

  // The header size is checked before any decoding is attempted.
  QCOMPARE(read_picture_size(path), header);

  QString error;
  const QImage whole = load_picture(path, &error);
  // A refused file must give both a null image and a message. A file that may decode can still
  // come back null, but a picture that does come back must have the header's size.
  if (!decodes) {
    QVERIFY(whole.isNull());
    QVERIFY(!error.isEmpty());
  } else if (!whole.isNull()) {
    QCOMPARE(whole.size(), header);
  }

  // Cleared so that a message left by the whole load cannot satisfy the check on the scaled load.
  error.clear();
  const QImage thumb = load_picture_scaled(path, QSize(89, 89), &error);
  if (!decodes) {
    QVERIFY(thumb.isNull());
    QVERIFY(!error.isEmpty());
  } else if (!thumb.isNull()) {
    QCOMPARE(thumb.size(), QSize(89, 89));
  }
}

void TestPictureLoader::upper_case_name_finds_lower_case_file() {
  QDir root(tmp_.path());
  QVERIFY(root.mkpath(QStringLiteral("Holiday")));
  QVERIFY(write_photo_jpeg(root.filePath(QStringLiteral("Holiday/beach.jpg")), QSize(120, 90)));

  // Asks for the files with upper-case names. All three reads must still find the lower-case
  // directory and file.
  const QString asked = root.filePath(QStringLiteral("HOLIDAY/BEACH.JPG"));
  QCOMPARE(read_picture_size(asked), QSize(120, 90));
  QCOMPARE(load_picture(asked).size(), QSize(120, 90));
  QCOMPARE(load_picture_scaled(asked, QSize(89, 89)).size(), QSize(89, 89));

  const QString missing = root.filePath(QStringLiteral("HOLIDAY/GONE.JPG"));
  QString error;
  // A missing file gives an invalid size, a null image and a non-empty message.
  QVERIFY(!read_picture_size(missing).isValid());
  QVERIFY(load_picture(missing, &error).isNull());
  QVERIFY(!error.isEmpty());
}

void TestPictureLoader::scaled_loads_run_on_worker_threads() {
  // A page of thumbnails, decoded at once on the pool as the thumbnail window does.
  QStringList paths;
  // Ten files cycle through jpg, gif and bmp, with widths from 300 to 480.
  for (int i = 0; i < 10; ++i) {
    const QString type = QStringList{QStringLiteral("jpg"), QStringLiteral("gif"),
                                     QStringLiteral("bmp")}[i % 3];
    paths << tmp_.filePath(QStringLiteral("page%1.%2").arg(i).arg(type));
    QVERIFY(write_file(paths.last(), encoded(photo_like(QSize(300 + 20 * i, 200), i + 1), type)));
  }
  // blockingMapped runs the loads on the global thread pool and returns the results in the order
  // of the paths. That order is what lets them be compared index by index.
  const QList<QImage> thumbs = QtConcurrent::blockingMapped(
      paths, [](const QString& path) { return load_picture_scaled(path, QSize(89, 89)); });
  QCOMPARE(thumbs.size(), paths.size());
  // Each threaded result must equal, pixel for pixel, a load of the same file on this thread.
  for (int i = 0; i < paths.size(); ++i)
    QCOMPARE(thumbs[i], load_picture_scaled(paths[i], QSize(89, 89)));
}

void TestPictureLoader::gif_encoder_round_trip_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("colours");
  QTest::addColumn<bool>("noise");  // noise fills the code table fast; runs grow long codes
  QTest::newRow("one pixel") << QSize(1, 1) << 1 << false;
  QTest::newRow("two colours, odd size") << QSize(7, 5) << 2 << true;
  QTest::newRow("one colour, long runs") << QSize(300, 200) << 1 << false;
  QTest::newRow("five colours in bands") << QSize(333, 127) << 5 << false;
  QTest::newRow("seventeen colours of noise") << QSize(64, 48) << 17 << true;
  QTest::newRow("256 colours of noise, table cleared often") << QSize(300, 200) << 256 << true;
}

void TestPictureLoader::gif_encoder_round_trip() {
  QFETCH(QSize, size);
  QFETCH(int, colours);
  QFETCH(bool, noise);
  QImage image(size, QImage::Format_RGB32);
  // A fixed seed makes the noise the same on every run. The unsigned arithmetic wraps modulo 2^32.
  quint32 state = 12345;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      state = state * 1664525u + 1013904223u;
      // Noise uses the higher bits of the state. Bands change colour every 7 columns and every 5
      // rows. For example, x=14 and y=5 give k = (2+1) % colours.
      const int k = noise ? int((state >> 16) % quint32(colours)) : (x / 7 + y / 5) % colours;
      // The blue channel, 255-k, differs for every k from 0 to 255, so each index maps to a
      // distinct colour.
      image.setPixel(x, y, qRgb((k * 37) & 0xff, (k * 101 + 13) & 0xff, 255 - k));
    }
  }
  const QString path = tmp_.filePath(QStringLiteral("round.gif"));
  QVERIFY(write_file(path, gif_bytes(image)));

  QString error;
  const QImage back = load_picture(path, &error);
  QVERIFY2(!back.isNull(), qPrintable(error));
  QCOMPARE(back.size(), size);
  // With at most 256 colours the round trip must be exact. QFAIL ends the test at the first wrong
  // pixel and reports its position.
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      if (back.pixel(x, y) != image.pixel(x, y))
        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                             .arg(x)
                             .arg(y)
                             .arg(describe(back.pixel(x, y)), describe(image.pixel(x, y)))));
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestPictureLoader)
#include "test_picture_loader.moc"
